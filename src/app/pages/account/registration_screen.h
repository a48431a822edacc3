#pragma once

#include "pages/account/account_form.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QWidget>

#include <QCoroTask>

class AppButton;
class AppLoading;
class AppTextField;
class AuthProvider;
class FormController;
class PhoneInput;
class QAbstractButton;
class QAction;
class QFrame;
class QLabel;

// The one sign-up page for a marketplace customer and a workshop owner: the kind of account on one of
// two cards, the phone number and the password twice. After the user confirms the number in a
// dialog, the session holder creates the account, and the page gives its place to the code check for
// that number. The loading flag, the error map, the attempts left and the sign-up lockout are the
// session holder's. The number and the passwords are the fields of a FormController, laid out in the
// page's card.
class RegistrationScreen : public QWidget, public AccountFormHost {
    Q_OBJECT
public:
    enum class Role { Customer, Tailor };

    explicit RegistrationScreen(QWidget *parent = nullptr);

    Role role() const { return role_; }
    // The user name: the dialling code followed by the number as typed (empty while none is typed).
    QString userName() const;
    // The lockout banner's text for a sign-up lock ending at `until`.
    static QString lockoutText(const QObject *context, const QDateTime &until,
                               const QDateTime &now = QDateTime::currentDateTime());

    FormController *form() const { return form_; }
    AccountScrollArea *scrollArea() const { return scroll_; }
    QAbstractButton *roleCard(Role role) const;
    PhoneInput *phoneInput() const { return phone_; }
    AppTextField *passwordField() const { return password_; }
    AppTextField *confirmationField() const { return confirmation_; }
    QAction *passwordToggle() const { return passwordEye_; }
    QAction *confirmationToggle() const { return confirmationEye_; }
    AppButton *submitButton() const { return submit_; }
    QFrame *lockoutBanner() const { return lockout_->banner(); }
    QLabel *attemptsWarning() const { return lockout_->attempts(); }
    AppLoading *progress() const { return lockout_->progress(); }

    // The button's action: the checks, the number's confirmation and the creation.
    QCoro::Task<> submitRegistration();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitPrivacyLine();
    QCoro::Task<bool> confirmNumber();
    QCoro::Task<> executeRegistration();
    void reportFailure(std::exception_ptr failure);
    void refresh();
    void restyle();

    Watched<AuthProvider> auth_;
    Role role_ = Role::Customer;
    FormController *form_;

    AccountScrollArea *scroll_;
    QAbstractButton *customerCard_;
    QAbstractButton *tailorCard_;
    PhoneInput *phone_;
    AppTextField *password_;
    AppTextField *confirmation_;
    QAction *passwordEye_;
    QAction *confirmationEye_;
    LockoutBlock *lockout_;
    AppButton *submit_;
    QLabel *shieldIcon_;
    QLabel *shieldText_;
    PageScope scope_; // last: closes first
};
Q_DECLARE_METATYPE(RegistrationScreen::Role)
