/*
 * Carries a stock intake from typed text to a confirmed delivery. Typed numbers are parsed into
 * exact decimals, which the checks, cent amounts and request values are drawn from. A draft and
 * its lines turn into JSON in two ways: snapshot() keeps the typed texts for storage and is read
 * back by restore(), while request() builds the body for the service. StockIntakeStore::send()
 * needs a draft that already holds its pending request; it stores the draft first, delivers that
 * request, and then removes or rewrites the stored draft according to the outcome.
 */
#include "data/inventory/stock_intake.h"

#include "core/json.h"
#include "core/money.h"
#include "core/preference_keys.h"
#include "core/service_reads.h"
#include "core/workflow_service.h"
#include "data/account/auth_provider.h"
#include "data/account/whole_list_read.h"
#include "data/inventory/inventory_category_service.h"
#include "data/inventory/inventory_service.h"
#include "data/pending_operations.h"

#include <platform/preferences.h>

#include <QRegularExpression>
#include <QVariant>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

using StockWide = __int128;

// A typed decimal held exactly: `mantissa` / 10^`scale`, at most `stockMaxScale` decimals (the digits
// past them only noted in `sticky`) and an integer part below 10^`stockMaxIntegerDigits`.
constexpr int stockMaxScale = 8;
// With 8 decimals this allows a mantissa of 19 digits, which can pass the 64-bit signed range;
// hence the 128-bit type.
constexpr int stockMaxIntegerDigits = 11;

// "12.50" is held as mantissa 125 with scale 1. A huge value keeps mantissa 0, so `huge` has to be
// looked at before the mantissa means anything.
struct StockDecimal {
    bool negative = false;
    bool huge = false;   // an integer part of more digits than are kept: beyond any amount
    bool sticky = false; // nonzero digits past `stockMaxScale` decimals were dropped
    StockWide mantissa = 0;
    int scale = 0;
};

