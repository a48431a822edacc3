/*
 * Turns the service's user record into a SessionUser, and the workshop record nested in it into a
 * BusinessInfo. Reading is lenient: a record that is no map gives the default user, an unknown
 * role text becomes Other, and an id that is no integer text becomes absent. The role text and the
 * storage key are built from the values as sent, so they do not depend on whether those could be
 * parsed.
 */
#include "data/account/user.h"

#include "core/json.h"

Role roleFromText(const QString &text) {
    static const QList<QPair<QString, Role>> roles = {
        {QStringLiteral("owner"), Role::Owner},
        {QStringLiteral("branch_manager"), Role::BranchManager},
        {QStringLiteral("admin"), Role::Admin},
        {QStringLiteral("tailor"), Role::Tailor},
        {QStringLiteral("cutter"), Role::Cutter},
        {QStringLiteral("finisher"), Role::Finisher},
        {QStringLiteral("global_customer"), Role::GlobalCustomer}};
    if (text.isEmpty())
        return Role::None;
    // The match is exact, case and spaces included: "Owner" reads as Other, not as Owner.
    for (const auto &[name, role] : roles)
        if (name == text)
            return role;
    return Role::Other;
}

bool isProductionWorker(Role role) {
    return role == Role::Tailor || role == Role::Cutter || role == Role::Finisher;
}

BusinessInfo BusinessInfo::fromJson(const Json &map) {
    BusinessInfo business;
    business.status = json::text(map, "status");
    business.name = json::optText(json::field(map, "name"));
    business.businessName = json::optText(json::field(map, "business_name"));
    business.ownerName = json::optText(json::field(map, "owner_name"));
    business.ownerPhone = json::optText(json::field(map, "owner_phone"));
    business.genderFocus = json::optText(json::field(map, "gender_focus"));
    // Only null is tested, so an empty text here still counts as a signboard.
    business.hasSignboard = !json::field(map, "signboard_image").is_null();
    business.rejectionReason = json::text(map, "rejection_reason");
    return business;
}

namespace {

// An id given as a number or as a numeric text, read from its text as an integer.
std::optional<qint64> idFromText(const Json &value) {
    if (value.is_null())
        return std::nullopt;
    bool ok = false;
    // " 12 " gives 12, while "12.5" or a blank text leaves ok false and the id absent, never 0.
    const qint64 id = json::text(value).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// The text of an id in a storage key: "null" when absent.
QString keyPart(const Json &value) { return value.is_null() ? QStringLiteral("null") : json::text(value); }

// The trimmed text under `key` of `map`, empty when it is no text or blank.
QString nameCandidate(const Json &map, const char *key) {
    const Json &value = json::field(map, key);
    // A number is not turned into text here: a name sent as 5 gives an empty candidate.
    return value.is_string() ? json::toQString(value.get<std::string>()).trimmed() : QString();
}

} // namespace

SessionUser SessionUser::fromJson(const Json &map) {
    SessionUser user;
    if (!map.is_object())
        return user;
    user.id = json::text(map, "id");
    user.roleText = json::text(map, "role");
    user.role = roleFromText(user.roleText);
    user.status = json::text(map, "status");
    user.fullName = json::optText(json::field(map, "full_name"));
    user.name = json::optText(json::field(map, "name"));
    user.email = json::optText(json::field(map, "email"));
    user.phone = json::optText(json::field(map, "phone"));
    user.branchId = idFromText(json::field(map, "branch_id"));
    user.businessId = idFromText(json::field(map, "business_id"));
    user.deletionPending = !json::field(map, "deletion_requested_at").is_null();
    // Built from the raw fields, since user.id is empty for an absent id where the key needs
    // "null". Business 7 and user 12 give "7_12"; without a business it is "null_12". Another
    // format would no longer find what is already stored under the old keys.
    user.storeKeyPart = keyPart(json::field(map, "business_id")) + u'_' + keyPart(json::field(map, "id"));
    const Json &business = json::field(map, "business");
    if (business.is_object())
        user.business = BusinessInfo::fromJson(business);
    // Each round overwrites the last result: a blank "business_name" gives way to "name", and two
    // blank ones leave it empty.
    for (const char *key : {"business_name", "name"}) {
        user.receiptBusinessName = nameCandidate(business, key);
        if (!user.receiptBusinessName.isEmpty())
            break;
    }
    return user;
}
