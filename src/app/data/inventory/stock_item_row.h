#pragma once

#include "core/json_fwd.h"
#include "core/optional_json.h"
#include "data/inventory/inventory_item.h"

#include <QString>

#include <optional>

// One material of the warehouse's item list. The service's map is kept whole, as an update writes the
// reply's keys over it; the fields beside it are what the list and the item form read from it.
struct StockItemRow {
    OptionalJson map;         // set by fromJson
    std::optional<qint64> id; // "id" when it is a whole number: a row without one is never merged
    QString name;             // the text form of "name", empty when absent
    QString unit;             // the text form of "unit", empty when absent
    // "category" when it is a map: its "name" as text (none when it has none), and the group read from
    // it (none when that fails), with "category_id" over the group's id when that is a whole number.
    std::optional<QString> groupName;
    std::optional<InventoryCategory> group;
    std::optional<qint64> branchId; // "branch_id" when it is a whole number
    // "branch" when it is a map, and its "name" as text.
    bool hasBranchMap = false;
    std::optional<QString> branchName;

    // Never throws: every key has its fallback above.
    static StockItemRow fromJson(Json map);
    // The list's key: the id, 0 without one.
    qint64 key() const { return id.value_or(0); }

    bool operator==(const StockItemRow &other) const; // the same map
};

// The item form's change of a material: the body of its update.
struct StockItemChange {
    QString name;
    qint64 groupId = 0;
    qint64 branchId = 0;
    QString unit;

    // "name", "category_id", "branch_id" and "unit", in that order.
    Json toJson() const;
};
