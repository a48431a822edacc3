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
    business.hasSignboard = !json::field(map, "signboard_image").is_null();
    business.rejectionReason = json::text(map, "rejection_reason");
    return business;
}

User User::fromJson(const Json &map) {
    User user;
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
    const Json &branch = json::field(map, "branch_id");
    if (!branch.is_null()) {
        bool ok = false;
        const qint64 id = json::text(branch).trimmed().toLongLong(&ok);
        if (ok)
            user.branchId = id;
    }
    const Json &business = json::field(map, "business");
    if (business.is_object())
        user.business = BusinessInfo::fromJson(business);
    return user;
}
