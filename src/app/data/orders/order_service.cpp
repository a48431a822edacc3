/*
 * Builds the request for each order operation, sends it with the session's token and checks the
 * shape of the reply. Reads go through `service::get` with the session's cancellation, while
 * changes go through `ApiClient` with an idempotency key and do not pass the cancellation on. List
 * and page reads come back as typed records, a single order's map as plain JSON. Nothing is kept
 * between calls, and a failure leaves the coroutine as an exception.
 */
#include "data/orders/order_service.h"

#include "core/json.h"
#include "core/service_reads.h"

namespace {

// Hands back the same reference it was given, so callers can use it as a guard and ignore the
// result. `what` starts the error text, as in "orders: the reply is not a map".
const Json &replyMap(const Json &reply, const char *what) {
    if (!reply.is_object())
        throw ReplyShapeError(std::string(what) + ": the reply is not a map");
    return reply;
}

// 7 March 2025 becomes "2025-03-07"; an invalid QDate becomes an empty string.
QString isoDay(QDate date) { return date.toString(Qt::ISODate); }

} // namespace

QString OrderService::orderPath(qint64 orderId) { return QStringLiteral("/orders/%1").arg(orderId); }

// Page 2 with search "ali", no branch and status "paid" gives page=2, search_query=ali,
// status=paid. An empty search is left out, but a status that is set is sent even when its text is
// empty.
FormFields OrderService::ordersQuery(int page, const QString &search, std::optional<qint64> branchId,
                                     const std::optional<QString> &status) {
    FormFields query;
    query.append({QStringLiteral("page"), QString::number(page)});
    if (!search.isEmpty())
        query.append({QStringLiteral("search_query"), search});
    if (branchId)
        query.append({QStringLiteral("branch_id"), QString::number(*branchId)});
    if (status)
        query.append({QStringLiteral("status"), *status});
    return query;
}

// The arguments are taken by value so that they live in the coroutine's frame across the wait,
// whatever the caller does with its own copies.
QCoro::Task<OrderListPage> OrderService::getOrders(RequestSession session, int page, QString search,
                                                   std::optional<qint64> branchId,
                                                   std::optional<QString> status) {
    FormFields query = ordersQuery(page, search, branchId, status);
    QString path = QStringLiteral("/orders");
    const Json reply = co_await service::get(std::move(path), std::move(session.token), std::move(query),
                                             std::move(session.cancellation));
    replyMap(reply, "orders");
    const Json &data = json::field(reply, "data");
    // A missing or null "data" fails here, unlike in getCustomerOrders, where it means no orders.
    if (!data.is_array())
        throw ReplyShapeError("orders: the reply holds no \"data\" list");
    OrderListPage read;
    read.orders.reserve(static_cast<qsizetype>(data.size()));
    // An exception from one entry ends the whole read, so a page is never returned with some of
    // its orders silently left out.
    for (const Json &entry : data)
        read.orders.append(OrderGroup::fromJson(entry));
    read.currentPage = json::field(reply, "current_page");
    read.lastPage = json::field(reply, "last_page");
    co_return read;
}

QCoro::Task<Json> OrderService::getOrderDetails(RequestSession session, qint64 orderId) {
    FormFields none;
    QString path = orderPath(orderId);
    Json reply = co_await service::get(std::move(path), std::move(session.token), std::move(none),
                                       std::move(session.cancellation));
    // Called only for its throw; the map itself is returned whole and left to the caller to parse.
    replyMap(reply, "order");
    co_return reply;
}

QCoro::Task<Json> OrderService::updateOrderStatus(RequestSession session, qint64 orderId, QString status,
                                                  QString idempotencyKey) {
    Json body = Json::object();
    body["status"] = json::toStd(status);
    QString path = orderPath(orderId) + QStringLiteral("/update-status");
    Json reply = co_await ApiClient::authPatch(std::move(path), std::move(session.token), std::move(body),
                                               std::move(idempotencyKey));
    // By now the service has answered the PATCH, so a ReplyShapeError from here does not prove
    // that the status is unchanged.
    replyMap(reply, "order status");
    co_return reply;
}

QCoro::Task<bool> OrderService::cancelOrder(RequestSession session, qint64 orderId, QString idempotencyKey) {
    QString path = orderPath(orderId) + QStringLiteral("/cancel");
    // An empty optional stands for "no body", which differs from sending an empty map.
    std::optional<Json> none;
    co_await ApiClient::authPost(std::move(path), std::move(session.token), std::move(none),
                                 std::move(idempotencyKey));
    // The reply is not looked at. A refusal or a lost connection leaves as an exception from the
    // call above, so false is never returned.
    co_return true;
}

