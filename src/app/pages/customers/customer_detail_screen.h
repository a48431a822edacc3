#pragma once

#include "core/money.h"
#include "data/customers/customer.h"
#include "data/orders/order.h"
#include "ui/binding/watch.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AppLoading;
class AppTextField;
class BusinessEmptyState;
class CustomerProvider;
class FinanceProvider;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class RecordListView;
class PageAppBar;
template <typename T>
class RecordListModel;

// The three figures of a customer's opening debt: from the statement's "summary" when this
// customer's statement is held and has one, else from the customer record (nothing paid).
struct OpeningDebtFigures {
    Money unpaid;
    Money paid;
    Money total;

    static OpeningDebtFigures of(const Customer &customer, const std::optional<Json> &statement);
};

// The page of one customer: the opening debt with its payment history and a payment of it, the
// contact data with the ways to the measurements, the statement summary and a new order, and the
// customer's previous orders. The statement shown is always this customer's: the holder's slot is
// emptied when the page opens, and until this customer's statement arrives the figures come from
// the customer record. A failed read of the orders shows a retry, never "no orders".
class CustomerDetailScreen : public QWidget {
    Q_OBJECT
public:
    // The payment is offered above this unpaid debt.
    static constexpr Money payableDebt = Money::fromCents(1);

    explicit CustomerDetailScreen(Customer customer, QWidget *parent = nullptr);

    const Customer &customer() const { return customer_; }
    bool isLoading() const { return loading_; }
    const QList<OrderGroup> &orders() const { return orders_; }
    // The previous orders as painted cards, built as they come into view.
    RecordListView *ordersList() const { return ordersList_; }
    bool ordersFailed() const { return ordersFailed_; }
    // The statement this page may show: the holder's, when it belongs to this customer.
    std::optional<Json> statement() const;
    OpeningDebtFigures figures() const;

    // Reads the statement and the orders together; the spinner shows until both have ended.
    QCoro::Task<> loadAllData();
    void showPaymentHistory();
    void showStatementSummary();
    void showPaymentDialog();
    void openOrder(qint64 orderId);
    void openMeasurements();
    void openNewOrder();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> fetchCustomerOrders(QString token);
    std::optional<QString> token() const;
    void refresh();
    void rebuildOrders();
    QWidget *contactButton(const QIcon &icon, const QString &text, const char *name);
    QString tr_(const QString &text) const;

    Customer customer_;
    bool loading_ = true;
    bool started_ = false;
    bool ordersFailed_ = false;
    quint64 loadGeneration_ = 0;
    QList<OrderGroup> orders_;

    Watched<CustomerProvider> customers_;
    PageAppBar *appBar_;
    QToolButton *refresh_;
    AppLoading *spinner_;
    QScrollArea *scroll_;
    QFrame *debtCard_;
    QLabel *debtTitle_;
    QToolButton *history_;
    QLabel *unpaid_;
    QLabel *totalLabel_;
    QLabel *total_;
    QLabel *paidLabel_;
    QLabel *paid_;
    QPushButton *pay_;
    QFrame *contact_;
    QLabel *contactTitle_;
    QLabel *contactSubtitle_;
    QLabel *contactIcon_;
    QLabel *avatar_;
    QLabel *name_;
    QLabel *phone_;
    QLabel *phoneIcon_;
    QLabel *locationIcon_;
    QLabel *address_;
    QList<QFrame *> dividers_;
    QToolButton *measurements_;
    QToolButton *statementButton_;
    QToolButton *newOrder_;
    QLabel *ordersTitle_;
    QLabel *ordersCount_;
    RecordListModel<OrderGroup> *ordersModel_;
    RecordListView *ordersList_;
    QLabel *noOrders_;
    BusinessEmptyState *ordersError_;
};

// The undismissable dialog of a payment of the opening debt: amount, account of the customer's
// branch (or a global one), note. "Keydi" checks the amount and the account, then records the
// payment through CustomerProvider; while it runs the fields are disabled and the dialog stays.
class CustomerPaymentDialog : public QWidget {
    Q_OBJECT
public:
    CustomerPaymentDialog(CustomerDetailScreen *page, Customer customer, QWidget *parent = nullptr);

    AppTextField *amountField() const { return amount_; }
    AppTextField *noteField() const { return note_; }
    QComboBox *accountBox() const { return accounts_; }
    QLabel *noAccountsNotice() const { return noAccounts_; }
    QPushButton *saveButton() const { return save_; }
    QPushButton *cancelButton() const { return cancel_; }
    std::optional<qint64> chosenAccount() const { return accountId_; }
    bool isSubmitting() const { return submitting_; }

    void submit();

signals:
    void closeRequested();

private:
    QCoro::Task<> runSubmit(double amount, qint64 accountId, QString note);
    void refresh();

    QPointer<CustomerDetailScreen> page_;
    Customer customer_;
    std::optional<qint64> accountId_;
    bool submitting_ = false;
    QString refusal_; // the service's refusal of the last payment, under the amount

    Watched<FinanceProvider> finance_;
    QLabel *title_;
    AppTextField *amount_;
    AppLoading *accountsLoading_;
    QLabel *noAccounts_;
    QLabel *accountsLabel_;
    QComboBox *accounts_;
    AppTextField *note_;
    QPushButton *cancel_;
    QPushButton *save_;
    AppLoading *saving_;
};
