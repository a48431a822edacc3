/*
 * Turns the service's order maps into value records. Reading starts in `OrderGroup::fromJson`,
 * which reads the garments through `recordsOf`; each garment reads its photos and materials the
 * same way. The helpers in `order_fields` decide what a bad value means: number helpers fall back
 * quietly, while text, map and list-entry helpers throw. A throw anywhere below abandons the whole
 * order, unless the caller came in through `readFrom` or `fromJsonOrId`, which turn it into none
 * or an order with only its id.
 */
#include "data/orders/order.h"

#include "core/json.h"
#include "core/money.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <string_view>
#include <utility>

namespace order_status {
// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const QList<QString> &all() {
    static const QList<QString> statuses{readyForCutting, inProgress, readyForCollection, completed,
                                         cancelled};
    return statuses;
}
} // namespace order_status

// The readers every order record shares.
namespace order_fields {
namespace {

// Since it never returns, `textOf` and `mapOf` need no return after calling it.
// `wrongKind("order", "status")` gives the message: order: "status" has the wrong type.
[[noreturn]] void wrongKind(const char *record, const char *key) {
    throw ReplyShapeError(std::string(record) + ": \"" + key + "\" has the wrong type");
}

// The result is a view into `text`, not a copy, so the string must outlive it. Both loops test for
// empty first because `front()` and `back()` are undefined on an empty view; a text of blanks only
// ends as an empty view.
std::string_view trimmed(const std::string &text) {
    std::string_view view(text);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!view.empty() && blank(view.front()))
        view.remove_prefix(1);
    while (!view.empty() && blank(view.back()))
        view.remove_suffix(1);
    return view;
}

// A text holding a whole number (an optional sign, then digits only).
std::optional<qint64> integerText(const std::string &text) {
    std::string_view view = trimmed(text);
    // `std::from_chars` accepts a leading minus but not a plus, so "+5" is read as 5 only because
    // the plus is dropped here.
    if (!view.empty() && view.front() == '+')
        view.remove_prefix(1);
    if (view.empty())
        return std::nullopt;
    qint64 value = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    // The parse must also reach the end of the text: "12a" stops at the "a" and "1.5" at the
    // point, and both give none instead of 12 or 1. A number beyond the qint64 range sets `error`.
    if (error != std::errc() || end != view.data() + view.size())
        return std::nullopt;
    return value;
}

// A text holding a finite decimal number ("150.5", "-2", "1e3").
std::optional<double> decimalText(const std::string &text) {
    std::string_view view = trimmed(text);
    if (!view.empty() && view.front() == '+')
        view.remove_prefix(1);
    if (view.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, error] =
        std::from_chars(view.data(), view.data() + view.size(), value, std::chars_format::general);
    // `from_chars` reads "inf" and "nan" without an error, hence the extra finite test. A text
    // such as "1e999" is out of range and already fails through `error`.
    if (error != std::errc() || end != view.data() + view.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

qint64 jsonInteger(const Json &value) {
    // A value above the qint64 maximum is clamped to it: 9223372036854775808 becomes
    // 9223372036854775807, where a plain cast would turn it negative. Callers test
    // `is_number_integer()` first, which is true for unsigned numbers too.
    if (value.is_number_unsigned())
        return static_cast<qint64>(
            std::min<std::uint64_t>(value.get<std::uint64_t>(), std::numeric_limits<qint64>::max()));
    return value.get<qint64>();
}

// A JSON integer as it is; a whole-number text; anything else none.
std::optional<qint64> nullableInt(const Json &value) {
    if (value.is_number_integer())
        return jsonInteger(value);
    if (value.is_string())
        return integerText(value.get_ref<const std::string &>());
    return std::nullopt;
}

// Missing, unparsable and a real 0 all read the same here; fields that must tell them apart, such
// as "order_number", use `nullableInt`.
qint64 intOf(const Json &value) { return nullableInt(value).value_or(0); }

// Never fails the read: 2 gives 2.0, the text "1e3" gives 1000, and true, a map or "abc" give 0.
double doubleOf(const Json &value) {
    if (value.is_number_integer())
        return static_cast<double>(jsonInteger(value));
    if (value.is_number_float()) {
        const double number = value.get<double>();
        return std::isfinite(number) ? number : 0;
    }
    if (value.is_string())
        return decimalText(value.get_ref<const std::string &>()).value_or(0);
    return 0;
}

// A text field: a JSON string, or none when absent or null; any other kind fails the read.
std::optional<QString> textOf(const Json &value, const char *record, const char *key) {
    // Only null becomes none; an empty string stays a present, empty text. `record` and `key`
    // serve the error message alone.
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        wrongKind(record, key);
    return json::toQString(value.get_ref<const std::string &>());
}

// A nested map: none when absent or null; any other kind than a map fails the read.
const Json *mapOf(const Json &value, const char *record, const char *key) {
    // The pointer refers into the caller's JSON and owns nothing, so it is valid only as long as
    // that map is.
    if (value.is_null())
        return nullptr;
    if (!value.is_object())
        wrongKind(record, key);
    return &value;
}

// The entries of a list field read as records; an absent field or one that is not a list gives none,
// an entry that is not a map fails the read.
template <typename T>
QList<T> recordsOf(const Json &value, const char *record, const char *key) {
    QList<T> records;
    if (!value.is_array())
        return records;
    records.reserve(static_cast<qsizetype>(value.size()));
    for (const Json &entry : value) {
        // Checked before `T::fromJson` so that the error names the list and its holder, such as
        // "photos" of an order item, and not just an entry that is not a map. One bad entry loses
        // the whole list, as the exception leaves the function.
        if (!entry.is_object())
            wrongKind(record, key);
        records.append(T::fromJson(entry));
    }
    return records;
}

} // namespace
} // namespace order_fields

// A photo without a type or path is still returned, with empty texts, so users of `photoPath` must
// expect an empty one.
OrderPhoto OrderPhoto::fromJson(const Json &map) {
    using namespace order_fields;
    if (!map.is_object())
        throw ReplyShapeError("order photo: not a map");
    OrderPhoto photo;
    photo.photoType = textOf(json::field(map, "photo_type"), "order photo", "photo_type").value_or(QString());
    photo.photoPath = textOf(json::field(map, "photo_path"), "order photo", "photo_path").value_or(QString());
    return photo;
}

OrderItemInventory OrderItemInventory::fromJson(const Json &map) {
    using namespace order_fields;
    constexpr const char *record = "order material";
    if (!map.is_object())
        throw ReplyShapeError("order material: not a map");
    OrderItemInventory usage;
    const Json &id = json::field(map, "inventory_item_id");
    // Stricter than the other ids, which go through `intOf`: 7 and " 7 " give 7 and "abc" gives
    // none, but 7.0 or true fails the read.
    if (id.is_string())
        usage.inventoryItemId = integerText(id.get_ref<const std::string &>());
    else if (id.is_number_integer())
        usage.inventoryItemId = jsonInteger(id);
    else if (!id.is_null())
        wrongKind(record, "inventory_item_id");
    // Set first and replaced only by a name that is present; an empty name counts as present and
    // does replace it.
    usage.itemName = QStringLiteral("Unknown Item");
    if (const Json *item = mapOf(json::field(map, "inventory_item"), record, "inventory_item")) {
        if (const auto name = textOf(json::field(*item, "name"), record, "inventory_item.name"))
            usage.itemName = *name;
    }
    usage.quantityUsed = doubleOf(json::field(map, "quantity_used"));
    return usage;
}

OrderItem OrderItem::fromJson(const Json &map) {
    using namespace order_fields;
    constexpr const char *record = "order item";
    if (!map.is_object())
        throw ReplyShapeError("order item: not a map");
    OrderItem item;
    item.photos = recordsOf<OrderPhoto>(json::field(map, "photos"), record, "photos");
    item.inventoryUsages =
        recordsOf<OrderItemInventory>(json::field(map, "inventory_usages"), record, "inventory_usages");
    item.id = intOf(json::field(map, "id"));
    item.productId = intOf(json::field(map, "product_id"));
    item.wearerName = textOf(json::field(map, "wearer_name"), record, "wearer_name");
    item.price = Money::ofJson(json::field(map, "price"));
    item.quantity = intOf(json::field(map, "quantity"));
    item.details = textOf(json::field(map, "details"), record, "details");
    // `product` and `productId` come from separate fields, so a garment can have an id here and no
    // product.
    if (const Json *product = mapOf(json::field(map, "product"), record, "product"))
        item.product = Product::fromJson(*product);
    // Its text form: 1, "1", true and "true" count; 1.0, "yes" and null do not.
    const Json &fabric = json::field(map, "is_customer_fabric");
    // Each kind test must stand before its `get`, because the JSON library throws when a value is
    // fetched as another kind. The texts are compared exactly: " 1" and "TRUE" do not count.
    item.isCustomerFabric = (fabric.is_boolean() && fabric.get<bool>()) ||
                            (fabric.is_number_integer() && jsonInteger(fabric) == 1) ||
                            (fabric.is_string() && (fabric.get_ref<const std::string &>() == "1" ||
                                                    fabric.get_ref<const std::string &>() == "true"));
    item.fabricNotes = textOf(json::field(map, "fabric_notes"), record, "fabric_notes");
    return item;
}

// Any `std::exception` counts as unreadable, including one from the nested customer and product
// readers. The reason is dropped, so callers that need it must use `fromJson`.
std::optional<OrderGroup> OrderGroup::readFrom(const Json &map) {
    try {
        return fromJson(map);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// In the fallback order every other field keeps its default: `status` is an empty text, not
// `awaitingDetails`, and nothing is due.
OrderGroup OrderGroup::fromJsonOrId(const Json &map) {
    if (std::optional<OrderGroup> order = readFrom(map))
        return std::move(*order);
    OrderGroup order;
    order.id = json::integer(json::field(map, "id"));
    return order;
}

OrderGroup OrderGroup::fromJson(const Json &map) {
    using namespace order_fields;
    constexpr const char *record = "order";
    if (!map.is_object())
        throw ReplyShapeError("order: not a map");
    OrderGroup order;
    order.items = recordsOf<OrderItem>(json::field(map, "dalab_items"), record, "dalab_items");

    // How it was paid: the order's own values win over those of its first payment.
    order.paymentMethod = textOf(json::field(map, "payment_method"), record, "payment_method");
    order.financialAccountId = nullableInt(json::field(map, "financial_account_id"));
    const Json &payments = json::field(map, "payments");
    if (!payments.is_null()) {
        if (!payments.is_array())
            wrongKind(record, "payments");
        // Guards `front()`, which must not be called on an empty list. Only the first payment is
        // looked at; later entries may be of any kind.
        if (!payments.empty()) {
            const Json &first = payments.front();
            if (!first.is_object())
                wrongKind(record, "payments");
            // Method and account are filled in separately. An order with method "cash" and no
            // account, whose first payment has method "bank" and account 4, ends with "cash" and
            // 4.
            if (!order.paymentMethod)
                order.paymentMethod =
                    textOf(json::field(first, "payment_method"), record, "payments.payment_method");
            if (!order.financialAccountId)
                order.financialAccountId = nullableInt(json::field(first, "financial_account_id"));
        }
    }

    order.id = intOf(json::field(map, "id"));
    order.customerId = intOf(json::field(map, "customer_id"));
    order.branchId = intOf(json::field(map, "branch_id"));
    order.subtotal = Money::ofJson(json::field(map, "subtotal"));
    order.discount = Money::ofJson(json::field(map, "discount"));
    order.totalPrice = Money::ofJson(json::field(map, "total_price"));
    order.paid = Money::ofJson(json::field(map, "paid"));
    // Needs `totalPrice` and `paid` to be read already. A total of 100.00 with 30.00 paid and no
    // "due" gives 70.00; a "due" that is sent wins, even when it differs from that difference.
    const Json &due = json::field(map, "due");
    // In cents, so that 7.70 less 7.70 paid is 0 and not a binary remainder.
    order.due = due.is_null() ? order.totalPrice - order.paid : Money::ofJson(due);

    // Only an absent status gets the fallback. Other text is kept as sent and is not checked
    // against `order_status::all()`.
    order.status =
        textOf(json::field(map, "status"), record, "status").value_or(order_status::awaitingDetails);
    order.neededDate = textOf(json::field(map, "needed_date"), record, "needed_date");
    order.createdAt = textOf(json::field(map, "created_at"), record, "created_at").value_or(QString());
    if (const Json *customer = mapOf(json::field(map, "customer"), record, "customer"))
        order.customer = Customer::fromJson(*customer);
    order.taxRateId = nullableInt(json::field(map, "tax_rate_id"));
    order.vatAmount = Money::ofJson(json::field(map, "vat_amount"));
    order.orderNotes = textOf(json::field(map, "order_notes"), record, "order_notes");
    order.orderNumber = nullableInt(json::field(map, "order_number"));
    order.paymentDueDate = textOf(json::field(map, "payment_due_date"), record, "payment_due_date");
    order.daysOverdue = intOf(json::field(map, "days_overdue"));
    if (const Json *branch = mapOf(json::field(map, "branch"), record, "branch"))
        order.branchName = textOf(json::field(*branch, "name"), record, "branch.name");
    // Without a type the member's default "customer" stays; an unknown type is kept as sent.
    if (const auto type = textOf(json::field(map, "order_type"), record, "order_type"))
        order.orderType = *type;
    // Not the same rule as "is_customer_fabric" of a garment: here 1.0 counts and the text "1"
    // does not. Other kinds give false without failing the read.
    const Json &free = json::field(map, "is_free_benefit");
    order.isFreeBenefit =
        (free.is_boolean() && free.get<bool>()) || (free.is_number() && free.get<double>() == 1);
    return order;
}

// Order number 12 with id 340 shows "#12"; without a number it shows "#340". An order with id 12
// and no number would also show "#12", so the text is for display and not a key.
QString OrderGroup::displayId() const {
    return QStringLiteral("#") + QString::number(orderNumber.value_or(id));
}