QCoro::Task<Json> OrderService::addPayment(RequestSession session, qint64 orderId, QString amountText,
                                           qint64 financialAccountId, QString idempotencyKey) {
    // The amount travels as a JSON string: "12.50" stays "12.50" and never passes through a
    // double, which could change its digits.
    std::optional<Json> body = Json::object();
    (*body)["amount"] = json::toStd(amountText);
    (*body)["financial_account_id"] = financialAccountId;
    (*body)["note"] = nullptr;
    QString path = orderPath(orderId) + QStringLiteral("/payments");
    Json reply = co_await ApiClient::authPost(std::move(path), std::move(session.token), std::move(body),
                                              std::move(idempotencyKey));
    if (reply.is_object())
        co_return reply;
    // A payment reply of another shape is wrapped instead of raised, since the request has already
    // gone through at this point. A reply of true, for example, ends up as the "data" of the new
    // map, and callers can rely on getting a map either way.
    Json wrapped = Json::object();
    wrapped["message"] = "Lacagta waa la diiwaangeliyey";
    wrapped["data"] = reply;
    co_return wrapped;
}

QCoro::Task<Json> OrderService::deliverOnCredit(RequestSession session, qint64 orderId, QDate promisedDate,
                                                QString note, QString idempotencyKey) {
    // Both fields are always in the body: an empty note is sent as "", and an invalid date would
    // be sent as "" too, so the caller has to pass a valid one.
    std::optional<Json> body = Json::object();
    (*body)["promised_date"] = json::toStd(isoDay(promisedDate));
    (*body)["note"] = json::toStd(note);
    QString path = orderPath(orderId) + QStringLiteral("/deliver-credit");
    Json reply = co_await ApiClient::authPost(std::move(path), std::move(session.token), std::move(body),
                                              std::move(idempotencyKey));
    replyMap(reply, "credit delivery");
    co_return reply;
}

// Each filter is independent, so a start date alone is allowed: page 1 from 1 March 2025 gives
// page=1, start_date=2025-03-01. The order of the dates is not checked here.
FormFields OrderService::debtorsQuery(int page, const QString &phone, std::optional<QDate> startDate,
                                      std::optional<QDate> endDate, std::optional<qint64> branchId) {
    FormFields query;
    query.append({QStringLiteral("page"), QString::number(page)});
    if (!phone.isEmpty())
        query.append({QStringLiteral("search_phone"), phone});
    if (startDate)
        query.append({QStringLiteral("start_date"), isoDay(*startDate)});
    if (endDate)
        query.append({QStringLiteral("end_date"), isoDay(*endDate)});
    if (branchId)
        query.append({QStringLiteral("branch_id"), QString::number(*branchId)});
    return query;
}

QCoro::Task<DebtorsPage> OrderService::getDebtorsList(RequestSession session, int page, QString phone,
                                                      std::optional<QDate> startDate,
                                                      std::optional<QDate> endDate,
                                                      std::optional<qint64> branchId) {
    FormFields query = debtorsQuery(page, phone, startDate, endDate, branchId);
    QString path = QStringLiteral("/debtors-list");
    Json reply = co_await service::get(std::move(path), std::move(session.token), std::move(query),
                                       std::move(session.cancellation));
    replyMap(reply, "debtors");
    // The page asked for is passed along with the reply, so the parser has both.
    co_return DebtorsPage::fromJson(reply, page);
}

// The page number goes out as "upcoming_page", not "page" as in the other paged reads. There is no
// replyMap guard here because UpcomingOrders::fromJson raises the shape errors itself.
QCoro::Task<UpcomingOrders> OrderService::getUpcomingOrders(RequestSession session, int page,
                                                            std::optional<qint64> branchId) {
    FormFields query;
    query.append({QStringLiteral("upcoming_page"), QString::number(page)});
    if (branchId)
        query.append({QStringLiteral("branch_id"), QString::number(*branchId)});
    QString path = QStringLiteral("/dashboard");
    const Json reply = co_await service::get(std::move(path), std::move(session.token), std::move(query),
                                             std::move(session.cancellation));
    co_return UpcomingOrders::fromJson(reply);
}

QCoro::Task<QList<OrderGroup>> OrderService::getCustomerOrders(RequestSession session, qint64 customerId) {
    FormFields query;
    query.append({QStringLiteral("customer_id"), QString::number(customerId)});
    QString path = QStringLiteral("/orders");
    const Json reply = co_await service::get(std::move(path), std::move(session.token), std::move(query),
                                             std::move(session.cancellation));
    QList<OrderGroup> orders;
    // Stays null when the reply is neither a list nor a map, such as a bare string, and the check
    // after the branches turns that into an error.
    const Json *list = nullptr;
    if (reply.is_array()) {
        list = &reply;
    } else if (reply.is_object()) {
        const Json &data = json::field(reply, "data");
        // Only null or missing counts as "no orders". A "data" of {} or "x" goes on to the list
        // check and throws, so a malformed reply is not mistaken for a customer without orders.
        if (data.is_null())
            co_return orders; // no orders at all
        list = &data;
    }
    if (!list || !list->is_array())
        throw ReplyShapeError("customer orders: the reply holds no list of orders");
    orders.reserve(static_cast<qsizetype>(list->size()));
    for (const Json &entry : *list)
        orders.append(OrderGroup::fromJson(entry));
    co_return orders;
}
