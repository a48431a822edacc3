/*
 * Works out an order's totals from its lines and turns the order into draft JSON and back. The
 * totals build on each other, due on total and total on subtotal and tax, and none is kept, so a
 * changed line shows at the next read. The draft readers take null as "no value" and throw
 * OrderDraftError with the key when a value is of another kind.
 */
#include "data/orders/order_entry.h"

#include "core/json.h"

namespace order_entry_fields {
namespace {

Json optionalInteger(const std::optional<qint64> &value) { return value ? Json(*value) : Json(); }
Json optionalString(const std::optional<QString> &text) { return text ? Json(json::toStd(*text)) : Json(); }

std::optional<qint64> readInteger(const Json &draft, const char *key) {
    const Json &value = json::field(draft, key);
    if (value.is_null())
        return std::nullopt;
    // A number stored with a decimal point, even 5.0, is not an integer here and throws.
    if (!value.is_number_integer())
        throw OrderDraftError(key);
    return json::integer(value);
}

double readNumber(const Json &draft, const char *key) {
    const Json &value = json::field(draft, key);
    if (value.is_null())
        return 0;
    if (!value.is_number())
        throw OrderDraftError(key);
    return value.get<double>();
}

// An amount of the draft: a number, to the cent; 0 when it is none or out of bounds.
Money readMoney(const Json &draft, const char *key) {
    const Json &value = json::field(draft, key);
    if (value.is_null())
        return Money();
    if (!value.is_number())
        throw OrderDraftError(key);
    return Money::fromJson(value).value_or(Money());
}

std::optional<QString> readText(const Json &draft, const char *key) {
    const Json &value = json::field(draft, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw OrderDraftError(key);
    return json::toQString(value.get_ref<const std::string &>());
}

} // namespace
} // namespace order_entry_fields

// The free benefit flag counts only for staff: a "customer" order with the flag set is still
// charged.
bool OrderEntry::isFreeOrder() const {
    if (orderType == u"sadaqo")
        return true;
    if (orderType == u"staff")
        return isFreeBenefit;
    return false;
}

Money OrderEntry::subtotal() const {
    if (isFreeOrder())
        return {};
    Money sum;
    for (const NewOrderItem &line : items)
        sum += line.price * line.quantity;
    return sum;
}

// With lines of 2 x 12.50 and 1 x 5.00 the subtotal is 30.00, and a rate of 10 gives a tax of
// 3.00.
Money OrderEntry::taxAmount() const { return subtotal().percent(taxRate); }

Money OrderEntry::total() const {
    // Subtotal and tax are already 0 for a free order, but without this return its discount would
    // make the total negative.
    if (isFreeOrder())
        return {};
    return subtotal() + taxAmount() - discount;
}

// Not held at 0: a total of 32.00 with 40.00 paid gives -8.00, and a free order with 5.00 paid
// gives -5.00.
Money OrderEntry::due() const { return total() - paid; }

// editingOrderId and status are not part of the draft, and readDraft leaves them in the entry as
// they were.
OrderDraft OrderEntry::toDraft() const {
    using namespace order_entry_fields;
    Json draft = Json::object();
    if (customer)
        draft["customer"] = Json{{"id", customer->id},
                                 {"business_id", customer->businessId},
                                 {"name", json::toStd(customer->name)},
                                 {"phone", json::toStd(customer->phone)},
                                 {"branch_id", optionalInteger(customer->branchId)}};
    else
        draft["customer"] = nullptr;
    draft["branch_id"] = optionalInteger(branchId);
    draft["paid"] = paid.toDouble();
    draft["discount"] = discount.toDouble();
    draft["summary_total"] = total().toDouble();
    draft["summary_due"] = due().toDouble();
    draft["tax_rate_id"] = optionalInteger(taxRateId);
    draft["tax_rate_value"] = taxRate;
    draft["needed_date"] = optionalString(neededDate);
    draft["order_notes"] = optionalString(orderNotes);
    draft["created_at"] = optionalString(createdAt);
    draft["financial_account_id"] = optionalInteger(financialAccountId);
    draft["order_type"] = json::toStd(orderType);
    draft["is_free_benefit"] = isFreeBenefit;
    Json lines = Json::array();
    for (const NewOrderItem &line : items)
        lines.push_back(line.toDraftJson());
    draft["items"] = std::move(lines);
    return draft;
}

void OrderEntry::readDraft(const OrderDraft &draft) {
    using namespace order_entry_fields;
    if (!draft.is_object())
        throw OrderDraftError("customer");
    // A bad customer is reported by the same error type as every other key, so a caller needs to
    // catch only one.
    try {
        customer = Customer::fromJson(json::field(draft, "customer"));
    } catch (const ReplyShapeError &) {
        throw OrderDraftError("customer");
    }
    branchId = readInteger(draft, "branch_id");
    paid = readMoney(draft, "paid");
    discount = readMoney(draft, "discount");
    taxRateId = readInteger(draft, "tax_rate_id");
    taxRate = readNumber(draft, "tax_rate_value");
    neededDate = readText(draft, "needed_date");
    createdAt = readText(draft, "created_at");
    orderNotes = readText(draft, "order_notes");
    financialAccountId = readInteger(draft, "financial_account_id");
    orderType = readText(draft, "order_type").value_or(QStringLiteral("customer"));
    // Only the JSON value true sets the flag; null, 1 or "true" give false and do not throw.
    isFreeBenefit = json::field(draft, "is_free_benefit") == Json(true);
    const Json &lines = json::field(draft, "items");
    // No list means no lines, so lines the entry held before are dropped instead of being mixed
    // into the draft just read.
    if (lines.is_null()) {
        items.clear();
        return;
    }
    if (!lines.is_array())
        throw OrderDraftError("items");
    // Collected apart from the entry: if the third line throws, the entry keeps its old lines
    // whole.
    QList<NewOrderItem> read;
    for (const Json &line : lines)
        read.append(NewOrderItem::fromDraftJson(line));
    items = std::move(read);
}
