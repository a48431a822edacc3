/*
 * Turns a fabric sale and a search of past sales into requests, and checks the shape of the
 * replies before they are handed on. A history read runs in one line: historyQuery builds the
 * parameters, the GET waits for the service, and readHistory checks and converts the reply. A sale
 * takes a body that is already built and gives the reply back as raw JSON. Nothing is kept between
 * calls, and a reply of the wrong shape ends as ReplyShapeError, not as a partly filled result.
 */
#include "data/inventory/fabric_sale_service.h"

#include "core/json.h"

#include <utility>

// All six keys are written for every sale, so a missing customer or buyer branch is an explicit
// null, not an absent key.
Json FabricSaleService::saleBody(qint64 inventoryId, double yards, double pricePerYard, qint64 accountId,
                                 std::optional<QString> customerName, std::optional<qint64> buyerBranchId) {
    Json body = Json::object();
    body["inventory_id"] = inventoryId;
    body["yards"] = yards;
    body["price_per_yard"] = pricePerYard;
    body["account_id"] = accountId;
    // A name that is present but empty goes out as an empty text; only a missing one becomes null.
    body["customer_name"] = customerName ? Json(json::toStd(*customerName)) : Json();
    body["buyer_branch_id"] = buyerBranchId ? Json(*buyerBranchId) : Json();
    return body;
}

// Page 2 with the search "red" and branch 7 gives page=2, per_page=20, search_query=red,
// branch_id=7. The dates are tested for presence only, so one that is given but empty is still
// sent.
FormFields FabricSaleService::historyQuery(int page, const QString &searchQuery,
                                           const std::optional<QString> &startDate,
                                           const std::optional<QString> &endDate,
                                           std::optional<qint64> branchId) {
    FormFields query;
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append({QStringLiteral("per_page"), QString::number(perPage)});
    if (!searchQuery.isEmpty())
        query.append({QStringLiteral("search_query"), searchQuery});
    if (startDate)
        query.append({QStringLiteral("start_date"), *startDate});
    if (endDate)
        query.append({QStringLiteral("end_date"), *endDate});
    if (branchId)
        query.append({QStringLiteral("branch_id"), QString::number(*branchId)});
    return query;
}

// Takes only the token from the session; its cancellation is not handed to the POST.
QCoro::Task<Json> FabricSaleService::sellFabric(RequestSession session, Json body, QString idempotencyKey) {
    std::optional<Json> sent = std::move(body);
    const Json reply = co_await ApiClient::authPost(QStringLiteral("/sell-fabric"), std::move(session.token),
                                                    std::move(sent), std::move(idempotencyKey));
    // This throws after the service has answered, so the error alone does not prove that no sale
    // was recorded.
    if (!reply.is_object())
        throw ReplyShapeError("sell fabric: the reply is not a map");
    co_return reply;
}

// Checks from the outside in, and builds the page only once the containers and page numbers have
// passed.
FabricSaleHistoryPage FabricSaleService::readHistory(const Json &reply) {
    if (!reply.is_object())
        throw ReplyShapeError("fabric sales: the reply is not a map");
    const Json &sales = json::field(reply, "sales");
    if (!sales.is_object())
        throw ReplyShapeError("fabric sales: \"sales\" is not a map");
    const Json &rows = json::field(sales, "data");
    if (!rows.is_array())
        throw ReplyShapeError("fabric sales: \"data\" is not a list");
    const Json &current = json::field(sales, "current_page");
    const Json &last = json::field(sales, "last_page");
    // Strict about the JSON kind: 3 passes, while 3.0 or the text "3" fails the whole read.
    if (!current.is_number_integer() || !last.is_number_integer())
        throw ReplyShapeError("fabric sales: the page numbers are not integers");
    FabricSaleHistoryPage read;
    // A row that fromJson refuses fails the whole page; no row is skipped.
    for (const Json &row : rows)
        read.page.items.append(FabricSale::fromJson(row));
    // A current page that pagingNumber gives no value for counts as 1, whereas a last page without
    // a value is passed on as it is.
    read.page.currentPage = service::pagingNumber(current).value_or(1);
    read.page.lastPage = service::pagingNumber(last);
    // The summary stands beside "sales", not inside it, so the whole reply is passed.
    read.summary = FabricSaleSummary::fromReply(reply);
    return read;
}

QCoro::Task<FabricSaleHistoryPage> FabricSaleService::getSalesHistory(RequestSession session, int page,
                                                                      QString searchQuery,
                                                                      std::optional<QString> startDate,
                                                                      std::optional<QString> endDate,
                                                                      std::optional<qint64> branchId) {
    // Built before the session is taken apart for the request. The history read has its own limit
    // of 20 seconds and, unlike the sale, can be stopped through the session's cancellation.
    FormFields query = historyQuery(page, searchQuery, startDate, endDate, branchId);
    const std::optional<std::chrono::milliseconds> timeout = historyTimeout;
    const Json reply = co_await service::get(QStringLiteral("/fabric-sales"), std::move(session.token),
                                             std::move(query), std::move(session.cancellation), timeout);
    co_return readHistory(reply);
}
