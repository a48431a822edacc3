#include "data/marketplace/market_item.h"

#include "core/api_client.h"
#include "core/json.h"

MarketItem MarketItem::fromJson(const Json &map) {
    MarketItem item;
    item.id = json::integer(map, "id");
    item.name = json::optText(json::field(map, "name"));
    return item;
}

QCoro::Task<std::optional<MarketItem>> MarketService::readItem(qint64 itemId) {
    const QString path = QStringLiteral("/market/items/") + QString::number(itemId);
    const Json reply = co_await ApiClient::get(path);
    if (!reply.is_object())
        co_return std::nullopt;
    co_return MarketItem::fromJson(reply);
}
