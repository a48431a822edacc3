#pragma once

#include "pages/account/account_form.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

class AppButton;
class AppLoading;
class AppTextField;
class AuthProvider;
class FormController;
class PhoneInput;
class QAction;
class QLabel;
class QPushButton;

// The first step of choosing a new password: the phone number of the account, to which the service
// sends a code. On success the reset page opens above this one. The number is a FormController's field.
class ForgotPasswordScreen : public QWidget, public AccountFormHost {
    Q_OBJECT
public:
    explicit ForgotPasswordScreen(QWidget *parent = nullptr);

    // The user name: the dialling code followed by the number (empty while none is typed).
    QString userName() const;
    FormController *form() const { return form_; }
    AccountScrollArea *scrollArea() const { return scroll_; }
    PhoneInput *phoneInput() const { return phone_; }
    QPushButton *sendButton() const { return send_; }
    AppLoading *progress() const { return progress_; }

    QCoro::Task<> submitForgotPassword();

private:
    void refresh();

    Watched<AuthProvider> auth_;
    FormController *form_;
    AccountTitleBar *bar_;
    AccountScrollArea *scroll_;
    QLabel *heading_;
    QLabel *explanation_;
    PhoneInput *phone_;
    QPushButton *send_;
    AppLoading *progress_;
    PageScope scope_; // last: closes first
};

// The second step: the code sent to the phone, the new password and its confirmation. A success is
// confirmed in a dialog that only its button closes, which returns to the navigator's first page (the
// sign-in page) with the sign-in lockout lifted. The code and the passwords are a FormController's fields.
class ResetPasswordScreen : public QWidget, public AccountFormHost {
    Q_OBJECT
public:
    explicit ResetPasswordScreen(QString phone, QWidget *parent = nullptr);

    QString phone() const { return phone_; }
    FormController *form() const { return form_; }
    AccountScrollArea *scrollArea() const { return scroll_; }
    AppTextField *codeField() const { return code_; }
    AppTextField *passwordField() const { return password_; }
    AppTextField *confirmationField() const { return confirmation_; }
    QAction *passwordToggle() const { return eye_; }
    QLabel *generalError() const { return general_; }
    QLabel *explanation() const { return explanation_; }
    AppButton *submitButton() const { return submit_; }

    QCoro::Task<> submitResetPassword();

private:
    QCoro::Task<> showSuccess(QString message);
    void refresh();

    QString phone_;
    Watched<AuthProvider> auth_;
    FormController *form_;
    AccountTitleBar *bar_;
    AccountScrollArea *scroll_;
    QLabel *heading_;
    QLabel *explanation_;
    AppTextField *code_;
    AppTextField *password_;
    AppTextField *confirmation_;
    QAction *eye_;
    QLabel *general_;
    AppButton *submit_;
    PageScope scope_; // last: closes first
};
