/*
 * Reads account replies into plain values for the forms, without requests or stored state.
 * AccountErrors.fromJson flattens an error map into a list of entries, and the lookups scan that
 * list in order, so "first" means first in the map's iteration order.
 */
#include "data/account/profile_completion.h"

#include "core/json.h"

#include <algorithm>

ProfileCheck ProfileCheck::fromReply(const Json &reply) {
    return {json::boolean(reply, "auto_verified", false), json::text(reply, "message")};
}

std::optional<BusinessProfileDraft> BusinessProfileDraft::fromUser(const Json &user) {
    const Json &business = json::field(user, "business");
    if (!business.is_object())
        return std::nullopt;
    BusinessProfileDraft draft;
    const Json &businessName = json::field(business, "business_name");
    // The type test keeps a name that is null or a number as none, where "gender_focus" below is
    // converted without one.
    if (businessName.is_string())
        draft.businessName = json::text(businessName);
    const Json &ownerName = json::field(business, "owner_name");
    if (ownerName.is_string())
        draft.ownerName = json::text(ownerName);
    draft.genderFocus = json::text(json::field(business, "gender_focus"));
    return draft;
}

// None stands for both a missing entry and a null one; contains() tells them apart.
std::optional<QString> AccountErrors::message(const QString &key) const {
    for (const Entry &entry : entries)
        if (entry.key == key)
            return entry.null ? std::nullopt : std::optional<QString>(entry.message);
    return std::nullopt;
}

bool AccountErrors::contains(const QString &key) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&key](const Entry &entry) { return entry.key == key; });
}

// With {"attempts_left": 2, "phone": ["Taken"]} this gives "Taken", while first() gives "2".
QString AccountErrors::firstFieldMessage() const {
    for (const Entry &entry : entries)
        if (!isLockoutData(entry.key) && !entry.message.isEmpty())
            return entry.message;
    return {};
}

bool AccountErrors::isLockoutData(const QString &key) {
    // The prefix test covers the minutes and the hours key alike, and any further key that starts
    // the same way.
    return key == u"attempts_left" || key.startsWith(u"retry_after");
}

std::optional<QString> AccountErrors::first() const {
    if (entries.isEmpty())
        return std::nullopt;
    // Ignores the null mark, so a null first entry gives an empty text here, where message() gives
    // none.
    return entries.first().message;
}

AccountErrors AccountErrors::fromJson(const std::optional<Json> &errors) {
    AccountErrors read;
    if (!errors || !errors->is_object())
        return read;
    for (auto it = errors->begin(); it != errors->end(); ++it) {
        const Json &value = it.value();
        Entry entry;
        entry.key = json::toQString(it.key());
        // ["Too short", "No digit"] gives "Too short". The empty test guards at(0), which throws
        // on an empty list.
        entry.message = value.is_array() && !value.empty() ? json::text(value.at(0)) : json::text(value);
        // Recorded separately, because the message alone can't tell a null from an empty text.
        entry.null = value.is_null();
        read.entries.append(std::move(entry));
    }
    return read;
}
