#pragma once

#include "core/json_fwd.h"
#include "core/money.h"

#include <QString>

#include <optional>

// One member of staff as the service describes them (GET "/users", the staff form). Values are
// immutable once read.
struct User {
    qint64 id = 0;
    qint64 businessId = 0;
    std::optional<qint64> branchId;
    QString username; // the sign-in name: the full phone number with its "+"
    QString fullName;
    QString role = QStringLiteral("staff");
    QString status = QStringLiteral("active");
    Money walletBalance; // 0 when not a number or a numeric text
    // The monthly salary in whole cents as the service sent it: 0 when null, absent or not a number;
    // none when the amount is not a whole number of cents (2.675), which the staff form shows as
    // `fixedSalaryText` and refuses rather than rounding it.
    std::optional<Money> fixedSalary = Money();
    QString fixedSalaryText; // the salary's exact decimal text ("1500.00", "2.675"); empty for 0
    std::optional<QString> deletionRequestedAt;

    // Strict: "id" and "business_id" must read as whole numbers from their text forms, and so must
    // "branch_id" when present and not null; "username", "full_name", "role" and "status" must be
    // texts when present, "email" a text or null, and a nested "branch" a valid branch record.
    // Throws ReplyShapeError otherwise.
    static User fromJson(const Json &map);
    // A row of the staff balances made a record for the staff form: "id" read as a whole number,
    // "branch_id" too (0 when absent or null), "business_id" 0 when absent (a null reads 0, a whole
    // number itself, anything else its text form as a whole number, 0 when it is none), then
    // fromJson. Throws ReplyShapeError ("Xogta shaqaalaha sax ma ahan." when the row is no map).
    static User fromStaffRow(const Json &row);
    // The keys in the service's order; "branch_id" and "deletion_requested_at" null when absent.
    Json toJson() const;
};

// What the staff form sends to create or change a member of staff.
struct StaffBody {
    QString fullName; // as typed, not trimmed
    QString username; // the full phone number with its leading "+"
    QString role;
    qint64 branchId = 0;
    QString status = QStringLiteral("active");
    QString fixedSalaryText; // as typed: an amount in whole cents, 0 when empty
    QString password;        // sent only when typed

    // The salary typed: 0 for an empty (or blank) text, none for a text that is no amount of whole
    // cents at or above zero ("1,500", "$300", "abc", "-5", "2.675").
    static std::optional<Money> salaryOf(const QString &text);
    // The body in the service's key order; "fixed_salary" 0 for a salary that salaryOf refuses (the
    // form refuses it before building a body).
    Json toJson() const;
};
