/*
 * Reads fabric sales and their totals from the service's JSON. A row is checked first, including
 * keys that are not kept, and then copied into a FabricSale; a broken rule throws and no partly
 * read sale gets out. The small readers share the work: amounts in a row fall back to 0, texts
 * must be texts or null, and ids must be integers. The summary is stricter, since its totals have
 * no fallback.
 */
#include "data/inventory/fabric_sale.h"

#include "core/json.h"

#include <cmath>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fabricSaleRefuse(const std::string &what) { throw ReplyShapeError("fabric sale: " + what); }

// A number or numeric text; none for anything else (null, missing, junk, infinities).
std::optional<double> fabricSaleDecimal(const Json &value) {
    // Only these two kinds go on to the conversion, so a boolean, a list or a map gives none.
    if (!value.is_number() && !value.is_string())
        return std::nullopt;
    const std::optional<double> read = json::optNumber(value);
    if (!read || !std::isfinite(*read))
        return std::nullopt;
    return read;
}

// `where` goes in front of the key in the error text: a bad name in the branch map is reported as
// branch."name".
std::optional<QString> fabricSaleText(const Json &map, std::string_view key, const std::string &where) {
    const Json &value = json::field(map, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        fabricSaleRefuse(where + "\"" + std::string(key) + "\" is not a text");
    return json::toQString(value.get<std::string>());
}

// The text under `key` of the nested map `object`, none when that is missing or no map.
std::optional<QString> fabricSaleNested(const Json &map, std::string_view object, std::string_view key) {
    const Json &nested = json::field(map, object);
    if (!nested.is_object())
        return std::nullopt;
    return fabricSaleText(nested, key, std::string(object) + ".");
}

// The JSON type decides, not the value: 5 passes, while 5.0 and the text "5" are refused.
void fabricSaleInteger(const Json &map, std::string_view key, bool nullable) {
    const Json &value = json::field(map, key);
    if (value.is_number_integer() || (nullable && value.is_null()))
        return;
    fabricSaleRefuse("\"" + std::string(key) + "\" is not an integer");
}

} // namespace

FabricSale FabricSale::fromJson(const Json &map) {
    if (!map.is_object())
        fabricSaleRefuse("a row is not a map");
    for (const char *key : {"id", "business_id", "branch_id", "inventory_id", "financial_account_id"})
        fabricSaleInteger(map, key, false);
    fabricSaleInteger(map, "buyer_branch_id", true);
    // These three are called for their check alone: a name that is neither text nor null throws,
    // and the result is dropped.
    fabricSaleNested(map, "branch", "name");
    fabricSaleNested(map, "user", "full_name");
    fabricSaleNested(map, "payment", "payment_method");

    FabricSale sale;
    // The integer check above must come first, as get() on a text or null would throw the JSON
    // library's own error instead of ReplyShapeError.
    sale.id = json::field(map, "id").get<qint64>();
    // A yards_sold of "2.5" reads as 2.5, while "abc" gives none and so 0; the row is kept either
    // way.
    sale.yardsSold = fabricSaleDecimal(json::field(map, "yards_sold")).value_or(0);
    sale.totalAmount = Money::of(fabricSaleDecimal(json::field(map, "total_amount")).value_or(0));
    const Json &date = json::field(map, "sale_date");
    if (!date.is_string())
        fabricSaleRefuse("\"sale_date\" is not a text");
    sale.saleDate = json::toQString(date.get<std::string>());
    sale.customerName = fabricSaleText(map, "customer_name", {});
    sale.saleType = fabricSaleText(map, "sale_type", {});
    sale.inventoryName = fabricSaleNested(map, "inventory", "name");
    sale.buyerBranchName = fabricSaleNested(map, "buyerBranch", "name");
    // Read even when buyerBranch already gave a name, so that a malformed buyer_branch is refused
    // in both cases.
    const std::optional<QString> other = fabricSaleNested(map, "buyer_branch", "name");
    if (!sale.buyerBranchName)
        sale.buyerBranchName = other;
    sale.accountName = fabricSaleNested(map, "account", "account_name");
    sale.note = fabricSaleNested(map, "payment", "note");
    return sale;
}

std::optional<FabricSaleSummary> FabricSaleSummary::fromReply(const Json &reply) {
    const Json &summary = json::field(reply, "summary");
    if (summary.is_null())
        return std::nullopt;
    if (!summary.is_object())
        throw ReplyShapeError("fabric sales: \"summary\" is not a map");
    // Unlike the amounts of a row, a missing or unreadable total throws: a 0 here would pass for a
    // real total.
    const auto required = [](const Json &map, const char *key) {
        const std::optional<double> read = fabricSaleDecimal(json::field(map, key));
        if (!read)
            throw ReplyShapeError(std::string("fabric sales: \"") + key + "\" is not a number");
        return *read;
    };
    FabricSaleSummary read;
    read.totalYardsSold = required(summary, "total_yards_sold");
    read.totalRevenue = Money::of(required(summary, "total_revenue"));
    const Json &breakdown = json::field(summary, "breakdown");
    // The breakdown may be absent. When present, its two figures are checked and then dropped.
    if (!breakdown.is_null()) {
        required(breakdown, "retail_sales");
        required(breakdown, "branch_sales");
    }
    return read;
}
