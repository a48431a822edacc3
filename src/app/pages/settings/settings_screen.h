#pragma once

#include "ui/async/page_scope.h"

#include <QIcon>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QVBoxLayout;
class PageAppBar;

// One page the hub opens: its section and title in both languages, its icon and how it is made.
struct SettingsEntry {
    QString sectionSo;
    QString sectionEn;
    QString titleSo;
    QString titleEn;
    QIcon icon;
    std::function<QWidget *()> open;

    // The lower-cased join of the four texts, separated by single blanks: what a search looks in.
    QString searchText() const;
};

// A section as shown: its name in the interface language and its matching entries in table order.
struct SettingsSection {
    QString name;
    QList<SettingsEntry> entries;
};

// The switch of the sign-in by fingerprint or face. It asks the local-authentication facility once
// whether the machine can check biometrics (or authenticate its user at all) and shows nothing while
// it cannot or the question failed. Switching on proves the user first and keeps "biometric_enabled"
// only after a yes; switching off keeps false without a prompt.
class BiometricSettingTile : public QWidget {
    Q_OBJECT
public:
    explicit BiometricSettingTile(QWidget *parent = nullptr);

    bool isEnabled() const { return enabled_; }
    QCheckBox *toggle() const { return switch_; }
    // Ends once the support check has run (the tile then shows, or stays hidden).
    bool isChecked() const { return checked_; }

private:
    QCoro::Task<> checkSupport();
    QCoro::Task<> toggleBiometrics(bool on);
    void refresh();

    PageScope scope_;
    QCheckBox *switch_;
    QLabel *title_;
    QLabel *subtitle_;
    bool supported_ = false;
    bool enabled_ = false;
    bool checked_ = false;
};

// The workshop's settings hub: the settings and catalogue pages the user may open, by section and
// searchable in both languages; the language, the appearance and the biometric sign-in; and for the
// owner, the request to delete the account or to take it back.
class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsScreen(QWidget *parent = nullptr);

    // The entries, in table order, that the role may open (the owner-only ones only for "owner").
    static QList<SettingsEntry> entries(const QString &role);
    // The entries whose joined texts hold the search text (lower-cased, not trimmed).
    static QList<SettingsEntry> matching(const QList<SettingsEntry> &entries, const QString &search);
    // The entries grouped by their section in `language`, sections in order of first occurrence.
    static QList<SettingsSection> sections(const QList<SettingsEntry> &entries, const QString &language);

    QLineEdit *searchField() const { return search_; }
    QComboBox *languageField() const { return language_; }
    QComboBox *themeField() const { return theme_; }
    BiometricSettingTile *biometricTile() const { return biometric_; }
    QLabel *noMatchLabel() const { return noMatch_; }
    // The section headings and the entry rows shown now, in order.
    QList<QLabel *> sectionHeadings() const;
    QList<QPushButton *> entryRows() const;
    // The owner's account block (none for other roles).
    QWidget *accountBlock() const { return account_; }
    QPushButton *deleteRow() const { return deleteRow_; }
    QPushButton *cancelDeletionRow() const { return cancelRow_; }
    QLabel *deletionBanner() const { return banner_; }

private:
    void rebuild();
    void rebuildChoices(const QString &language, int themeMode);
    void rebuildSections(const QString &language, const QString &role);
    void rebuildAccountBlock(bool owner);
    QString pick(const QString &so, const QString &en) const;
    QCoro::Task<> confirmDeletion();
    QCoro::Task<> runDeletionCall(bool request);

    PageScope scope_;
    PageAppBar *bar_;
    QLabel *headline_;
    QLineEdit *search_;
    QLabel *languageTitle_;
    QComboBox *language_;
    QLabel *themeTitle_;
    QComboBox *theme_;
    BiometricSettingTile *biometric_;
    QLabel *noMatch_;
    QWidget *sectionsBox_;
    QVBoxLayout *sectionsLayout_;
    QLabel *accountHeading_;
    QWidget *account_ = nullptr;
    QVBoxLayout *accountLayout_;
    QPointer<QPushButton> deleteRow_;
    QPointer<QPushButton> cancelRow_;
    QPointer<QLabel> banner_;
    bool deletionRunning_ = false;
    bool refreshing_ = false;
    // What the drop-downs, the sections and the account block show now: each part is built again only
    // when what it shows changes (a session notice that changes none of it leaves an open drop-down
    // open). A change of theme or language builds them all again.
    QString shownChoices_;
    QString shownSections_;
    QString shownAccount_;
};
