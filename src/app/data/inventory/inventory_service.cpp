/*
 * Turns the listing, changing and deleting of stock items into requests, each sent with the token
 * moved out of the caller's session. Replies to the list and change calls go back as raw JSON, so
 * the callers read the rows themselves.
 */
#include "data/inventory/inventory_service.h"

#include "core/api_client.h"
#include "core/json_value.h"
#include "core/reply_shape_error.h"

namespace {

QString inventoryItemPath(qint64 id) { return QStringLiteral("/inventory-items/%1").arg(id); }

} // namespace

QCoro::Task<Json> InventoryService::getInventoryItems(std::optional<qint64> branchId, QString search,
                                                      RequestSession session, int page) {
    FormFields query;
    query.append({QStringLiteral("page"), QString::number(page)});
    if (!search.isEmpty())
        query.append({QStringLiteral("search"), search});
    // Without a branch the key is left out, so the request names none.
    if (branchId)
        query.append({QStringLiteral("branch_id"), QString::number(*branchId)});
    const Json reply = co_await service::get(QStringLiteral("/inventory-items"), std::move(session.token),
                                             std::move(query), std::move(session.cancellation));
    // Checked here so that callers can look up keys such as "data" at once.
    if (!reply.is_object())
        throw ReplyShapeError("inventory items: the reply is not a map");
    co_return reply;
}

QCoro::Task<Json> InventoryService::updateInventoryItem(Json body, qint64 id, RequestSession session) {
    const Json reply =
        co_await ApiClient::authPut(inventoryItemPath(id), std::move(session.token), std::move(body));
    co_return reply;
}

QCoro::Task<> InventoryService::deleteInventoryItem(qint64 id, RequestSession session) {
    // Only the session's token is used; its cancellation is not passed on with the delete.
    co_await ApiClient::authDelete(inventoryItemPath(id), std::move(session.token));
}
