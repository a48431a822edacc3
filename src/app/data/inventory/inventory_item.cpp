/*
 * Reads item groups and stock items from JSON and writes items back. The readers differ in
 * strictness by field: ids fall back to 0, an item's texts must be texts, and a group's name
 * accepts any kind of value. An item reads its nested group with the group's own reader. Writing
 * leaves the group out, so an item that has one does not compare equal after a round trip.
 */
#include "data/inventory/inventory_item.h"

#include "core/json.h"

namespace inventory_item_fields {
namespace {

// An integer, or a text holding one; 0 for anything else.
qint64 wholeNumber(const Json &value) {
    if (value.is_number_integer())
        return json::integer(value);
    if (value.is_string()) {
        bool ok = false;
        // " 42 " gives 42; "4.5", an empty text or a number too large for 64 bits gives 0.
        const qint64 number = json::toQString(value.get_ref<const std::string &>()).trimmed().toLongLong(&ok);
        return ok ? number : 0;
    }
    // Fractional numbers end here too, so 7.0 gives 0. An id of 0 therefore means that none could
    // be read.
    return 0;
}

QString textOrEmpty(const Json &map, const char *key) {
    const Json &value = json::field(map, key);
    if (value.is_null())
        return {};
    // Names the key in the error, since several fields are read through this helper.
    if (!value.is_string())
        throw ReplyShapeError(std::string("inventory item: \"") + key + "\" is not a text");
    return json::toQString(value.get_ref<const std::string &>());
}

} // namespace
} // namespace inventory_item_fields

InventoryCategory InventoryCategory::fromJson(const Json &map) {
    using namespace inventory_item_fields;
    if (!map.is_object())
        throw ReplyShapeError("inventory category: not a map");
    InventoryCategory category;
    category.id = wholeNumber(json::field(map, "id"));
    category.businessId = wholeNumber(json::field(map, "business_id"));
    const Json &name = json::field(map, "name");
    // Null keeps the default name, while an empty text replaces it. A text is taken directly,
    // because its JSON form would carry quotes.
    if (!name.is_null())
        category.name =
            name.is_string() ? json::toQString(name.get_ref<const std::string &>()) : json::dumpText(name);
    return category;
}

InventoryItem InventoryItem::fromJson(const Json &map) {
    using namespace inventory_item_fields;
    if (!map.is_object())
        throw ReplyShapeError("inventory item: not a map");
    InventoryItem item;
    item.id = wholeNumber(json::field(map, "id"));
    item.businessId = wholeNumber(json::field(map, "business_id"));
    item.branchId = wholeNumber(json::field(map, "branch_id"));
    item.name = textOrEmpty(map, "name");
    item.unit = textOrEmpty(map, "unit");
    item.quantityOnHand = json::number(map, "quantity_on_hand");
    const Json &category = json::field(map, "category");
    // Anything but a map, such as a bare group id, leaves the item without a group and raises no
    // error.
    if (category.is_object())
        item.category = InventoryCategory::fromJson(category);
    return item;
}

Json InventoryItem::toJson() const {
    Json map = Json::object();
    map["id"] = id;
    map["business_id"] = businessId;
    map["branch_id"] = branchId;
    map["name"] = json::toStd(name);
    map["unit"] = json::toStd(unit);
    map["quantity_on_hand"] = quantityOnHand;
    return map;
}
