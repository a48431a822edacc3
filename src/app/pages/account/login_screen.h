#pragma once

#include "pages/account/account_form.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"

#include <QCoroTask>

#include <optional>

struct AccountErrors;
class AppButton;
class AppLoading;
class AppTextField;
class AuthProvider;
class FormController;
class PhoneInput;
class QAction;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

// The page of a person without a session: sign-in with a phone number and a password, or with
// biometrics using the pair saved on this machine; the sign-in lockout and the attempts left; the
// ways to sign-up, password recovery and the support chat. Every account operation and its state
// belong to AuthProvider: a successful sign-in changes the session, and the account gate replaces
// the page; the page itself never navigates away on success. The phone and the password are the
// fields of a FormController, laid out in the page's card.
class LoginScreen : public QWidget, public AccountFormHost {
    Q_OBJECT
public:
    static constexpr int compactWindowHeight = 700; // below it the logo is smaller
    static constexpr int compactLogoHeight = 80;
    static constexpr int logoHeight = 100;

    explicit LoginScreen(QWidget *parent = nullptr);

    // The phone check: a source text when the number is refused, nothing when it passes.
    static std::optional<QString> phoneCheck(const QString &iso, const QString &number);
    // The lockout banner's text in the interface language of `context`, for a lock ending at `until`.
    static QString lockoutText(const QObject *context, const QDateTime &until,
                               const QDateTime &now = QDateTime::currentDateTime());
    // The toast for a failed sign-in's error map, in source text; empty when there is nothing to say.
    QString failureText(const AccountErrors &errors) const;
    // The support chat's link.
    static QUrl supportLink();

    // The dialling code and the number, as sent.
    QString userName() const;
    bool biometricsAvailable() const { return biometricsAvailable_; }
    bool biometricSignInEnabled() const { return biometricEnabled_; }
    int currentLogoHeight() const { return logo_->height(); }

    FormController *form() const { return form_; }
    PhoneInput *phoneInput() const { return phone_; }
    AppTextField *passwordField() const { return password_; }
    QAction *passwordToggle() const { return eye_; }
    AppButton *signInButton() const { return signIn_; }
    QToolButton *biometricButton() const { return fingerprint_; }
    QFrame *lockoutBanner() const { return lockout_->banner(); }
    AccountScrollArea *scrollArea() const { return scroll_; }
    QLabel *attemptsWarning() const { return lockout_->attempts(); }
    AppLoading *progress() const { return lockout_->progress(); }
    QPushButton *forgotPasswordLink() const { return forgot_; }
    QPushButton *signUpLink() const { return signUp_; }
    QPushButton *supportButton() const { return support_; }

    // The page's actions, as its buttons run them.
    QCoro::Task<> performLogin();
    QCoro::Task<> triggerBiometricLogin();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> checkBiometricSupport();
    void reportFailure();
    void refresh();
    void restyle();

    Watched<AuthProvider> auth_;
    QPointer<QWidget> watchedWindow_;
    FormController *form_;
    bool biometricsAvailable_ = false;
    bool biometricEnabled_ = false;

    AccountScrollArea *scroll_;
    AccountLogo *logo_;
    PhoneInput *phone_;
    AppTextField *password_;
    QAction *eye_;
    QPushButton *forgot_;
    LockoutBlock *lockout_;
    QWidget *buttons_;
    AppButton *signIn_;
    QToolButton *fingerprint_;
    QPushButton *signUp_;
    QPushButton *support_;
    // Last, so that it goes first: the page's awaits end before its parts are taken down.
    PageScope scope_;
};
