#pragma once

#include "core/json_fwd.h"

#include <QString>

#include <optional>

// The account roles the service knows. A role text the program does not know reads as `Other`, no role
// (or an empty one) as `None`.
enum class Role { None, Owner, BranchManager, Admin, Tailor, Cutter, Finisher, GlobalCustomer, Other };

Role roleFromText(const QString &text);
// Production workers: the roles "tailor", "cutter" and "finisher".
bool isProductionWorker(Role role);

// The workshop an account belongs to, as the user record carries it under "business".
struct BusinessInfo {
    QString status;
    std::optional<QString> name;
    std::optional<QString> businessName;
    std::optional<QString> ownerName;
    bool hasSignboard = false; // "signboard_image" present and not null
    QString rejectionReason;   // empty when absent

    static BusinessInfo fromJson(const Json &map);
};

// The signed-in user as the service describes it. Texts the pages show in a fallback chain are kept
// optional: a key that is present (even empty) ends the chain.
struct User {
    QString id;       // the record's "id" as text, empty when absent
    QString roleText; // as sent, empty when absent
    Role role = Role::None;
    QString status;
    std::optional<QString> fullName;
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<qint64> branchId; // "branch_id" read from its text as an integer
    std::optional<BusinessInfo> business;

    bool isOwner() const { return role == Role::Owner; }
    bool isCustomer() const { return role == Role::GlobalCustomer; }
    bool isProductionWorker() const { return ::isProductionWorker(role); }

    // Never throws: a user record that is not a map reads as the empty user.
    static User fromJson(const Json &map);
};
