#pragma once

#include "core/money.h"
#include "data/customers/customer.h"
#include "data/customers/customer_statement.h"
#include "data/orders/order.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class DetailPageFrame;
struct AccountPayment;
struct AccountPaymentEnd;
class BusinessEmptyState;
class CustomerProvider;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class RecordListView;
template <typename T>
class RecordListModel;

// The three figures of a customer's opening debt: from the statement's "summary" when this
// customer's statement is held and has one, else from the customer record (nothing paid).
struct OpeningDebtFigures {
    Money unpaid;
    Money paid;
    Money total;

    static OpeningDebtFigures of(const Customer &customer, const std::optional<CustomerStatement> &statement);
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
    bool ordersFailed() const { return ordersFailed_; }
    // The statement this page may show: the holder's, when it belongs to this customer.
    std::optional<CustomerStatement> statement() const;
    OpeningDebtFigures figures() const;

    // Reads the statement and the orders together; the spinner shows until both have ended.
    QCoro::Task<> loadAllData();
    void showPaymentHistory();
    void showStatementSummary();
    void showPaymentDialog();
    void openOrder(qint64 orderId);
    void openMeasurements();
    void openNewOrder();

private:
    QCoro::Task<> fetchCustomerOrders();
    QCoro::Task<> runNewOrder();
    // The payment of the open dialog: recorded, or refused with the service's reason under the amount.
    QCoro::Task<AccountPaymentEnd> payOpeningDebt(AccountPayment payment);
    void refresh();
    void rebuildOrders();
    // A way out of the contact section, added to `row`; a click runs `open`.
    void contactButton(QHBoxLayout *row, const QIcon &icon, const QString &text, const char *name,
                       void (CustomerDetailScreen::*open)());

    Customer customer_;
    bool loading_ = true;
    bool ordersFailed_ = false;
    quint64 loadGeneration_ = 0;
    QList<OrderGroup> orders_;

    Watched<CustomerProvider> customers_;
    DetailPageFrame *frame_;
    QToolButton *refresh_;
    QScrollArea *scroll_;
    QFrame *debtCard_;
    QToolButton *history_;
    QLabel *unpaid_;
    QLabel *total_;
    QLabel *paid_;
    QPushButton *pay_;
    QFrame *contact_;
    QLabel *contactTitle_;
    QLabel *avatar_;
    QLabel *name_;
    QLabel *phone_;
    QLabel *phoneIcon_;
    QLabel *address_;
    QLabel *ordersCount_;
    RecordListModel<OrderGroup> *ordersModel_;
    RecordListView *ordersList_;
    QLabel *noOrders_;
    BusinessEmptyState *ordersError_;
    PageScope scope_;
};
