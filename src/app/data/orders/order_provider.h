#pragma once

#include "core/action_keys.h"
#include "core/error_text.h"
#include "core/json_fwd.h"
#include "core/paged_list.h"
#include "data/holder_call.h"
#include "data/orders/order.h"
#include "data/orders/order_service.h"
#include "data/orders/upcoming_order.h"
#include "data/pending_operations.h"
#include "data/write_outcome.h"

#include "data/account/account_scoped.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

// The orders as the order pages see them: the filtered order list, loaded page by page (a PagedList
// over the holder's OrderService), kept in step when the order page changes an order, and the reads
// that keep no state (one order, one customer's orders, a page of debtors).
//
// The list's filters (search, status, branch) are taken only when a first-page load starts; the next
// pages of that list are read with the same filters. A newer first-page load drops the answer of an
// older one (its rows, its error), and cancels its request. List loads never raise: a failure ends
// in `errorMessage()` and keeps the rows held. The list stays filled between visits of the order
// list page; like every holder of business data it empties with a change of account.
class OrderProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    // What a payment reply that is no map comes back as (see OrderService::addPayment).
    static const QString paymentRecordedText;

    explicit OrderProvider(QObject *parent = nullptr);
    ~OrderProvider() override; // disposes

    const PagedList<OrderGroup> &list() const { return list_; }
    const QList<OrderGroup> &orders() const { return list_.items(); }
    bool isLoading() const { return list_.isLoading(); }         // a first-page load runs
    bool isLoadingMore() const { return list_.isLoadingMore(); } // a next-page load runs
    bool hasMore() const { return list_.hasMore(); }
    int page() const { return list_.nextPage(); } // the page the next load asks for
    const std::optional<QString> &errorMessage() const { return list_.error(); }
    quint64 generation() const { return list_.generation(); }
    // The filters of the list held.
    const QString &search() const { return search_; }
    const std::optional<QString> &status() const { return status_; }
    std::optional<qint64> branchId() const { return branchId_; }
    OrderService &service() { return service_; }

    // With `refresh`: takes the filters, empties the list and loads its first page. Without: loads the
    // next page of the list held (the filters given are not used); nothing while a load runs or after
    // the last page. A reply whose "current_page" or "last_page" is not an integer fails the load.
    QCoro::Task<> fetchOrders(std::optional<qint64> branchId, bool refresh, QString search,
                              std::optional<QString> status);

    // Reads the order again; the first held row with its id takes the new record (observers are told
    // only then), unless a newer read of the order or a change of it accepted by the service came in
    // between: only the newest of them lands in the list. The record read is returned all the same
    // (the caller keeps its own count of its reads). None on any failure.
    QCoro::Task<std::optional<OrderGroup>> refreshOrder(qint64 orderId);
    // The changes of the order page, each returning its outcome; the rows change only after the
    // service has accepted the change. A status or payment reply without a readable "order" map is
    // still a success: the order is then read again.
    QCoro::Task<WriteOutcome> updateOrderStatus(qint64 orderId, QString status);
    // Removes every row of the order.
    QCoro::Task<WriteOutcome> cancelOrder(qint64 orderId);
    // `amountText` is sent as typed, as a JSON text. The service's refusal (an amount above what is
    // due) is `refused`, with its text.
    QCoro::Task<WriteOutcome> addPaymentToOrder(qint64 orderId, QString amountText,
                                                qint64 financialAccountId);
    // Observers are told; the rows stay (the order page reads the order itself).
    QCoro::Task<WriteOutcome> deliverOrderOnCredit(qint64 orderId, QDate promisedDate, QString note);

    // A page of GET "/debtors-list"; keeps nothing and tells nobody. Failures reach the caller.
    QCoro::Task<DebtorsPage> fetchDebtors(int page, QString phone, std::optional<QDate> startDate,
                                          std::optional<QDate> endDate, std::optional<qint64> branchId,
                                          std::shared_ptr<ApiCancellation> cancellation = nullptr);
    // A page of the orders coming due (OrderService::getUpcomingOrders), with its pagination; keeps
    // nothing and tells nobody. Signed out: no rows, page 1 of 1.
    QCoro::Task<Page<UpcomingOrder>>
    fetchUpcomingOrders(int page, std::optional<qint64> branchId,
                        std::shared_ptr<ApiCancellation> cancellation = nullptr);
    // The orders of one customer (the service's first page). None when the read failed, so that a
    // failure is never shown as a customer without orders.
    QCoro::Task<std::optional<QList<OrderGroup>>> searchOrders(qint64 customerId);
    // Sends a kept order operation with the session's token (PendingOperations::deliver); not sent
    // without a session (nor kept after a change of account): an empty result.
    QCoro::Task<OperationResult> deliverOperation(PendingOperation operation);

    void dispose();
    void notifyListeners();

protected:
    bool clearAccountData() override;

private:
    // Sends a change with its action's key (see ActionKeys) through the holder's call.
    template <typename T>
    using KeyedSend = std::function<QCoro::Task<T>(const RequestSession &session, QString key)>;
    template <typename T>
    QCoro::Task<Called<T>> keyedCall(QString action, KeyedSend<T> send,
                                     ExceptionPrefix prefix = ExceptionPrefix::kept);
    // A change whose reply may carry the changed order, written into the list once accepted.
    QCoro::Task<WriteOutcome> changeOrder(qint64 orderId, QString action, KeyedSend<Json> send,
                                          bool tellsRefusal = false);
    QCoro::Task<> applyChangedOrder(qint64 orderId, Json reply);
    // Counts the reads and accepted changes of one order: an answer whose count is no longer the
    // order's latest is not written into the list.
    quint64 nextOrderGeneration(qint64 orderId);
    bool isLatestOfOrder(qint64 orderId, quint64 generation) const;

    OrderService service_;
    // The Idempotency-Keys of the order page's changes, kept while their outcome is unknown.
    std::shared_ptr<ActionKeys> keys_ = std::make_shared<ActionKeys>();
    PagedList<OrderGroup> list_;
    QString search_;
    std::optional<QString> status_;
    std::optional<qint64> branchId_;
    QHash<qint64, quint64> orderGenerations_; // per order: the count of its latest read or change
    quint64 orderGeneration_ = 0;
    bool disposed_ = false;
};
