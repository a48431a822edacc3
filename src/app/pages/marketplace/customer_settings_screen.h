#pragma once

#include "ui/binding/watch.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/async/page_scope.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

class AuthProvider;
class PageAppBar;
class QLabel;
class QPushButton;
class QToolButton;
class ThemeProvider;
namespace customer_cards {
class CardRow;
}

// The marketplace customer's profile and settings: the profile card (avatar letter, name, phone and
// the name change), the appearance card (theme and language), the rows to change the name, send
// feedback, read the terms and the privacy page, invite friends, and the sign-out.
class CustomerSettingsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxWidth = 720;
    static const QString nameField; // "full_name"

    explicit CustomerSettingsScreen(QWidget *parent = nullptr);

    // The name the card shows: "full_name" as text, else "Macmiil" in `language`; and its avatar
    // letter: the first character in upper case, "M" for an empty name.
    static QString shownName(const std::optional<QString> &fullName, const QString &language);
    static QString avatarLetter(const QString &shownName);
    // The terms (the product site's root with an empty fragment) and the privacy page.
    static QString termsLink();
    static QString privacyLink();

    QLabel *nameLabel() const { return name_; }
    QLabel *phoneLabel() const { return phone_; }
    QLabel *avatarLabel() const { return avatar_; }
    // The open name sheet; null while none is open.
    DialogFrame *nameSheet() const { return sheet_; }
    // What the name field holds: the stored name at first, then what was typed, kept until the page
    // closes.
    QString typedName() const { return typedName_; }

    void showEditNameDialog();
    void openLegal(const QString &link);
    void shareApp();
    void signOut();

private:
    void refresh();
    QCoro::Task<> runNameSheet();
    void saveName();

    Watched<AuthProvider> auth_;
    Watched<ThemeProvider> theme_;
    PageScope scope_;
    PageAppBar *appBar_ = nullptr;
    QLabel *avatar_ = nullptr;
    QLabel *name_ = nullptr;
    QLabel *phone_ = nullptr;
    QToolButton *edit_ = nullptr;
    QList<QPair<customer_cards::CardRow *, QPair<QString, QString>>> rows_; // with their source texts
    QPushButton *logout_ = nullptr;
    QPointer<DialogFrame> sheet_;
    QString typedName_;
    bool signingOut_ = false;
};
