#pragma once

#include "core/money.h"
#include "ui/binding/watch.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/forms/choice_field.h"
#include "ui/async/page_scope.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class AppMultilineField;
class AppTextField;
class FinanceProvider;
class FormController;
class QLabel;
class QPushButton;

// What the user asked for in an AccountPaymentDialog.
struct AccountPayment {
    QString amountText;          // as typed, blanks included; empty when the dialog has no amount
    std::optional<Money> amount; // the typed text read to the cent; none when it is no number
    qint64 accountId = 0;        // 0 when the dialog offers no account
    QString note;              // as typed (possibly empty); empty when the dialog has no note field
    std::optional<QDate> date; // the chosen day, when the dialog asks for one (none: none chosen)
    bool dayPicked = false;    // the day was picked (not the one the dialog opened with)
    std::optional<qint64> category; // the chosen category, when the dialog offers them
};

// How a payment sent from the dialog ended, as the sender tells it.
struct AccountPaymentEnd {
    bool close = true; // recorded, or an outcome the page itself reports: the dialog closes
    QString refusal;   // when it stays: the service's reason, shown under the amount
    QString line;      // when it stays: the failure line under the fields (a source or service text)
    bool done = false; // closed after the money moved: the dialog closes with the result true

    static AccountPaymentEnd closed() { return {}; }
    static AccountPaymentEnd moved() { return {true, {}, {}, true}; }
    // The dialog stays with what was typed, answering again; `reason` (may be empty) under the amount.
    static AccountPaymentEnd stays(QString reason = {}) { return {false, std::move(reason), {}, false}; }
    // The dialog stays with what was typed and the failure line.
    static AccountPaymentEnd failed(QString line) { return {false, {}, std::move(line), false}; }
};

// The one money dialog, on the one dialog frame: an amount, an account that the money leaves or goes
// into (the active accounts FinanceProvider holds for a branch, its own and the global ones, or all
// of them), optionally a day and a note of one to three lines, as a form of the FormController
// (fields "amount", "account" and "note"). The page may put its own widgets above the fields (a
// name, a debt, the sum to pay). The confirm button sends once: while the sender runs the fields are
// read-only, "cancel" is hidden, a spinner stands in for the confirm button and the dialog cannot be
// closed (back, Esc, scrim). The sender's answer closes the dialog or keeps it open with a reason
// under the amount or a failure line.
class AccountPaymentDialog : public DialogFrame {
    Q_OBJECT
public:
    // How the confirm button treats what is missing.
    enum class Checks {
        // Nothing happens without an amount text and an account; the text is not read (the service
        // judges it).
        quiet,
        // The amount must read as a number and an account be chosen; a toast says which is missing.
        told,
        // The amount must be a number above 0 and an account be chosen; the messages show under the
        // fields.
        fields,
        // Nothing happens without an amount text; then an account must be chosen and the amount be a
        // number above 0, in that order, a toast saying which is missing.
        accountFirst,
    };
    struct Params {
        // Source texts, shown through appText.
        QString title{};
        QString amountLabel{};    // empty: no amount (the page says what is paid)
        QString noAccountsText{}; // shown when there is no account to offer
        QString confirmText{};
        QString cancelText = QStringLiteral("Ka Noqo");
        QString accountLabel = QStringLiteral("Account-ka (EVC/Cash)");
        QString accountMissingText = QStringLiteral("Fadlan dooro Account."); // told checks
        QString amountInvalidText = QStringLiteral("Fadlan geli lacag sax ah."); // told checks
        // Non-empty: a drop-down of these categories under the amount, `category` chosen at first.
        QString categoryLabel{};
        QList<AppChoiceField::Choice> categories{};
        qint64 category = 0;
        QString noteLabel{}; // non-empty: a note field with this label
        QString dateLabel{}; // non-empty with `date`: a day to choose, starting at `date`
        QString dateFormat = QStringLiteral("dd-MM-yyyy");
        QString dateHelp{}; // the picker's help text
        std::optional<QDate> date{};
        QDate firstDate{};
        QDate lastDate{};
        // Set: a day that may stay unchosen (`date` none at first, the picker then starting at
        // today); the day's row reads as this gives it (shown as given).
        std::function<QString(std::optional<QDate> chosen)> dateText{};

        bool chooseAccount = true; // false: no account to choose (the money goes where the page says)
        bool allBranches = false;  // every account held, whatever its branch
        std::optional<qint64> branchId{};
        Checks checks = Checks::quiet;
        // Tapping the scrim closes the idle dialog (never a running one).
        bool dismissible = true;
        QString routeName{}; // the dialog's route name in the navigator
    };
    using Sender = std::function<QCoro::Task<AccountPaymentEnd>(AccountPayment)>;

    AccountPaymentDialog(Params params, Sender send, QWidget *parent = nullptr);

    // Shows a new dialog over the navigator of `from`; it closes itself. Null without a navigator.
    static AccountPaymentDialog *open(QWidget *from, Params params, Sender send);
    // The same, awaited: true when it closed after the money moved (AccountPaymentEnd::moved()).
    static QCoro::Task<bool> ask(QWidget *from, Params params, Sender send,
                                 std::function<void(AccountPaymentDialog *)> build = {});
    // A sender's answer when there is nothing left to send for (its page has gone): the dialog closes.
    static QCoro::Task<AccountPaymentEnd> ended();

    const Params &params() const { return params_; }
    FormController *form() const { return form_; }
    AppTextField *amountField() const;
    AppChoiceField *accountField() const;
    AppMultilineField *noteField() const;
    QPushButton *dateButton() const { return dateButton_; }
    AppChoiceField *categoryField() const;
    QLabel *noAccountsNotice() const { return noAccounts_; }
    QPushButton *confirmButton() const { return defaultButton(); }
    std::optional<qint64> chosenAccount() const;
    std::optional<QDate> chosenDate() const { return date_; }
    bool isSending() const { return isBusy(); }

    // "Confirm": checks what was given, then sends it once.
    void confirm();
    // Opens the date picker; a picked day replaces the chosen one.
    QCoro::Task<> pickDate();

private:
    QCoro::Task<> send(AccountPayment payment);
    void refresh();

    Params params_;
    Sender send_;
    std::optional<QDate> date_;
    bool dayPicked_ = false;

    Watched<FinanceProvider> finance_;
    FormController *form_;
    QLabel *noAccounts_;
    QPushButton *dateButton_ = nullptr;
    PageScope scope_;
};
