#pragma once

#include "ui/binding/watch.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AppChoiceField;
class AppTextField;
class FinanceProvider;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The order page's dialog of a payment into one of the business's accounts: the amount as typed
// and an active account of the order's branch or a global one. "Xaqiiji" answers only with an
// amount and an account, once; the text goes on unchanged (the service judges it).
class OrderPaymentDialog : public QWidget {
    Q_OBJECT
public:
    explicit OrderPaymentDialog(qint64 branchId, QWidget *parent = nullptr);

    AppTextField *amountField() const { return amount_; }
    AppChoiceField *accountField() const { return accounts_; }
    QLabel *noAccountsNotice() const { return noAccounts_; }
    QPushButton *confirmButton() const { return confirm_; }
    QPushButton *cancelButton() const { return cancel_; }
    std::optional<qint64> chosenAccount() const { return accountId_; }

    void confirm();
    // While the payment runs: everything disabled, "Xaqiiji" busy, the dialog not to be closed.
    void setSending(bool sending);
    bool isSending() const { return sending_; }
    // The service refused the payment: its text under the amount, the dialog answering again.
    void showRefusal(const QString &text);

signals:
    void confirmed(const QString &amountText, qint64 accountId);
    void cancelled();

private:
    void refresh();

    qint64 branchId_;
    std::optional<qint64> accountId_;
    bool answered_ = false;
    bool sending_ = false;
    QString refusal_;

    Watched<FinanceProvider> finance_;
    QLabel *title_;
    AppTextField *amount_;
    AppChoiceField *accounts_;
    QLabel *noAccounts_;
    QPushButton *cancel_;
    QPushButton *confirm_;
};

// The order page's dialog of a delivery on credit: the day the customer promises to pay (from the
// day after the dialog opened) and a note. "Xaqiiji & Bixi" answers once with both, the note as
// typed (it may be empty).
class CreditDeliveryDialog : public QWidget {
    Q_OBJECT
public:
    explicit CreditDeliveryDialog(QDateTime openedAt = QDateTime::currentDateTime(),
                                  QWidget *parent = nullptr);

    QDate promisedDate() const { return promised_; }
    QDate firstDate() const { return first_; }
    QPushButton *dateButton() const { return date_; }
    QPlainTextEdit *noteEdit() const { return note_; }
    QPushButton *confirmButton() const { return confirm_; }
    QPushButton *cancelButton() const { return cancel_; }

    // Opens the date picker on the promised date; a picked day replaces it while the dialog is open.
    QCoro::Task<> pickDate();
    void confirm();

signals:
    void confirmed(QDate promisedDate, const QString &note);
    void cancelled();

private:
    void refresh();

    QDate first_;
    QDate promised_;
    bool answered_ = false;

    QLabel *title_;
    QLabel *help_;
    QPushButton *date_;
    QLabel *noteLabel_;
    QPlainTextEdit *note_;
    QPushButton *cancel_;
    QPushButton *confirm_;
};
