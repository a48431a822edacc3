#pragma once

#include "core/json_fwd.h"
#include "core/money.h"

#include <QString>

// A garment type offered on an order line, as the product catalogue sends it.
struct Product {
    qint64 id = 0;
    QString name;
    bool isActive = false;
    Money consumablesCost; // per piece

    // Reads a product map: "id" a JSON integer (0 when absent or null), "name" a text (empty when
    // absent), "is_active" true only for 1 or true, "consumables_cost" read in whole cents from a
    // number or numeric text (0 when that is no amount). An "id" that is not an integer, a "name" that
    // is not a text or a map that is no map throws ReplyShapeError.
    static Product fromJson(const Json &map);

    bool operator==(const Product &other) const = default;
};
