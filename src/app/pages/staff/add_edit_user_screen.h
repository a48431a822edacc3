#pragma once

#include "data/settings/user.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AppButton;
class AuthProvider;
class BranchProvider;
class FormController;
class FormPage;
class PhoneInput;
class QLineEdit;
class UserProvider;
struct WriteOutcome;

// The owner's staff form: a new member of staff, whose phone (the sign-in name) is confirmed by a
// one-time code sent to it before the record can be saved, or an existing member (confirmed already,
// the phone locked). The name, password, salary, role, branch and (when editing) status are checked
// only when saving; the service's field messages show under their fields, and again when the form is
// opened after a failure, until the next call.
class AddEditUserScreen : public QWidget {
    Q_OBJECT
public:
    static const QString nameField;     // "full_name"
    static const QString phoneField;    // "username"
    static const QString passwordField; // "password"
    static const QString salaryField;   // "fixed_salary"
    static const QString roleField;     // "role"
    static const QString branchField;   // "branch_id"
    static const QString statusField;   // "status"
    // The role choices in their order: the value sent and the label (a source text).
    struct Choice {
        QString value;
        QString label;
    };
    static const QList<Choice> &roleChoices();
    static const QList<Choice> &statusChoices();

    explicit AddEditUserScreen(std::optional<User> user, QWidget *parent = nullptr);

    bool isEditing() const { return user_.has_value(); }
    FormController *form() const { return form_; }
    FormPage *formPage() const { return page_; }
    PhoneInput *phoneInput() const;
    AppButton *sendCodeButton() const { return sendCode_; }
    QWidget *codeRow() const { return codeRow_; }
    QLineEdit *codeField() const { return code_; }
    AppButton *checkCodeButton() const { return checkCode_; }
    bool isPhoneVerified() const { return phoneVerified_; }
    QString fullPhone() const { return fullPhone_; }
    // The staff body as it would be sent now.
    StaffBody body() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onPhoneChanged(int dialCode, const QString &localNumber);
    QCoro::Task<> sendCode();
    QCoro::Task<> checkCode();
    void saveUser();
    void refresh();
    void fillBranches();
    // A staff write's failure on the form: the field messages under their fields, else its line.
    void showFailure(const WriteOutcome &outcome);

    std::optional<User> user_;
    Watched<UserProvider> users_;
    Watched<AuthProvider> auth_;
    Watched<BranchProvider> branches_;
    FormPage *page_;
    FormController *form_;
    AppButton *sendCode_;
    QWidget *codeRow_;
    QLineEdit *code_;
    AppButton *checkCode_;
    QString localNumber_;
    QString fullPhone_;
    QString selectedRole_;
    std::optional<qint64> selectedBranchId_;
    QString selectedStatus_;
    bool otpSent_ = false;
    bool phoneVerified_ = false;
    bool isSendingOtp_ = false;
    bool isVerifyingOtp_ = false;
    PageScope scope_;
};
