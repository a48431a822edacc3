#pragma once

#include "pages/account/signboard_photo.h"
#include "ui/binding/watch.h"

#include <QString>
#include <QWidget>

#include <optional>

class AppButton;
class AppLoading;
class AuthProvider;
class QToolButton;
class PageAppBar;

// Asks the owner of a workshop without a signboard photo on record for one: the photo is picked from
// the computer and sent; the account router then shows the page of the new account state. Signing out
// here ends the session on this machine only.
class ReVerificationScreen : public QWidget {
    Q_OBJECT
public:
    explicit ReVerificationScreen(QWidget *parent = nullptr);

    std::optional<QString> chosenPhoto() const { return block_.area->photo(); }
    QToolButton *signOutButton() const { return signOut_; }
    QAbstractButton *photoArea() const { return block_.area; }
    AppButton *submitButton() const { return block_.button; }
    AppLoading *progress() const { return block_.progress; }

private:
    void refresh();

    Watched<AuthProvider> auth_;
    PageAppBar *bar_;
    QToolButton *signOut_;
    account::SignboardBlock block_;
};
