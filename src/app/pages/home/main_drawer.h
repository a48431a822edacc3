#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "ui/binding/watch.h"

#include "data/account/user.h"

#include <functional>

class AppTextField;
class AuthProvider;
class ClampedText;
class QAbstractButton;
class QLabel;
class QToolButton;
class QVBoxLayout;
class TextController;

// The navigation menu of every workshop user: permanent beside the content (`embedded`) on a wide
// window, sliding over the dashboard page on a narrow one. It shows who is signed in, a search field
// that filters its entries, the pages the user's role may open, the privacy link, the invitation, the
// dark-mode switch, the sign-out and the version.
//
// Pages open on the content navigator (desktopNavigatorKey) from the permanent drawer; the sliding
// drawer emits closeRequested() first and then pushes on the navigator that holds it. Whoever hosts
// the sliding drawer closes it on closeRequested() (the signal may come several times) and builds a new
// drawer for each opening, so that each opening starts with an empty search.
class MainDrawer : public QWidget {
    Q_OBJECT
public:
    // Who sees an entry, by role: every role; every role but the production workers ("tailor",
    // "cutter", "finisher"); only the production workers; "owner"; "owner" and "branch_manager"; those
    // and "admin" (the managers, as the quick work's chips count them).
    enum class Audience {
        everyone,
        notProductionWorkers,
        productionWorkers,
        owner,
        ownerAndBranchManager,
        managers
    };
    static bool shows(Audience audience, Role role);

    static constexpr int permanentWidth = 280;
    struct Row; // one row of the drawer's table (its .cpp holds the table)

    explicit MainDrawer(bool embedded = false, QWidget *parent = nullptr);
    bool embedded() const { return embedded_; }

    QString searchText() const { return searchText_; }
    QString versionLabel() const { return versionLabel_; }
    AppTextField *searchField() const { return search_; }
    // The keys of the entries the role and the search leave in, top to bottom ("dashboard",
    // "customers", "orders", ...), those inside a closed group included. Each entry's button is
    // "drawer-entry-<key>".
    QStringList shownEntries() const;
    QAbstractButton *entryButton(const QString &key) const;
    // The group of the prefix "finance-" or "inventory-": open now (false when the role has none).
    bool isGroupOpen(const QString &prefix) const;
    QAbstractButton *groupHeader(const QString &prefix) const;
    QAbstractButton *darkModeSwitch() const;
    QToolButton *editButton() const { return edit_; }
    QLabel *avatar() const { return avatar_; }
    QString shownName() const;
    QString shownEmail() const;

signals:
    // The sliding drawer asks its host to close it (before it opens a page, shares, signs out, or
    // when "Dashboard" is chosen). Never emitted by the permanent drawer.
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Group {
        QPointer<QAbstractButton> header;
        QPointer<QWidget> body;
        QString key;
    };
    void refresh();
    void refreshHeader();
    void rebuildRows();
    QString rowsKey() const;
    void onSearchChanged(const QString &text);
    void activate(const Row &row);
    void showGroup(const Group &group, bool open);
    void openPage(const std::function<QWidget *()> &make);
    Role role() const;

    bool embedded_;
    Watched<AuthProvider> auth_;
    QString searchText_;
    QString rowsKey_; // what the rows shown were built for (rowsKey)
    QString versionLabel_;
    bool signingOut_ = false;

    QWidget *header_;
    QLabel *avatar_;
    QToolButton *edit_;
    ClampedText *name_;
    ClampedText *email_;
    TextController *searchController_;
    AppTextField *search_;
    QVBoxLayout *listLayout_;
    QList<QPointer<QWidget>> rows_; // the one set of rows shown
    QLabel *version_;
    QHash<QString, Group> groups_;   // by prefix
    QHash<QString, bool> groupOpen_; // by the group's key (prefix + search text)
    QHash<QString, QPointer<QAbstractButton>> entries_;
    QStringList shownOrder_;
    QPointer<QAbstractButton> switch_;
};
