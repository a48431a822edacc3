#pragma once

#include "core/json_fwd.h"
#include "core/money.h"

#include <QList>
#include <QString>

#include <optional>

// The SMS centre's records as the service sends them, read strictly where a record must be named (its
// "id") and leniently elsewhere. The "text form" of a value is its JSON writing (500, 12.5, 500.0) for a
// number and the text itself for a text; a reader that fails throws ReplyShapeError.

// One SMS bundle on sale.
struct SmsPackage {
    qint64 id = 0;
    QString name; // "Xirmo" when absent or null
    qint64 smsCount = 0;
    Money price;

    // "id" must be a JSON integer; "sms_count" is the text form read as a whole number (500 and "500"
    // give 500; 500.0, "500.0" and "abc" give 0); "price" a number or numeric text read
    // in whole cents (0 when it is no amount).
    static SmsPackage fromJson(const Json &map);
    bool operator==(const SmsPackage &other) const = default;
};

// One bundle the business bought.
struct SmsPurchaseHistory {
    QString amount;        // as sent, "0.00" when absent or null
    QString taxAmount;     // as sent, "0.00"
    QString status;        // "pending"
    QString transactionId; // empty when none
    QString createdAt;     // the service's date-time text
    QString packageName;   // "Unknown" without a package or its name
    qint64 smsCount = 0;   // read as SmsPackage::smsCount; 0 without a package

    // "id" must be a JSON integer (it is not kept) and "package" a map, null or absent.
    static SmsPurchaseHistory fromJson(const Json &map);
    bool operator==(const SmsPurchaseHistory &other) const = default;
};

// One sender name (sender ID) the business asked for.
struct SenderName {
    QString senderName;
    QString status; // "pending", "approved" or "rejected" as sent; "pending" when absent or null
    std::optional<QString> rejectionReason; // "rejected_reason", else "rejection_reason"

    // "id" must be a JSON integer (it is not kept).
    static SenderName fromJson(const Json &map);
    bool operator==(const SenderName &other) const = default;

    QString statusKey() const { return status.toLower(); }
    bool isApproved() const { return statusKey() == u"approved"; }
    bool isPending() const { return statusKey() == u"pending"; }
    bool isRejected() const { return statusKey() == u"rejected"; }
};

// What a bulk send or a debt reminders run came back with: a success exactly when the answer map's
// "success" is the JSON value true; `message` the text form of its "message", none when absent or null.
struct SmsSendOutcome {
    bool success = false;
    std::optional<QString> message;

    static SmsSendOutcome of(const Json &answer);
};

// The records of a list answer: the answer itself, or the value under its "data" when it is a map
// holding that key (even a null). A list is read whole: an entry that is not a map or a record that
// cannot be read fails the whole read (ReplyShapeError). Anything else gives no records.
template <typename Record>
QList<Record> readSmsList(const Json &answer);

extern template QList<SmsPackage> readSmsList<SmsPackage>(const Json &answer);
extern template QList<SmsPurchaseHistory> readSmsList<SmsPurchaseHistory>(const Json &answer);
extern template QList<SenderName> readSmsList<SenderName>(const Json &answer);
