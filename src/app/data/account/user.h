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
    std::optional<QString> ownerPhone;  // the sign-in phone of the owner
    std::optional<QString> genderFocus; // "both", "men" or "women": the clothes the workshop sews
    bool hasSignboard = false; // "signboard_image" present and not null
    QString rejectionReason;   // empty when absent

    static BusinessInfo fromJson(const Json &map);
};

// The signed-in user as the service describes it: the one way pages and holders learn who is signed
// in. Texts the pages show in a fallback chain are kept optional: a key that is present (even empty)
// ends the chain.
struct SessionUser {
    QString id;       // the record's "id" as text, empty when absent
    QString roleText; // as sent, empty when absent
    Role role = Role::None;
    QString status;
    std::optional<QString> fullName;
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<qint64> branchId;   // "branch_id" read as an integer, from a number or a numeric text
    std::optional<qint64> businessId; // "business_id" read the same way
    std::optional<BusinessInfo> business;
    // "<business id>_<user id>" as the texts of the two values ("null" for an absent one): the part of
    // the keys under which one account's drafts and pending sends are stored on this machine.
    QString storeKeyPart = QStringLiteral("null_null");
    // The business's name for a receipt: its "business_name", else its "name" (texts only, trimmed);
    // empty when neither is a non-blank text.
    QString receiptBusinessName;
    // The owner asked for the account's deletion: "deletion_requested_at" present and not null.
    bool deletionPending = false;

    // The owner is the role "owner".
    bool isOwner() const { return role == Role::Owner; }
    // The workshop's managers: the owner and the branch managers.
    bool isManager() const { return role == Role::Owner || role == Role::BranchManager; }
    bool isCustomer() const { return role == Role::GlobalCustomer; }
    bool isProductionWorker() const { return ::isProductionWorker(role); }
    // The branch a request is made for: the chosen one for the owner, the user's own for every other
    // role.
    std::optional<qint64> branchFor(std::optional<qint64> selected) const {
        return isOwner() ? selected : branchId;
    }

    // Never throws: a user record that is not a map reads as the empty user.
    static SessionUser fromJson(const Json &map);
};
