#pragma once

#include "core/json_fwd.h"

#include <QString>

#include <QCoroTask>

#include <optional>

// One item of the market as its public page shows it.
struct MarketItem {
    qint64 id = 0;
    std::optional<QString> name;

    static MarketItem fromJson(const Json &map);
};

// The market's public reads (no session needed). Stateless; failures reach the caller.
class MarketService {
public:
    // GET "/market/items/{id}" without the session's token; nothing when the reply is not an item.
    static QCoro::Task<std::optional<MarketItem>> readItem(qint64 itemId);
};
