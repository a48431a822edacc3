/*
 * Writes an order line as JSON and reads it back from a draft. The draft form is the plain form of
 * toJson plus what ids alone cannot restore: the product, the photo paths and the full stock
 * items. fromDraftJson rebuilds the line from those additions and is strict about most keys,
 * throwing OrderDraftError with the key that failed, so a damaged draft is refused rather than
 * half read.
 */
#include "data/orders/new_order_item.h"

#include "core/json.h"

namespace new_order_item_fields {
namespace {

Json optionalText(const std::optional<QString> &text) { return text ? Json(json::toStd(*text)) : Json(); }

// A text or null; anything else fails the read at `key`.
std::optional<QString> draftText(const Json &map, const char *key) {
    // Null gives no text, but an empty string stays a present, empty text.
    const Json &value = json::field(map, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw OrderDraftError(key);
    return json::toQString(value.get_ref<const std::string &>());
}

// A JSON number, integral or fractional; anything else fails the read at `key`.
double draftNumber(const Json &value, const std::string &key) {
    if (!value.is_number())
        throw OrderDraftError(key);
    return value.get<double>();
}

} // namespace
} // namespace new_order_item_fields

// Names the stock item by id only; toDraftJson stores the whole item under "draft_usage".
Json NewOrderInventoryUsage::toJson() const {
    Json map = Json::object();
    map["inventory_item_id"] = item.id;
    map["quantity_used"] = quantityUsed;
    return map;
}

// itemsText in create_order_save.cpp builds the lines of the save request itself, so a key added
// here does not reach that request.
Json NewOrderItem::toJson() const {
    using namespace new_order_item_fields;
    Json map = Json::object();
    map["product_id"] = product.id;
    map["price"] = price.toJson();
    map["quantity"] = quantity;
    map["wearer_name"] = optionalText(wearerName);
    map["details"] = optionalText(details);
    map["is_customer_fabric"] = isCustomerFabric ? 1 : 0;
    map["fabric_notes"] = optionalText(fabricNotes);
    Json usage = Json::array();
    for (const NewOrderInventoryUsage &material : inventoryUsage)
        usage.push_back(material.toJson());
    map["inventory_usage"] = std::move(usage);
    // The id is written only when the line has one; otherwise the key is absent, not null.
    if (id)
        map["id"] = *id;
    return map;
}

QString NewOrderItem::draftJsonText() const { return json::dumpText(toDraftJson()); }

Json NewOrderItem::toDraftJson() const {
    using namespace new_order_item_fields;
    Json map = toJson();
    map["product"] = Json{{"id", product.id},
                          {"name", json::toStd(product.name)},
                          {"is_active", product.isActive},
                          {"consumables_cost", product.consumablesCost.toJson()}};
    map["fabric_image_path"] = optionalText(fabricImage);
    map["design_image_path"] = optionalText(designImage);
    // The same materials as "inventory_usage", this time with their full items, because
    // fromDraftJson reads materials from "draft_usage" alone.
    Json usage = Json::array();
    for (const NewOrderInventoryUsage &material : inventoryUsage)
        usage.push_back(Json{{"quantity_used", material.quantityUsed}, {"item", material.item.toJson()}});
    map["draft_usage"] = std::move(usage);
    return map;
}

NewOrderItem NewOrderItem::fromDraftJson(const Json &map) {
    using namespace new_order_item_fields;
    if (!map.is_object())
        throw OrderDraftError("items");
    NewOrderItem line;
    // A product that cannot be read surfaces as a draft error, so callers meet one error type for
    // a bad draft.
    try {
        line.product = Product::fromJson(json::field(map, "product"));
    } catch (const ReplyShapeError &) {
        throw OrderDraftError("product");
    }
    const Json &price = json::field(map, "price");
    // The type is checked before the conversion, so a price held as text, such as "12.50", is
    // refused.
    const std::optional<Money> held = price.is_number() ? Money::fromJson(price) : std::nullopt;
    if (!held)
        throw OrderDraftError("price");
    line.price = *held;
    const Json &quantity = json::field(map, "quantity");
    // Only integral JSON numbers pass: 2 is accepted, 2.0 is refused.
    if (!quantity.is_number_integer())
        throw OrderDraftError("quantity");
    line.quantity = json::integer(quantity);
    line.wearerName = draftText(map, "wearer_name");
    line.details = draftText(map, "details");
    line.fabricNotes = draftText(map, "fabric_notes");
    const Json &fabric = json::field(map, "is_customer_fabric");
    // This flag never fails the read: the integer 1 means true, and anything else, including a
    // JSON true or 1.0, means false.
    line.isCustomerFabric = fabric.is_number_integer() && json::integer(fabric) == 1;
    line.fabricImage = draftText(map, "fabric_image_path");
    line.designImage = draftText(map, "design_image_path");
    const Json &usage = json::field(map, "draft_usage");
    // A null "draft_usage" leaves the line without materials; any other value that is not a list
    // fails the read.
    if (!usage.is_null()) {
        if (!usage.is_array())
            throw OrderDraftError("draft_usage");
        for (const Json &entry : usage) {
            if (!entry.is_object())
                throw OrderDraftError("draft_usage");
            NewOrderInventoryUsage material;
            try {
                material.item = InventoryItem::fromJson(json::field(entry, "item"));
            } catch (const ReplyShapeError &) {
                throw OrderDraftError("item");
            }
            material.quantityUsed = draftNumber(json::field(entry, "quantity_used"), "quantity_used");
            line.inventoryUsage.append(std::move(material));
        }
    }
    return line;
}
