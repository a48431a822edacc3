#pragma once

#include "ui/kit/page_scope.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

// What the pay dialog of one salary gives back: the account paid from and the payment day.
struct PayrollPayment {
    qint64 accountId = 0;
    QDate paymentDate;
};

// The card of the payment of one salary: the month and the amount, the payment day (picked between
// 2020-01-01 and 2030-01-01) and the account paid from ("name ($balance)", none chosen at first).
// "Bixi Hadda" without an account keeps the card open with a message; with one it closes the card
// once, giving the payment to the opener.
class PayrollPayDialog : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString name;        // the staff member's name, as sent
        QString month;       // MM-yyyy
        QString fixedSalary; // the amount's text form
        QDate paymentDate;   // the preset day
        struct Account {
            qint64 id = 0;
            QString label; // "name ($x.y)"
        };
        QList<Account> accounts;
    };
    static const QDate firstDate; // 2020-01-01
    static const QDate lastDate;  // 2030-01-01

    explicit PayrollPayDialog(Params params, QWidget *parent = nullptr);

    // Shows the card over the navigator of `from` and waits for it: the payment, or none when it was
    // closed without one.
    static QCoro::Task<std::optional<PayrollPayment>> ask(QWidget *from, Params params);

    QDate paymentDate() const { return date_; }
    void setPaymentDate(QDate date);
    QLabel *titleLabel() const { return title_; }
    QLabel *infoLabel() const { return info_; }
    QPushButton *dateButton() const { return dateButton_; }
    QComboBox *accountBox() const { return accounts_; }
    QPushButton *cancelButton() const { return cancel_; }
    QPushButton *payButton() const { return pay_; }

    // "Bixi Hadda".
    void confirm();
    QCoro::Task<> pickDate();

signals:
    void answered(std::optional<PayrollPayment> payment);

private:
    void refresh();

    Params params_;
    QDate date_;
    bool answered_ = false;
    QLabel *title_;
    QLabel *info_;
    QLabel *dateLabel_;
    QPushButton *dateButton_;
    QComboBox *accounts_;
    QPushButton *cancel_;
    QPushButton *pay_;
    PageScope scope_;
};
