#pragma once

#include "data/finance/financial_account.h"
#include "data/inventory/supplier.h"
#include "ui/binding/watch.h"
#include "ui/dialogs/account_payment_dialog.h"
#include "ui/forms/button_form_host.h"
#include "ui/async/page_scope.h"

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppButton;
class AppChoiceField;
class AppLoading;
class AppMultilineField;
class AppTextField;
class AuthProvider;
class BusinessEmptyState;
class FinanceProvider;
class FormController;
class FormNotice;
class FormValidation;
class QLabel;

// The ways money moves through the one form.
enum class MoneyMovement { transfer, withdrawal, deposit, supplier };
// The icon of a page mode: two arrows for a transfer, one out for a withdrawal.
QIcon moneyMovementIcon(MoneyMovement movement);

// The one form that moves money: between two accounts (transfer), out to the owner (withdrawal), into
// one account (deposit) and from an account to a supplier (supplier). Transfer and withdrawal are
// this form inside a page; deposit and supplier payment are the one money dialog (openDialog), titled
// with the mode's title. Withdrawal and deposit are the owner's: anybody else sees a lock in place of
// the form.
//
// The form's save is its FormController's: one request at a time, while it runs the inputs are
// read-only, the buttons disabled and back refused. A movement the service applied closes the form's
// page with a toast (also when the accounts could not be read again afterwards: the accounts page then
// shows that failure). A refusal stays with the input and its reason. A movement whose outcome is
// unknown (sent, no answer) reads the accounts (and the supplier) again and says that it may have gone
// through: the balances are to be checked before sending again, and a repeat of the same input carries
// the same key, so the service applies it once.
class MoneyMovementForm : public QWidget, public ButtonFormHost {
    Q_OBJECT
public:
    static const QString unknownOutcomeText;

    // A form of a page mode (transfer or withdrawal); the dialog modes are openDialog's.
    explicit MoneyMovementForm(MoneyMovement movement, QWidget *parent = nullptr);

    // Shows the money dialog of a dialog mode (deposit into `account`, payment to `supplier`) over the
    // navigator of `from`, not closed by a click outside: the heading (the account's or the
    // supplier's name, and the supplier's debt), the amount, the paying account of a supplier payment,
    // the day and the note. Completes with true after a movement, false when cancelled (or without a
    // navigator).
    static QCoro::Task<bool> openDialog(QWidget *from, MoneyMovement movement,
                                        std::optional<FinancialAccount> account = std::nullopt,
                                        std::optional<Supplier> supplier = std::nullopt);

    QString title() const; // the source text of the mode's title
    bool isSubmitting() const { return isSaving(); }

    FormController *form() const { return form_; }
    AppChoiceField *sourceField() const;
    AppChoiceField *targetField() const;
    AppTextField *amountField() const;
    AppMultilineField *noteField() const;
    QLabel *errorLabel() const { return error_; }
    AppButton *submitButton() const { return submit_; }
    BusinessEmptyState *lockedState() const { return locked_; }

    // Reads the accounts (after the first frame, and from the empty state's retry).
    QCoro::Task<> loadAccounts();
    void submit();

    // The form's host.
    QWidget *formWidget() override { return this; }
    void setFields(const QList<QWidget *> &fields) override;
    void setSaving(bool saving) override;
    void setErrorText(const QString &text) override;

private:
    void refresh();
    bool isAllowed() const;

    MoneyMovement movement_;
    QString errorText_;
    QString actionKey_; // the key of the movement being sent, kept for a repeat of the same input

    Watched<AuthProvider> auth_;
    Watched<FinanceProvider> finance_;
    FormNotice *notice_;
    QWidget *formBox_;
    QWidget *fieldsBox_;
    FormController *form_;
    FormValidation *checks_;
    AppLoading *accountsLoading_;
    BusinessEmptyState *noAccounts_;
    QLabel *error_;
    AppButton *submit_;
    BusinessEmptyState *locked_;
    PageScope scope_;
};

// The debt payment of a supplier: the one money dialog in the supplier mode of the money movement
// form, titled "Bixi Deyn": the supplier's name and debt, the amount, the paying account (the active
// ones), the day and the note. It closes with true after the payment; back and the scrim do not close
// it while the payment runs.
class MakePaymentDialog : public AccountPaymentDialog {
    Q_OBJECT
public:
    explicit MakePaymentDialog(Supplier supplier, QWidget *parent = nullptr);

private:
    MakePaymentDialog(std::shared_ptr<QPointer<AccountPaymentDialog>> self, Supplier supplier,
                      QWidget *parent);
};

// The page of a transfer or of an owner's withdrawal: the form in a titled section, in a page that
// refuses back while the form sends; it closes with true after the movement.
class MoneyMovementScreen : public QWidget {
    Q_OBJECT
public:
    explicit MoneyMovementScreen(MoneyMovement movement, QWidget *parent = nullptr);

    MoneyMovementForm *form() const { return form_; }

private:
    MoneyMovementForm *form_;
};