// The exponent must not be negative: the loop would not run and the result would be 1.
StockWide stockPow10(int exponent) {
    StockWide value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

// The decimal forms a person types: "12", "-3.5", ".25", "4.", "1e3", blanks around. Not "Infinity",
// "NaN", "1,5" or "$2".
std::optional<StockDecimal> stockDecimalOf(const QString &text) {
    // Only ASCII digits match, which the digit arithmetic below relies on. The exponent is held to
    // six digits, so it always converts and cannot overflow the point's position.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:[eE]([+-]?[0-9]{1,6}))?\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString whole = match.captured(2);
    const QString fraction = match.captured(3);
    // The pattern also matches "", "." and "e5", since both digit groups may be empty.
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    StockDecimal decimal;
    decimal.negative = match.captured(1) == u"-";
    // The digits and where the point stands among them, the exponent applied.
    QString digits = whole + fraction;
    // For "1.25e1" the digits are "125" and the point is 1 + 1 = 2, which reads as 12.5.
    qint64 point = whole.size() + (match.captured(4).isEmpty() ? 0 : match.captured(4).toLongLong());
    // Each leading zero dropped moves the point one place left, so the value stays the same:
    // "0.05" starts as "005" with point 1 and ends as "5" with point -1.
    while (!digits.isEmpty() && digits.front() == u'0') {
        digits.remove(0, 1);
        --point;
    }
    // "-0" leaves here with `negative` still set, so callers test for zero as well as for the
    // sign.
    if (digits.isEmpty())
        return decimal; // zero
    // Counted after the leading zeros are gone: "00000000000012" is still 12, while "1e11" has its
    // point at 12 and is huge.
    if (point > stockMaxIntegerDigits) {
        decimal.huge = true;
        return decimal;
    }
    // Zero or negative for very small values: "0.000000001" has its point at -8, so no digit is
    // kept and the 1 only sets `sticky`.
    const qint64 keptEnd = point + stockMaxScale; // digits before this index are kept
    for (qint64 i = 0; i < digits.size(); ++i) {
        if (i >= keptEnd) {
            if (digits.at(i) != u'0')
                decimal.sticky = true;
            continue;
        }
        decimal.mantissa = decimal.mantissa * 10 + (digits.at(i).unicode() - u'0');
    }
    // The mantissa is first filled up to exactly eight decimals: "12.5" gives 125, then seven
    // zeros are added for 1250000000. The loop after it cuts that back to 125 with scale 1, so
    // equal values end with the same mantissa and scale.
    decimal.scale = stockMaxScale;
    const qint64 keptDigits = std::min<qint64>(digits.size(), keptEnd);
    for (qint64 i = std::max<qint64>(keptDigits, 0); i < keptEnd; ++i)
        decimal.mantissa *= 10;
    // Trailing zeros are no decimals.
    while (decimal.scale > 0 && decimal.mantissa % 10 == 0) {
        decimal.mantissa /= 10;
        --decimal.scale;
    }
    // A value whose digits were all dropped keeps its sign: "-0.000000001" has mantissa 0 but is
    // sticky, so checkNumber still refuses it as negative.
    if (decimal.mantissa == 0 && !decimal.sticky)
        decimal.negative = false;
    return decimal;
}

// `numerator` / `denominator` (both positive) rounded half away from zero.
StockWide stockRoundedDivision(StockWide numerator, StockWide denominator) {
    // Doubling the remainder avoids fractions: 1005 / 10 gives 100 with 5 left, 5 * 2 reaches 10,
    // and the result is 101.
    const StockWide quotient = numerator / denominator;
    return (numerator % denominator) * 2 >= denominator ? quotient + 1 : quotient;
}

// The value compared with `cents` / 100 (both taken as not negative): -1, 0 or 1.
int stockCompareCents(const StockDecimal &value, qint64 cents) {
    // Both sides are brought to the same number of decimals before comparing: 1.5 against 150
    // cents becomes 15 * 10 = 150 on the left and 150 on the right.
    const int common = std::max(value.scale, 2);
    const StockWide left = value.mantissa * stockPow10(common - value.scale);
    const StockWide right = StockWide(cents) * stockPow10(common - 2);
    if (left != right)
        return left < right ? -1 : 1;
    // Equal in the kept digits, but dropped nonzero digits make the value slightly larger.
    return value.sticky ? 1 : 0;
}

// The value rounded to the cent, half away from zero (its size without the sign).
qint64 stockCentsOf(const StockDecimal &value) {
    // Up to two decimals the conversion is exact: "1.5" is 15 * 10 = 150 cents. The value must not
    // be huge, since its mantissa would give 0.
    if (value.scale <= 2)
        return static_cast<qint64>(value.mantissa * stockPow10(2 - value.scale));
    // "1.005" is 1005 / 10, rounded to 101 cents. Dropped digits need no look: they cannot lift a
    // remainder below half up to it, and half itself already rounds up.
    return static_cast<qint64>(stockRoundedDivision(value.mantissa, stockPow10(value.scale - 2)));
}

// An unset number is written as null, so the key is always present.
Json stockOptionalInteger(const std::optional<qint64> &value) { return value ? Json(*value) : Json(); }

// Reads an optional key that must be null/absent or of the wanted kind; false for another kind.
bool stockReadInteger(const Json &map, const char *key, std::optional<qint64> &out) {
    const Json &value = json::field(map, key);
    // Null clears `out` and counts as read, unlike stockReadText, which leaves `out` as it was.
    if (value.is_null()) {
        out.reset();
        return true;
    }
    // A whole number beyond the signed range (18446744073709551615) is no id.
    if (!value.is_number_integer() ||
        (value.is_number_unsigned() &&
         value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())))
        return false;
    out = value.get<qint64>();
    return true;
}

bool stockReadText(const Json &map, const char *key, QString &out, bool required) {
    const Json &value = json::field(map, key);
    // An optional key that is absent or null leaves the caller's value in place; a required one
    // fails.
    if (value.is_null())
        return !required;
    if (!value.is_string())
        return false;
    out = json::text(value);
    return true;
}

