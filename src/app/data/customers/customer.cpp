/*
 * Converts a customer between the service's map and the Customer value. Ids and texts are read
 * strictly, through helpers that give nothing for null and throw for a wrong kind; only the
 * opening balance is read leniently. Writing does not mirror reading, as the customer's own id and
 * its business id are left out.
 */
#include "data/customers/customer.h"

#include "core/json.h"

namespace {

[[noreturn]] void wrongKind(const char *key) {
    throw ReplyShapeError(std::string("customer: \"") + key + "\" has the wrong type");
}

// An integer key: a JSON integer, or null / absent.
std::optional<qint64> integerOrNull(const Json &map, const char *key) {
    const Json &value = json::field(map, key);
    if (value.is_null())
        return std::nullopt;
    // Both "5" and 5.0 are refused: a JSON float is no integer even when it is whole.
    if (!value.is_number_integer())
        wrongKind(key);
    return json::optInteger(value);
}

// A text key: a JSON string, or null / absent.
std::optional<QString> textOrNull(const Json &map, const char *key) {
    const Json &value = json::field(map, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        wrongKind(key);
    return json::toQString(value.get_ref<const std::string &>());
}

} // namespace

Customer Customer::fromJson(const Json &map) {
    if (!map.is_object())
        throw ReplyShapeError("customer: not a map");
    Customer customer;
    customer.id = integerOrNull(map, "id").value_or(0);
    customer.businessId = integerOrNull(map, "business_id").value_or(0);
    customer.branchId = integerOrNull(map, "branch_id");
    customer.name = textOrNull(map, "name").value_or(QString());
    customer.phone = textOrNull(map, "phone").value_or(QString());
    const std::optional<QString> address = textOrNull(map, "address");
    const std::optional<QString> location = textOrNull(map, "location");
    // An address that is present but empty still wins over the location. Both were read above, so
    // a location of the wrong kind throws even when the address is used.
    customer.address = address ? address : location;
    // Numbers and numeric texts alike, in whole cents; anything else is 0.
    customer.openingBalance = Money::ofJson(json::field(map, "opening_balance"));
    return customer;
}

Json Customer::toJson() const {
    Json map = Json::object();
    map["name"] = json::toStd(name);
    map["phone"] = json::toStd(phone);
    map["address"] = address ? Json(json::toStd(*address)) : Json();
    map["branch_id"] = branchId ? Json(*branchId) : Json();
    map["opening_balance"] = openingBalance.toJson();
    return map;
}
