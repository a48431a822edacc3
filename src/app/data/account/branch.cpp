/*
 * Turns the service's branch JSON into Branch values, checking the shape of the required keys
 * before any field is converted. listFromJson runs fromJson on each element, so one bad record
 * fails the whole list and no partial list is returned.
 */
#include "data/account/branch.h"

#include "core/json.h"

namespace {
// Null gives none, but another type that is not a text, such as a "phone" of 123, throws and
// rejects the whole branch. coordinate is more lenient with a text it can't read.
std::optional<QString> optionalText(const Json &map, const char *key) {
    const Json &value = json::field(map, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw ReplyShapeError(std::string("Branch ") + key + " is not a text");
    return json::text(value);
}

std::optional<double> coordinate(const Json &map, const char *key) {
    const Json &value = json::field(map, key);
    if (value.is_null())
        return std::nullopt;
    return json::optNumber(value); // a text that is not a number reads as unknown
}
} // namespace

Branch Branch::fromJson(const Json &map) {
    if (!map.is_object())
        throw ReplyShapeError("Branch is not an object");
    if (!json::field(map, "id").is_number_integer())
        throw ReplyShapeError("Branch id is not an integer");
    // Required of the reply but not kept: Branch has no field for it.
    if (!json::field(map, "business_id").is_number_integer())
        throw ReplyShapeError("Branch business_id is not an integer");
    if (!json::field(map, "name").is_string())
        throw ReplyShapeError("Branch name is not a text");
    Branch branch;
    branch.id = json::integer(map, "id");
    branch.name = json::text(map, "name");
    branch.location = optionalText(map, "location");
    branch.phone = optionalText(map, "phone");
    branch.latitude = coordinate(map, "latitude");
    branch.longitude = coordinate(map, "longitude");
    return branch;
}

QList<Branch> Branch::listFromJson(const Json &list) {
    if (!list.is_array())
        throw ReplyShapeError("Branch list is not a list");
    QList<Branch> branches;
    for (const auto &item : list)
        branches.append(fromJson(item));
    return branches;
}
