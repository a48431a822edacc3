/*
 * Reads suppliers strictly and statement rows leniently, and writes suppliers and payments as
 * JSON. Each required or typed key of a supplier goes through a check that throws with the key's
 * name, so a caller gets a complete supplier or an exception. A statement row takes text forms
 * instead and may end without an amount.
 */
#include "data/inventory/supplier.h"

#include "core/json.h"

namespace {

// Never returning matters to the callers: they read the value right after the check, as
// `supplierAmount` does with `*amount`.
[[noreturn]] void supplierShapeError(const char *what) {
    throw ReplyShapeError(std::string("supplier: ") + what);
}

qint64 supplierInteger(const Json &map, const char *key) {
    const Json &value = json::field(map, key);
    if (!value.is_number_integer())
        supplierShapeError(key);
    return value.get<qint64>();
}

std::optional<QString> supplierOptionalText(const Json &map, const char *key) {
    const Json &value = json::field(map, key);
    // Null gives none, an empty text stays an empty text, and a number such as 5 throws.
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        supplierShapeError(key);
    return json::toQString(value.get<std::string>());
}

Money supplierAmount(const Json &map, const char *key) {
    const Json &value = json::field(map, key);
    // Two checks are needed: null or a boolean stops here, while a text is let through and throws
    // below if no amount can be read from it.
    if (!value.is_number() && !value.is_string())
        supplierShapeError(key);
    const std::optional<Money> amount = Money::fromJson(value);
    if (!amount)
        supplierShapeError(key);
    return *amount;
}

Json supplierOptionalJson(const std::optional<QString> &text) {
    return text ? Json(json::toStd(*text)) : Json(nullptr);
}

} // namespace

Supplier Supplier::fromJson(const Json &map) {
    if (!map.is_object())
        supplierShapeError("not a map");
    Supplier supplier;
    supplier.id = supplierInteger(map, "id");
    supplier.businessId = supplierInteger(map, "business_id");
    const Json &branch = json::field(map, "branch_id");
    // Only null means no branch; a branch id sent as the text "4" throws instead of being dropped.
    if (!branch.is_null()) {
        if (!branch.is_number_integer())
            supplierShapeError("branch_id");
        supplier.branchId = branch.get<qint64>();
    }
    const Json &name = json::field(map, "name");
    if (!name.is_string())
        supplierShapeError("name");
    supplier.name = json::toQString(name.get<std::string>());
    supplier.phone = supplierOptionalText(map, "phone");
    supplier.address = supplierOptionalText(map, "address");
    supplier.openingBalance = supplierAmount(map, "opening_balance");
    supplier.currentBalance = supplierAmount(map, "current_balance");
    return supplier;
}

Json Supplier::toJson() const {
    Json map = Json::object();
    map["id"] = id;
    map["business_id"] = businessId;
    // An absent branch is written as null, which the reader above takes back as none.
    map["branch_id"] = branchId ? Json(*branchId) : Json(nullptr);
    map["name"] = json::toStd(name);
    map["phone"] = supplierOptionalJson(phone);
    map["address"] = supplierOptionalJson(address);
    map["opening_balance"] = openingBalance.toDouble();
    map["current_balance"] = currentBalance.toDouble();
    return map;
}

SupplierStatementRow SupplierStatementRow::fromJson(const Json &map) {
    SupplierStatementRow row;
    const Json &ref = json::field(map, "ref");
    if (!ref.is_null())
        row.ref = json::text(ref);
    row.date = json::text(json::field(map, "date"));
    row.isPayment = json::text(json::field(map, "type")) == QLatin1String("Payment");
    // Only the exact text "Payment" selects "credit". With credit 50 and debit 0, a payment shows
    // 50; another type, or none, takes the 0 from "debit".
    row.amount = Money::fromJson(json::field(map, row.isPayment ? "credit" : "debit"));
    return row;
}

Json SupplierPaymentRequest::toJson() const {
    Json body = Json::object();
    body["supplier_id"] = supplierId;
    body["amount"] = amount.toDouble();
    // 5 March 2024 is sent as "2024-03-05".
    body["payment_date"] = json::toStd(date.toString(QStringLiteral("yyyy-MM-dd")));
    body["financial_account_id"] = accountId;
    body["note"] = json::toStd(note);
    return body;
}
