#pragma once

#include "core/json.h"
#include "ui/binding/watch.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QWidget>

#include <QCoroTask>

class AccountScrollArea;
class AccountTitleBar;
class AppButton;
class AppLoading;
class AppTextField;
class AuthProvider;
class LockoutBanner;
class LockoutWake;
class PhoneInput;
class QAbstractButton;
class QAction;
class QFrame;
class QLabel;
class TextController;

// The one sign-up page for a marketplace customer and a workshop owner: the kind of account on one of
// two cards, the phone number and the password twice. After the user confirms the number in a
// dialog, the session holder creates the account, and the page gives its place to the code check for
// that number. The loading flag, the error map, the attempts left and the sign-up lockout are the
// session holder's.
class RegistrationScreen : public QWidget {
    Q_OBJECT
public:
    enum class Role { Customer, Tailor };

    explicit RegistrationScreen(QWidget *parent = nullptr);

    Role role() const { return role_; }
    void setRole(Role role);
    // The user name: the dialling code followed by the number as typed (set once it is edited).
    QString userName() const { return userName_; }
    // The lockout banner's text for a sign-up lock ending at `until`.
    static QString lockoutText(const QObject *context, const QDateTime &until,
                               const QDateTime &now = QDateTime::currentDateTime());

    AccountScrollArea *scrollArea() const { return scroll_; }
    QAbstractButton *roleCard(Role role) const;
    PhoneInput *phoneInput() const { return phone_; }
    AppTextField *passwordField() const { return password_; }
    AppTextField *confirmationField() const { return confirmation_; }
    QAction *passwordToggle() const { return passwordEye_; }
    QAction *confirmationToggle() const { return confirmationEye_; }
    AppButton *submitButton() const { return submit_; }
    QFrame *lockoutBanner() const;
    QLabel *attemptsWarning() const { return attempts_; }
    AppLoading *progress() const { return progress_; }

    // The button's action: the checks, the number's confirmation and the creation.
    QCoro::Task<> submitRegistration();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitPrivacyLine();
    QCoro::Task<bool> confirmNumber();
    QCoro::Task<> executeRegistration();
    void reportFailure(std::exception_ptr failure);
    void onLanguageOrTheme();
    void refresh();
    void restyle();

    Watched<AuthProvider> auth_;
    Role role_ = Role::Customer;
    QString userName_;
    bool passwordShown_ = false;
    bool confirmationShown_ = false;
    bool checked_ = false;
    TextController *passwordText_;
    TextController *confirmationText_;

    AccountTitleBar *bar_;
    AccountScrollArea *scroll_;
    QWidget *logo_;
    QLabel *title_;
    QLabel *subtitle_;
    QAbstractButton *customerCard_;
    QAbstractButton *tailorCard_;
    QFrame *card_;
    PhoneInput *phone_;
    AppTextField *password_;
    AppTextField *confirmation_;
    QAction *passwordEye_;
    QAction *confirmationEye_;
    AppLoading *progress_;
    LockoutBanner *banner_;
    QLabel *attempts_;
    AppButton *submit_;
    QLabel *shieldIcon_;
    QLabel *shieldText_;
    LockoutWake *lockoutWake_;
};
Q_DECLARE_METATYPE(RegistrationScreen::Role)
