/*
 * Builds one rate from a service map, lenient about what is missing and strict about what has the
 * wrong type. Absent numbers and texts take defaults, a wrong type in a checked field throws
 * ReplyShapeError, and a nested name that cannot be found is just left out.
 */
#include "data/finance/commission_rate.h"

#include "core/json.h"

#include <string>

const QString CommissionRate::allBranchesText = QStringLiteral("Dhammaan Laamaha");

namespace {

// An absent key gives none even when nullable is false; null gives none only when it is true. 12
// is accepted, while 12.0 and "12" throw.
std::optional<qint64> rateInteger(const Json &map, const char *key, bool nullable) {
    const Json &value = json::field(map, key);
    if (!json::has(map, key) || (nullable && value.is_null()))
        return std::nullopt;
    if (!value.is_number_integer())
        throw ReplyShapeError(std::string("commission rate: \"") + key + "\" is not an integer");
    return value.get<qint64>();
}

std::optional<QString> rateNestedName(const Json &map, const char *key) {
    const Json &nested = json::field(map, key);
    if (!nested.is_object())
        return std::nullopt;
    return json::optText(json::field(nested, "name"));
}

} // namespace

CommissionRate CommissionRate::fromJson(const Json &map) {
    if (!map.is_object())
        throw ReplyShapeError("commission rate: not a map");
    CommissionRate rate;
    rate.id = rateInteger(map, "id", true).value_or(0);
    rate.productId = rateInteger(map, "product_id", true).value_or(0);
    // The result is not kept: the call is made for its throw when the value is not an integer.
    rateInteger(map, "business_id", true);
    rate.branchId = rateInteger(map, "branch_id", true);
    const Json &task = json::field(map, "task_type");
    if (!task.is_null()) {
        if (!task.is_string())
            throw ReplyShapeError("commission rate: \"task_type\" is not a text");
        rate.taskType = json::text(task);
    }
    rate.commissionAmount = Money::ofJson(json::field(map, "commission_amount"));
    rate.productName = rateNestedName(map, "product");
    // The nested map decides here, not branch_id: a null "branch" takes the text for all branches,
    // while one that is neither null nor a map leaves the name empty.
    if (json::field(map, "branch").is_null())
        rate.branchName = allBranchesText;
    else
        rate.branchName = rateNestedName(map, "branch");
    return rate;
}
