/*
 * Picks the business name for a receipt by trying the stored receipt's own fields first and
 * falling back to the signed-in user.
 */
#include "data/receipts/receipt_business_name.h"

#include "core/json.h"

#include <utility>

namespace {

// The trimmed text under `key` of `map`, empty when it is no text or blank.
QString receiptNameCandidate(const Json &map, const char *key) {
    const Json &value = json::field(map, key);
    // The type is checked first because get<std::string>() throws on a value that is not a text.
    return value.is_string() ? json::toQString(value.get<std::string>()).trimmed() : QString();
}

} // namespace

QString receiptBusinessName(const SessionUser &user, const Json &receipt) {
    const Json &receiptBusiness = json::field(receipt, "business");
    // The order is the priority: the first usable name wins. Pointers spare copying the JSON maps.
    const std::pair<const Json *, const char *> candidates[] = {
        {&receipt, "receipt_business_name"},
        {&receiptBusiness, "business_name"},
        {&receiptBusiness, "name"},
    };
    for (const auto &[map, key] : candidates) {
        const QString name = receiptNameCandidate(*map, key);
        if (!name.isEmpty())
            return name;
    }
    return receiptBusinessName(user);
}

QString receiptBusinessName(const SessionUser &user) {
    // Tested only for being empty; unlike the receipt's names it is not trimmed here.
    if (!user.receiptBusinessName.isEmpty())
        return user.receiptBusinessName;
    return QStringLiteral("Quorvane");
}
