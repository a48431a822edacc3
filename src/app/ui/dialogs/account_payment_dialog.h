#pragma once

#include "core/money.h"
#include "ui/binding/watch.h"
#include "ui/forms/form_host.h"
#include "ui/kit/page_scope.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class AppChoiceField;
class AppLoading;
class AppTextField;
class FinanceProvider;
class FormController;
class QLabel;
class QPushButton;

// What the user asked for in an AccountPaymentDialog.
struct AccountPayment {
    QString amountText;          // as typed, blanks included
    std::optional<Money> amount; // the typed text read to the cent; none when it is no number
    qint64 accountId = 0;
    QString note;              // as typed (possibly empty); empty when the dialog has no note field
    std::optional<QDate> date; // the chosen day, when the dialog asks for one
};

// How a payment sent from the dialog ended, as the sender tells it.
struct AccountPaymentEnd {
    bool close = true; // recorded, or an outcome the page itself reports: the dialog closes
    QString refusal;   // when it stays: the service's reason, shown under the amount

    static AccountPaymentEnd closed() { return {}; }
    // The dialog stays with what was typed, answering again; `reason` (may be empty) under the amount.
    static AccountPaymentEnd stays(QString reason = {}) { return {false, std::move(reason)}; }
};

// The one dialog of a payment into one of the business's accounts: the amount, an account offered by
// FinanceProvider for a branch (that branch's and the global ones), and optionally a note and a day,
// as a form of the FormController (fields "amount", "account" and "note").
// The confirm button sends once: while the sender runs, the fields are disabled, "cancel" is hidden,
// a spinner stands in for the confirm button and the dialog cannot be closed (back, scrim). The
// sender's answer closes the dialog or keeps it open with a reason under the amount.
class AccountPaymentDialog : public QWidget, public FormHost {
    Q_OBJECT
public:
    // How the confirm button treats what is missing.
    enum class Checks {
        // Nothing happens without an amount text and an account; the text is not read (the service
        // judges it).
        quiet,
        // The amount must read as a number and an account be chosen; a message says which is missing.
        told,
    };
    struct Params {
        // Source texts, shown through appText.
        QString title{};
        QString amountLabel{};
        QString noAccountsText{}; // shown when the branch has no account to offer
        QString confirmText{};
        QString noteLabel{}; // non-empty: a note field with this label
        QString dateLabel{}; // non-empty with `date`: a day to choose, starting at `date`
        std::optional<QDate> date{};
        QDate firstDate{};
        QDate lastDate{};

        std::optional<qint64> branchId{};
        bool inactiveAccounts = false; // offer the accounts that are not active as well
        Checks checks = Checks::quiet;
        // Tapping the scrim closes the idle dialog (never a running one).
        bool dismissible = true;
        QString routeName{}; // the dialog's route name in the navigator
    };
    using Sender = std::function<QCoro::Task<AccountPaymentEnd>(AccountPayment)>;

    AccountPaymentDialog(Params params, Sender send, QWidget *parent = nullptr);

    // Shows a new dialog over the navigator of `from`; it closes itself. Null without a navigator.
    static AccountPaymentDialog *open(QWidget *from, Params params, Sender send);
    // A sender's answer when there is nothing left to send for (its page has gone): the dialog closes.
    static QCoro::Task<AccountPaymentEnd> ended();

    FormController *form() const { return form_; }
    AppTextField *amountField() const;
    AppChoiceField *accountField() const;
    AppTextField *noteField() const;
    QPushButton *dateButton() const { return dateButton_; }
    QLabel *noAccountsNotice() const { return noAccounts_; }
    QPushButton *confirmButton() const { return confirm_; }
    QPushButton *cancelButton() const { return cancel_; }
    std::optional<qint64> chosenAccount() const;
    std::optional<QDate> chosenDate() const { return date_; }
    bool isSending() const { return sending_; }
    QLabel *errorLabel() const { return error_; }

    // "Confirm": checks what was given, then sends it once.
    void confirm();
    // Opens the date picker; a picked day replaces the chosen one.
    QCoro::Task<> pickDate();

    // The form's host.
    QWidget *formWidget() override { return this; }
    void setFields(const QList<QWidget *> &fields) override;
    void setSubmit(const QString &label, std::function<void()> onSubmit) override;
    std::function<void()> submitAction() const override { return onSubmit_; }
    void setSaving(bool saving) override;
    bool isSaving() const override { return sending_; }
    void setErrorText(const QString &text) override;

signals:
    // The dialog asks to be closed (cancelled, or its payment ended so).
    void closeRequested();

private:
    QCoro::Task<> send(AccountPayment payment);
    void refresh();

    Params params_;
    Sender send_;
    std::optional<QDate> date_;
    bool sending_ = false;
    std::function<void()> onSubmit_;
    QString errorText_;

    Watched<FinanceProvider> finance_;
    QLabel *title_;
    QWidget *fieldsBox_;
    FormController *form_;
    QLabel *noAccounts_;
    QPushButton *dateButton_ = nullptr;
    QLabel *error_;
    QPushButton *cancel_;
    AppLoading *spinner_;
    QPushButton *confirm_;
    PageScope scope_;
};
