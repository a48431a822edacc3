/*
 * Turns one product map from the service into a Product, throwing on an id or name of the wrong
 * kind but falling back to inactive for an unexpected active flag.
 */
#include "data/inventory/product.h"

#include "core/json.h"

Product Product::fromJson(const Json &map) {
    if (!map.is_object())
        throw ReplyShapeError("product: not a map");
    Product product;
    const Json &id = json::field(map, "id");
    if (!id.is_null()) {
        if (!id.is_number_integer())
            throw ReplyShapeError("product: \"id\" is not an integer");
        product.id = json::integer(id);
    }
    const Json &name = json::field(map, "name");
    if (!name.is_null()) {
        if (!name.is_string())
            throw ReplyShapeError("product: \"name\" is not a text");
        product.name = json::toQString(name.get_ref<const std::string &>());
    }
    const Json &active = json::field(map, "is_active");
    // A number is compared as a double, so 1 and 1.0 both count as active; 2, the text "1" and
    // null do not.
    product.isActive =
        (active.is_boolean() && active.get<bool>()) || (active.is_number() && active.get<double>() == 1);
    product.consumablesCost = Money::ofJson(json::field(map, "consumables_cost"));
    return product;
}
