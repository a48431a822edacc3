/*
 * Builds the query for one page of purchases, sends it and hands back the reply once it is known
 * to be a map; the keys inside are left to the caller to check.
 */
#include "data/inventory/stock_purchase_service.h"

#include "core/api_errors.h"
#include "core/json_value.h"
#include "core/reply_shape_error.h"

#include <chrono>

QCoro::Task<Json> StockPurchaseService::getPurchases(RequestSession session, std::optional<qint64> branchId,
                                                     std::optional<QDate> endDate, int page, QString search,
                                                     std::optional<QDate> startDate) {
    const QString dayFormat = QStringLiteral("yyyy-MM-dd");
    FormFields query;
    query.append({QStringLiteral("page"), QString::number(page)});
    // Unset filters are left out rather than sent empty: page 2 with only the search "oil" gives
    // the fields "page" = 2 and "q" = oil.
    if (branchId)
        query.append({QStringLiteral("branch_id"), QString::number(*branchId)});
    if (!search.isEmpty())
        query.append({QStringLiteral("q"), search});
    if (startDate)
        query.append({QStringLiteral("start_date"), startDate->toString(dayFormat)});
    if (endDate)
        query.append({QStringLiteral("end_date"), endDate->toString(dayFormat)});
    const std::optional<std::chrono::milliseconds> timeout = std::chrono::milliseconds(timeoutMs);
    const Json reply = co_await service::get(QStringLiteral("/stock-purchases"), std::move(session.token),
                                             std::move(query), std::move(session.cancellation), timeout);
    // A list or a bare null at the top level fails here, before the caller looks up any key.
    if (!reply.is_object())
        throw ReplyShapeError("stock purchases: the reply is not a map");
    co_return reply;
}