// Reads one line of a stored draft. Absent keys fall back to defaults, but a key of the wrong kind
// refuses the whole line, and restore() then refuses the whole draft.
std::optional<StockIntakeLine> stockLineOf(const Json &map) {
    if (!map.is_object())
        return std::nullopt;
    StockIntakeLine line;
    // Set before the read, so a stored line without an id keeps this new one.
    line.id = workflowId();
    if (!stockReadText(map, "id", line.id, false))
        return std::nullopt;
    const Json &isNew = json::field(map, "is_new");
    if (!isNew.is_null() && !isNew.is_boolean())
        return std::nullopt;
    // A line that does not say counts as a new item.
    line.isNew = isNew.is_boolean() ? isNew.get<bool>() : true;
    const Json &unit = json::field(map, "unit");
    // A null unit stays unset, which the draft keeps apart from an empty text.
    if (unit.is_string())
        line.unit = json::text(unit);
    else if (!unit.is_null())
        return std::nullopt;
    if (!stockReadText(map, "name", line.name, false) ||
        !stockReadText(map, "quantity", line.quantity, false) ||
        !stockReadText(map, "cost", line.cost, false))
        return std::nullopt;
    const Json &existing = json::field(map, "existing");
    if (existing.is_object())
        line.existing = existing;
    else if (!existing.is_null())
        return std::nullopt;
    const Json &category = json::field(map, "category");
    if (category.is_object()) {
        // A category map that cannot be read refuses the line instead of quietly losing the chosen
        // category.
        line.category = readRecord<InventoryCategory>(category);
        if (!line.category)
            return std::nullopt;
    } else if (!category.is_null()) {
        return std::nullopt;
    }
    return line;
}

} // namespace

