#pragma once

#include "core/json_fwd.h"

#include <QString>

#include <optional>

// An item group of the stock.
struct InventoryCategory {
    qint64 id = 0;
    qint64 businessId = 0;
    QString name = QStringLiteral("Magac La'aan");

    // "id" and "business_id" an integer or a whole-number text (0 otherwise); "name" the text form
    // of any value, "Magac La'aan" when absent or null. Throws ReplyShapeError for a map that is no map.
    static InventoryCategory fromJson(const Json &map);
    bool operator==(const InventoryCategory &other) const = default;
};

// A material a branch keeps in stock, counted in its own unit.
struct InventoryItem {
    qint64 id = 0;
    qint64 businessId = 0;
    qint64 branchId = 0;
    QString name;
    QString unit;
    double quantityOnHand = 0; // in `unit`
    std::optional<InventoryCategory> category;

    // "id", "business_id", "branch_id" an integer or a whole-number text (0 otherwise); "name" and
    // "unit" a text ("" when absent or null; another kind throws ReplyShapeError); "quantity_on_hand"
    // a number or numeric text (0 otherwise); "category" read when it is a map.
    static InventoryItem fromJson(const Json &map);
    // The six plain fields under the keys fromJson reads, in the order id, business_id, branch_id,
    // name, unit, quantity_on_hand.
    Json toJson() const;

    // Items are the same material when id, name, stock and group agree; the business, branch and
    // unit take no part.
    bool operator==(const InventoryItem &other) const {
        return id == other.id && name == other.name && quantityOnHand == other.quantityOnHand &&
               category == other.category;
    }
};
