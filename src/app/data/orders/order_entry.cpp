#include "data/orders/order_entry.h"

namespace order_entry_fields {
namespace {

Json optionalInteger(const std::optional<qint64> &value) { return value ? Json(*value) : Json(); }
Json optionalString(const std::optional<QString> &text) { return text ? Json(json::toStd(*text)) : Json(); }

std::optional<qint64> readInteger(const Json &draft, const char *key) {
    const Json &value = json::field(draft, key);
    if (value.is_null())
        return std::nullopt;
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

bool OrderEntry::isFreeOrder() const {
    if (orderType == u"sadaqo")
        return true;
    if (orderType == u"staff")
        return isFreeBenefit;
    return false;
}

double OrderEntry::subtotal() const {
    if (isFreeOrder())
        return 0;
    double sum = 0;
    for (const NewOrderItem &line : items)
        sum += line.price * static_cast<double>(line.quantity);
    return sum;
}

double OrderEntry::taxAmount() const { return subtotal() * (taxRate / 100); }

double OrderEntry::total() const {
    if (isFreeOrder())
        return 0;
    const double sum = subtotal();
    return sum + sum * (taxRate / 100) - discount;
}

double OrderEntry::due() const { return total() - paid; }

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
    draft["paid"] = paid;
    draft["discount"] = discount;
    draft["summary_total"] = total();
    draft["summary_due"] = due();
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
    try {
        customer = Customer::fromJson(json::field(draft, "customer"));
    } catch (const ReplyShapeError &) {
        throw OrderDraftError("customer");
    }
    branchId = readInteger(draft, "branch_id");
    paid = readNumber(draft, "paid");
    discount = readNumber(draft, "discount");
    taxRateId = readInteger(draft, "tax_rate_id");
    taxRate = readNumber(draft, "tax_rate_value");
    neededDate = readText(draft, "needed_date");
    createdAt = readText(draft, "created_at");
    orderNotes = readText(draft, "order_notes");
    financialAccountId = readInteger(draft, "financial_account_id");
    orderType = readText(draft, "order_type").value_or(QStringLiteral("customer"));
    isFreeBenefit = json::field(draft, "is_free_benefit") == Json(true);
    const Json &lines = json::field(draft, "items");
    if (lines.is_null()) {
        items.clear();
        return;
    }
    if (!lines.is_array())
        throw OrderDraftError("items");
    QList<NewOrderItem> read;
    for (const Json &line : lines)
        read.append(NewOrderItem::fromDraftJson(line));
    items = std::move(read);
}
