/*
 * Turns one material's JSON map into a list row that keeps the whole map beside the fields read
 * from it, compares rows by that map alone, and builds the body of an update.
 */
#include "data/inventory/stock_item_row.h"

#include "core/json.h"
#include "data/account/whole_list_read.h"

#include <utility>

namespace {

std::optional<qint64> wholeNumber(const Json &map, const char *key) {
    const Json &value = json::field(map, key);
    // No conversion is tried: the text "7" and the float 7.0 both give none.
    if (value.is_number_integer())
        return value.get<qint64>();
    return std::nullopt;
}

} // namespace

StockItemRow StockItemRow::fromJson(Json map) {
    StockItemRow row;
    row.id = wholeNumber(map, "id");
    row.name = json::text(json::field(map, "name"));
    row.unit = json::text(json::field(map, "unit"));
    const Json &group = json::field(map, "category");
    if (group.is_object()) {
        row.groupName = json::optText(json::field(group, "name"));
        row.group = readRecord<InventoryCategory>(group);
        // The outer id wins over the group's own: a group with id 3 under "category_id" 5 ends
        // with id 5.
        if (row.group)
            if (const std::optional<qint64> id = wholeNumber(map, "category_id"))
                row.group->id = *id;
    }
    row.branchId = wholeNumber(map, "branch_id");
    const Json &branch = json::field(map, "branch");
    row.hasBranchMap = branch.is_object();
    if (row.hasBranchMap)
        row.branchName = json::optText(json::field(branch, "name"));
    // Moved last, because `group` and `branch` are references that can point into this map.
    row.map = std::move(map);
    return row;
}

bool StockItemRow::operator==(const StockItemRow &other) const {
    if (!map || !other.map)
        return map.has_value() == other.map.has_value();
    // Comparing addresses first spares a deep comparison when both sides are the same object.
    return &*map == &*other.map || *map == *other.map;
}

Json StockItemChange::toJson() const {
    return Json{{"name", json::toStd(name)},
                {"category_id", groupId},
                {"branch_id", branchId},
                {"unit", json::toStd(unit)}};
}