namespace stock_intake {

// The user's part ends the key, so users whose parts differ have separate drafts.
QString storageKey(const SessionUser &user) { return prefkeys::stockIntakePrefix + user.storeKeyPart; }

// The tests run in order and the first to fail decides: form and size, sign, the lower limit when
// `strict`, the upper limit, and last the decimals.
NumberCheck checkNumber(const QString &text, bool strict) {
    const std::optional<StockDecimal> value = stockDecimalOf(text);
    if (!value || value->huge)
        return NumberCheck::Invalid;
    const bool zero = value->mantissa == 0 && !value->sticky;
    if (value->negative && !zero)
        return NumberCheck::Invalid;
    // A strict number must be at least 0.01: "0.009" compares as 9 against 10 and is refused, as
    // is zero.
    if (strict && stockCompareCents(*value, 1) < 0)
        return NumberCheck::Invalid;
    // The upper limit is 99,999,999.99, and it comes before the decimals: "99999999.991" is
    // Invalid, not TooManyDecimals.
    if (stockCompareCents(*value, 9'999'999'999) > 0)
        return NumberCheck::Invalid;
    if (value->scale > 2) {
        // The distance to the nearest cent, in units of the last kept decimal, against a millionth.
        const StockWide unit = stockPow10(value->scale - 2);
        const StockWide rest = value->mantissa % unit;
        const StockWide distance = std::min(rest, unit - rest);
        // For "1.23000099" the scale is 8, the rest is 99 and a millionth is 100, so the number
        // passes as 1.23. Below six decimals this division gives 0, hence the separate branch:
        // "1.235" leaves a distance of 5 and has too many decimals.
        const StockWide millionth = stockPow10(value->scale) / 1'000'000;
        const bool within = value->scale >= 6
                                ? distance < millionth || (distance == millionth && !value->sticky)
                                : distance == 0;
        if (!within)
            return NumberCheck::TooManyDecimals;
    }
    return NumberCheck::Valid;
}

// A line still being filled in adds nothing: text that is no number, a zero or a negative factor
// gives 0. None is returned when Money::product gives no result, and the draft's total is then
// none as well.
std::optional<qint64> lineTotalCents(const QString &quantity, const QString &unitCost) {
    const std::optional<StockDecimal> q = stockDecimalOf(quantity);
    const std::optional<StockDecimal> c = stockDecimalOf(unitCost);
    if (!q || !c)
        return 0;
    const bool qZero = q->mantissa == 0 && !q->sticky;
    const bool cZero = c->mantissa == 0 && !c->sticky;
    if (qZero || cZero || q->negative || c->negative)
        return 0;
    if (q->huge || c->huge)
        return std::nullopt;
    const std::optional<Money> total = Money::product(quantity, unitCost);
    if (!total)
        return std::nullopt;
    return total->cents();
}

// The amount is rounded only after it passed the check, so "1.23000099" becomes 123 while "1.235"
// gives none.
std::optional<qint64> amountCents(const QString &text) {
    if (checkNumber(text, false) != NumberCheck::Valid)
        return std::nullopt;
    // A Valid check means the text parsed, so the optional holds a value here.
    return stockCentsOf(*stockDecimalOf(text));
}

// Gives the request a JSON integer where the value is whole and a double otherwise: "5.00" and "5"
// both give 5, "2.5" gives 2.5. Text that is no number becomes 0, so a wrong entry has to be
// caught with checkNumber beforehand.
Json numberOf(const QString &text) {
    const std::optional<StockDecimal> value = stockDecimalOf(text);
    if (!value)
        return 0;
    if (!value->huge && !value->sticky && value->scale == 0) {
        // Fits in 64 bits, because a value that is not huge has at most eleven integer digits.
        const qint64 whole = static_cast<qint64>(value->mantissa);
        return value->negative ? -whole : whole;
    }
    return text.trimmed().toDouble();
}

QString existingLabel(const Json &map) {
    return json::shownText(json::field(map, "name")) + QStringLiteral(" · ") +
           json::shownText(json::field(map, "unit"));
}

bool existingComplete(const Json &map) {
    const Json &unit = json::field(map, "unit");
    if (!unit.is_string() || json::text(unit).trimmed().isEmpty())
        return false;
    const Json &category = json::field(map, "category_id");
    bool whole = false;
    // A number is turned into text first, so 7 and "7" take the same path; anything that is not a
    // whole number above zero is refused.
    const qint64 id =
        (category.is_string() ? json::text(category) : json::dumpText(category)).toLongLong(&whole);
    return whole && id > 0;
}

QCoro::Task<QList<ExistingChoice>> searchExisting(const AuthProvider *session, qint64 branchId,
                                                  QString search) {
    // The session pointer is used only here, before the wait, so it need not outlive the request.
    QString token = requireSessionToken(session);
    co_return co_await searchExisting(std::move(token), branchId, std::move(search));
}

QCoro::Task<QList<InventoryCategory>> searchGroups(const AuthProvider *session, QString search) {
    QString token = requireSessionToken(session);
    co_return co_await searchGroups(std::move(token), std::move(search));
}

QCoro::Task<QList<ExistingChoice>> searchExisting(QString token, qint64 branchId, QString search) {
    // Only page 1 is asked for; an item further down is reached by a narrower search.
    const Json reply = co_await InventoryService::getInventoryItems(branchId, search, token, 1);
    QList<ExistingChoice> choices;
    // Entries that are no maps are skipped. The full map is kept beside its label, because
    // request() later takes the item's "id" from such a map.
    for (const Json &map : json::list(json::field(reply, "data")))
        if (map.is_object())
            choices.append({map, existingLabel(map)});
    co_return choices;
}

QCoro::Task<QList<InventoryCategory>> searchGroups(QString token, QString search) {
    const Page<InventoryCategory> page = co_await InventoryCategoryService::getCategories(token, search, 1);
    co_return page.items;
}

} // namespace stock_intake

StockIntakeLine StockIntakeLine::blank() {
    StockIntakeLine line;
    line.id = workflowId();
    return line;
}

// The keys and kinds here must match what stockLineOf reads. Quantity and cost are stored as
// typed, so an unfinished entry such as "4." comes back unchanged.
Json StockIntakeLine::snapshot() const {
    Json map = Json::object();
    map["id"] = json::toStd(id);
    map["is_new"] = isNew;
    map["unit"] = unit ? Json(json::toStd(*unit)) : Json();
    map["name"] = json::toStd(name);
    map["quantity"] = json::toStd(quantity);
    map["cost"] = json::toStd(cost);
    map["existing"] = existing ? *existing : Json();
    map["category"] = category ? Json{{"id", category->id},
                                      {"name", json::toStd(category->name)},
                                      {"business_id", category->businessId}}
                               : Json();
    return map;
}

// Each key must keep the name and kind restore() expects, or stored drafts are refused. The
// pending request is stored whole, beside the fields it was made from.
Json StockIntakeDraft::snapshot() const {
    Json map = Json::object();
    map["operation_id"] = json::toStd(operationId);
    map["branch_id"] = stockOptionalInteger(branchId);
    map["supplier_id"] = stockOptionalInteger(supplierId);
    map["account_id"] = stockOptionalInteger(accountId);
    map["date"] = json::toStd(date);
    map["receive_stock"] = receiveStock;
    map["paid"] = json::toStd(paid);
    map["pending"] = pending ? *pending : Json();
    Json rows = Json::array();
    for (const StockIntakeLine &line : lines)
        rows.push_back(line.snapshot());
    map["lines"] = std::move(rows);
    return map;
}

// Reads a stored draft completely or not at all: one key of the wrong kind gives none, so no
// half-read draft is shown or sent.
std::optional<StockIntakeDraft> StockIntakeDraft::restore(const QString &text) {
    const std::optional<Json> decoded = json::parse(text.toUtf8());
    if (!decoded || !decoded->is_object())
        return std::nullopt;
    const Json &map = *decoded;
    StockIntakeDraft draft;
    // The operation id, date and paid text must be present, though they may be empty; the three
    // ids may be absent or null and are then unset.
    if (!stockReadText(map, "operation_id", draft.operationId, true) ||
        !stockReadInteger(map, "branch_id", draft.branchId) ||
        !stockReadInteger(map, "supplier_id", draft.supplierId) ||
        !stockReadInteger(map, "account_id", draft.accountId) ||
        !stockReadText(map, "date", draft.date, true))
        return std::nullopt;
    const Json &receive = json::field(map, "receive_stock");
    if (!receive.is_boolean())
        return std::nullopt;
    draft.receiveStock = receive.get<bool>();
    if (!stockReadText(map, "paid", draft.paid, true))
        return std::nullopt;
    const Json &pending = json::field(map, "pending");
    if (pending.is_object())
        draft.pending = pending;
    else if (!pending.is_null())
        return std::nullopt;
    const Json &lines = json::field(map, "lines");
    if (!lines.is_array())
        return std::nullopt;
    // One unreadable line gives up the draft, since dropping just that line would change the
    // intake unnoticed.
    for (const Json &row : lines) {
        std::optional<StockIntakeLine> line = stockLineOf(row);
        if (!line)
            return std::nullopt;
        draft.lines.append(std::move(*line));
    }
    // A restored draft has at least one line to fill in.
    if (draft.lines.isEmpty())
        draft.lines.append(StockIntakeLine::blank());
    return draft;
}

// Builds the body from the fields as they stand, without checking them. The supplier, date,
// payment, quantities and costs go along only when stock is received; otherwise the body just
// names the items.
Json StockIntakeDraft::request() const {
    Json body = Json::object();
    body["operation_id"] = json::toStd(operationId);
    body["branch_id"] = stockOptionalInteger(branchId);
    body["receive_stock"] = receiveStock;
    if (receiveStock) {
        body["supplier_id"] = stockOptionalInteger(supplierId);
        body["purchase_date"] = json::toStd(date);
        body["amount_paid"] = stock_intake::numberOf(paid);
        // An unset account leaves the key out, whereas an unset supplier or branch is sent as
        // null.
        if (accountId)
            body["financial_account_id"] = *accountId;
    }
    Json items = Json::array();
    for (const StockIntakeLine &line : lines) {
        Json item = Json::object();
        if (line.isNew) {
            item["name"] = json::toStd(line.name.trimmed());
            item["unit"] = json::toStd(line.unit.value_or(QString()));
            // A new item without a category is sent with 0, and an existing line without a chosen
            // item with null.
            item["category_id"] = line.category ? line.category->id : 0;
        } else {
            item["inventory_item_id"] = line.existing ? json::field(*line.existing, "id") : Json();
        }
        if (receiveStock) {
            item["quantity"] = stock_intake::numberOf(line.quantity);
            item["unit_cost"] = stock_intake::numberOf(line.cost);
        }
        items.push_back(std::move(item));
    }
    body["items"] = std::move(items);
    return body;
}

// Adds the lines in whole cents; none when a line has no total or the sum would pass the limit.
std::optional<qint64> StockIntakeDraft::totalCents() const {
    constexpr qint64 most = Money::maxDollars * 100;
    qint64 total = 0;
    for (const StockIntakeLine &line : lines) {
        const std::optional<qint64> cents = stock_intake::lineTotalCents(line.quantity, line.cost);
        // Compared with the room left, so the sum is never formed beyond the limit: at 50 cents
        // below it, a line of 51 ends the count.
        if (!cents || *cents > most - total)
            return std::nullopt;
        total += *cents;
    }
    return total;
}

const QString StockIntakeStore::unconfirmedText =
    QStringLiteral("Jawaabta lama xaqiijin. Dib u tijaabi isla codsiga; alaabta laba jeer lama gelinayo.");

StockIntakeStore::StockIntakeStore(std::shared_ptr<PreferenceStore> store, QString key)
    : store_(std::move(store)), key_(std::move(key)) {}

StockIntakeStore::StockIntakeStore(QString key) : StockIntakeStore(preferenceStore(), std::move(key)) {}

// None means nothing is stored under the key, which differs from an empty stored text.
std::optional<QString> StockIntakeStore::text() const {
    const std::optional<QVariant> value = store_->value(key_);
    if (!value)
        return std::nullopt;
    return value->toString();
}

// Succeeds only when the store takes the text and gives the same text back; send() relies on this
// before anything leaves the device.
bool StockIntakeStore::write(const StockIntakeDraft &draft) {
    const QString text = QString::fromUtf8(json::dump(draft.snapshot()));
    if (!store_->setValue(key_, text))
        return false;
    const std::optional<QVariant> back = store_->value(key_);
    return back && back->toString() == text;
}

bool StockIntakeStore::remove() { return store_->remove(key_); }

QCoro::Task<StockIntakeSendResult> StockIntakeStore::send(StockIntakeDraft draft,
                                                          const AuthProvider *session) {
    QString token = requireSessionToken(session);
    co_return co_await send(std::move(draft), std::move(token));
}

// Delivers the draft's pending request and keeps the stored draft in line with the outcome. The
// result carries the pending request unless the outcome is settled, so the caller can repeat the
// same operation instead of making a new one.
QCoro::Task<StockIntakeSendResult> StockIntakeStore::send(StockIntakeDraft draft, QString token,
                                                          std::chrono::milliseconds timeout) {
    using Kind = StockIntakeSendResult::Kind;
    // The page that asked may close while the answer is awaited: only copies are used after it.
    StockIntakeStore store(store_, key_);
    StockIntakeSendResult result;
    result.pending = draft.pending;
    // Nothing is sent until the draft with its request is stored; if the app stops while waiting,
    // the stored draft still holds the operation to repeat.
    if (!draft.pending || !store.write(draft)) {
        result.message = unconfirmedText;
        co_return result;
    }
    PendingOperation operation = PendingOperation::ofJson(stock_intake::operationPath, *draft.pending);
    operation.timeout = timeout;
    const OperationResult sent = co_await PendingOperations::deliver(std::move(operation), std::move(token));
    switch (sent.outcome) {
    case OperationOutcome::Applied:
        // The service has applied the operation, but while the draft cannot be removed the result
        // still counts as unconfirmed and keeps the request, matching what is stored.
        if (!store.remove()) {
            result.message = unconfirmedText;
            co_return result;
        }
        result.kind = Kind::Confirmed;
        result.pending.reset();
        result.message = json::text(json::field(*sent.reply, "message"));
        if (result.message.isEmpty())
            result.message = QStringLiteral("Alaabta waa la keydiyay.");
        co_return result;
    case OperationOutcome::Rejected:
        result.kind = Kind::Rejected;
        // A refusal settles the operation, so the request is dropped from both the result and the
        // draft; the other fields stay for correction.
        result.pending.reset();
        draft.pending.reset();
        store.write(draft); // a refused write leaves the old draft, whose request is resent unchanged
        break;
    case OperationOutcome::Unconfirmed:
        // Status 0 leaves the stored draft as written before sending and the result's kind at its
        // default. In both cases the request stays pending.
        if (sent.status != 0) {
            // An answer came: a failing status in the service's words, or one that cannot be read.
            store.write(draft);
            result.kind = Kind::Failed;
        }
        break;
    case OperationOutcome::NotSent:
        break;
    }
    const OperationTexts texts{QStringLiteral("Shaqada lama keydin."),
                               QStringLiteral("Jawaabta lama xaqiijin. Ku celi isla codsiga."),
                               unconfirmedText};
    // Reached for each outcome but Applied, which returns with its own message above.
    result.message = operationOutcomeText(sent, texts);
    co_return result;
}
