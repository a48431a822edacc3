#pragma once

#include "core/api_client.h"
#include "core/json_fwd.h"
#include "core/optional_json.h"
#include "data/orders/debtor.h"
#include "data/orders/order.h"
#include "data/orders/upcoming_order.h"
#include "data/request_session.h"

#include <QDate>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

// One page of GET "/orders": the orders of its "data" and its paging values copied unread (the state
// holder decides what they must be).
struct OrderListPage {
    QList<OrderGroup> orders;
    OptionalJson currentPage;
    OptionalJson lastPage;
};

// The client of the service's order paths. Stateless; every call takes the session (its token, and the
// cancellation that abandons a read), waits at most the client's default 20 seconds and lets its failure
// through: AuthException from the client, ApiRequestCancelled for a cancelled read, ReplyShapeError for a
// reply of the wrong shape (a reply that is not a map where one is expected, a page whose "data" is not a
// list, an order of the wrong kind).
class OrderService {
public:
    // GET "/orders": page `page` of the orders found by `search` (sent only when not empty) in
    // `branchId` (none: every branch the caller may see) with `status` (none: any).
    QCoro::Task<OrderListPage> getOrders(RequestSession session, int page, QString search,
                                         std::optional<qint64> branchId, std::optional<QString> status);
    // The query of a list read, in the order it is sent: "page", "search_query", "branch_id", "status".
    static FormFields ordersQuery(int page, const QString &search, std::optional<qint64> branchId,
                                  const std::optional<QString> &status);

    // GET "/orders/{id}": the order map at the top of the reply.
    QCoro::Task<Json> getOrderDetails(RequestSession session, qint64 orderId);
    // PATCH "/orders/{id}/update-status" with {"status"}: the reply map.
    // The changes below send `idempotencyKey` (see ApiClient), a fresh one when empty.
    QCoro::Task<Json> updateOrderStatus(RequestSession session, qint64 orderId, QString status,
                                        QString idempotencyKey = {});
    // POST "/orders/{id}/cancel" without a body; true once the service has accepted it.
    QCoro::Task<bool> cancelOrder(RequestSession session, qint64 orderId, QString idempotencyKey = {});
    // POST "/orders/{id}/payments" with {"amount": the text as typed, "financial_account_id": the id,
    // "note": null}. A reply that is no map comes back as {"message": "Lacagta waa la
    // diiwaangeliyey", "data": reply}.
    QCoro::Task<Json> addPayment(RequestSession session, qint64 orderId, QString amountText,
                                 qint64 financialAccountId, QString idempotencyKey = {});
    // POST "/orders/{id}/deliver-credit" with {"promised_date": yyyy-MM-dd, "note"}: the reply map.
    QCoro::Task<Json> deliverOnCredit(RequestSession session, qint64 orderId, QDate promisedDate,
                                      QString note, QString idempotencyKey = {});
    // GET "/debtors-list": page `page` of the orders with money owing, found by the phone text (sent
    // only when not empty), between the dates (each sent when given, as yyyy-MM-dd) and in the branch
    // (when given). ReplyShapeError when the reply holds no "debtors" map.
    QCoro::Task<DebtorsPage> getDebtorsList(RequestSession session, int page, QString phone,
                                            std::optional<QDate> startDate, std::optional<QDate> endDate,
                                            std::optional<qint64> branchId);
    // The orders of the branch (none: every branch the caller may see) coming due, page `page` of
    // them: GET "/dashboard" with "upcoming_page" and "branch_id". ReplyShapeError as
    // UpcomingOrders::fromJson says.
    QCoro::Task<UpcomingOrders> getUpcomingOrders(RequestSession session, int page,
                                                  std::optional<qint64> branchId);
    static FormFields debtorsQuery(int page, const QString &phone, std::optional<QDate> startDate,
                                   std::optional<QDate> endDate, std::optional<qint64> branchId);
    // GET "/orders" with only "customer_id": the orders of one customer (the service's first page), as
    // a top-level list or the reply's "data" list; a map whose "data" is null or missing holds none.
    // Any other reply is ReplyShapeError.
    QCoro::Task<QList<OrderGroup>> getCustomerOrders(RequestSession session, qint64 customerId);

    static QString orderPath(qint64 orderId);
};
