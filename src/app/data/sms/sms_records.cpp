/*
 * Turns the service's decoded JSON answers into SMS records. readSmsList finds the array in an
 * answer and passes each entry to the record's fromJson, which checks "id" first and then fills
 * its fields through the small text and number helpers, with a fallback for what is absent. A
 * ReplyShapeError thrown at any of these steps leaves readSmsList too, so a caller gets the whole
 * list or none of it.
 */
#include "data/sms/sms_records.h"

#include "core/json.h"


namespace {

// The text form of a value; none for null or a missing key.
std::optional<QString> textForm(const Json &value) {
    if (value.is_null())
        return std::nullopt;
    return json::shownText(value);
}

QString textFormOr(const Json &map, const char *key, const QString &fallback) {
    return textForm(json::field(map, key)).value_or(fallback);
}

// The text form read as a whole number: "500" gives 500, "500.0" and "12abc" give 0.
qint64 wholeCount(const Json &value) {
    // A null value becomes an empty text, which does not parse, so it ends as 0 like a number too
    // large for qint64. Spaces around the digits are trimmed: " 500 " gives 500.
    bool ok = false;
    const qint64 count = textForm(value).value_or(QString()).trimmed().toLongLong(&ok);
    return ok ? count : 0;
}

void requireIntegerId(const Json &map, const char *record) {
    if (!map.is_object())
        throw ReplyShapeError(std::string(record) + ": not a map");
    // An id sent as the text "7" or as 7.0 fails here too; only a JSON integer passes.
    if (!json::field(map, "id").is_number_integer())
        throw ReplyShapeError(std::string(record) + ": \"id\" is not an integer");
}

} // namespace

SmsPackage SmsPackage::fromJson(const Json &map) {
    requireIntegerId(map, "SMS package");
    SmsPackage package;
    package.id = json::integer(map, "id");
    package.name = textFormOr(map, "name", QStringLiteral("Xirmo"));
    package.smsCount = wholeCount(json::field(map, "sms_count"));
    package.price = Money::ofJson(json::field(map, "price"));
    return package;
}

SmsPurchaseHistory SmsPurchaseHistory::fromJson(const Json &map) {
    requireIntegerId(map, "SMS purchase");
    const Json &package = json::field(map, "package");
    if (!package.is_null() && !package.is_object())
        throw ReplyShapeError("SMS purchase: \"package\" is not a map");
    SmsPurchaseHistory purchase;
    purchase.amount = textFormOr(map, "amount", QStringLiteral("0.00"));
    purchase.taxAmount = textFormOr(map, "tax_amount", QStringLiteral("0.00"));
    purchase.status = textFormOr(map, "status", QStringLiteral("pending"));
    purchase.transactionId = textFormOr(map, "transaction_id", QString());
    purchase.createdAt = textFormOr(map, "created_at", QString());
    // A null package passes the check above, so both lookups from here end in their fallbacks:
    // "Unknown" and 0.
    purchase.packageName = textFormOr(package, "name", QStringLiteral("Unknown"));
    purchase.smsCount = wholeCount(json::field(package, "sms_count"));
    return purchase;
}

SenderName SenderName::fromJson(const Json &map) {
    requireIntegerId(map, "sender name");
    SenderName sender;
    sender.senderName = textFormOr(map, "sender_name", QString());
    sender.status = textFormOr(map, "status", QStringLiteral("pending"));
    sender.rejectionReason = textForm(json::field(map, "rejected_reason"));
    // Only null or a missing key leads to the second spelling; an empty "rejected_reason" counts
    // as present and is kept.
    if (!sender.rejectionReason)
        sender.rejectionReason = textForm(json::field(map, "rejection_reason"));
    return sender;
}

template <typename Record>
QList<Record> readSmsList(const Json &answer) {
    // {"data": null} selects the null, which is no array, and so gives an empty list.
    const Json &rows = answer.is_object() && answer.contains("data") ? answer.at("data") : answer;
    QList<Record> records;
    if (!rows.is_array())
        return records;
    for (const Json &row : rows) {
        if (!row.is_object())
            throw ReplyShapeError("SMS list: an entry is not a map");
        records.append(Record::fromJson(row));
    }
    return records;
}

// The template's body is in this file alone, so each record type needs its instantiation here and
// the matching extern line in the header.
template QList<SmsPackage> readSmsList<SmsPackage>(const Json &answer);
template QList<SmsPurchaseHistory> readSmsList<SmsPurchaseHistory>(const Json &answer);
template QList<SenderName> readSmsList<SenderName>(const Json &answer);

SmsSendOutcome SmsSendOutcome::of(const Json &answer) {
    SmsSendOutcome outcome;
    // Compares type and value: the text "true" or the number 1 is no success.
    outcome.success = json::field(answer, "success") == Json(true);
    outcome.message = textForm(json::field(answer, "message"));
    return outcome;
}
