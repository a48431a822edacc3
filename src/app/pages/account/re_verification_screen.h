#pragma once

#include "ui/binding/watch.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AppButton;
class AppLoading;
class AuthProvider;
class QAbstractButton;
class QLabel;
class QToolButton;
class PageAppBar;

// Asks the owner of a workshop without a signboard photo on record for one: the photo is picked from
// the computer and sent; the account router then shows the page of the new account state. Signing out
// here ends the session on this machine only.
class ReVerificationScreen : public QWidget {
    Q_OBJECT
public:
    explicit ReVerificationScreen(QWidget *parent = nullptr);

    std::optional<QString> chosenPhoto() const { return photo_; }
    QToolButton *signOutButton() const { return signOut_; }
    QAbstractButton *photoArea() const { return photoArea_; }
    AppButton *submitButton() const { return submit_; }
    AppLoading *progress() const { return progress_; }

    QCoro::Task<> pickImage();
    QCoro::Task<> submit();

private:
    void refresh();

    Watched<AuthProvider> auth_;
    std::optional<QString> photo_;
    PageAppBar *bar_;
    QToolButton *signOut_;
    QLabel *title_;
    QLabel *text_;
    QLabel *heading_;
    QAbstractButton *photoArea_;
    AppButton *submit_;
    AppLoading *progress_;
};
