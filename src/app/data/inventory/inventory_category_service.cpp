#include "data/inventory/inventory_category_service.h"

#include "core/api_client.h"

namespace {

QString itemGroupPath(qint64 id) { return QStringLiteral("/inventory-categories/%1").arg(id); }

std::optional<InventoryCategory> storedItemGroup(const Json &reply) {
    if (!reply.is_object())
        return std::nullopt;
    return InventoryCategory::fromJson(reply);
}

} // namespace

QCoro::Task<Page<InventoryCategory>>
InventoryCategoryService::getCategories(QString token, QString search, int page,
                                        std::shared_ptr<ApiCancellation> cancellation) {
    FormFields query;
    query.append({QStringLiteral("page"), QString::number(page)});
    if (!search.isEmpty())
        query.append({QStringLiteral("search"), search});
    const Json reply = co_await service::get(QStringLiteral("/inventory-categories"), std::move(token),
                                             std::move(query), std::move(cancellation));
    const Json &rows = json::field(reply, "data");
    if (!rows.is_array())
        throw ReplyShapeError("item groups: \"data\" is not a list");
    for (const Json &row : rows)
        if (!row.is_object())
            throw ReplyShapeError("item groups: a group is not a map");
    co_return service::page<InventoryCategory>(reply, page);
}

QCoro::Task<std::optional<InventoryCategory>> InventoryCategoryService::createCategory(QString token,
                                                                                       QString name) {
    std::optional<Json> body = Json{{"name", json::toStd(name)}};
    const Json reply = co_await ApiClient::authPost(QStringLiteral("/inventory-categories"), std::move(token),
                                                    std::move(body));
    co_return storedItemGroup(reply);
}

QCoro::Task<std::optional<InventoryCategory>>
InventoryCategoryService::updateCategory(QString token, qint64 id, QString name) {
    Json body{{"name", json::toStd(name)}};
    const Json reply = co_await ApiClient::authPut(itemGroupPath(id), std::move(token), std::move(body));
    co_return storedItemGroup(reply);
}

QCoro::Task<> InventoryCategoryService::deleteCategory(QString token, qint64 id) {
    co_await ApiClient::authDelete(itemGroupPath(id), std::move(token));
}
