/*
 * Reads staff users from JSON, writes them back and builds a separate body from the fields of
 * StaffBody. fromJson is strict and throws ReplyShapeError on a wrong shape; fromStaffRow is
 * lenient about ids only, which it repairs in a copy before handing that to fromJson. In
 * StaffBody, salaryOf decides which salary texts count.
 */
#include "data/settings/user.h"

#include "core/json.h"
#include "data/account/branch.h"


namespace {

// A value's text form: a text as it is, anything else as its JSON text.
QString staffTextForm(const Json &value) {
    return value.is_string() ? json::text(value) : json::dumpText(value);
}

qint64 staffWhole(const Json &map, const char *key) {
    bool ok = false;
    // Numbers and texts take the same path through the text form, so 7 and "7" both give 7, while
    // 7.5 and an empty text throw.
    const qint64 number = staffTextForm(json::field(map, key)).toLongLong(&ok);
    if (!json::has(map, key) || !ok)
        throw ReplyShapeError(std::string("User ") + key + " is not a whole number");
    return number;
}

QString staffOptionalString(const Json &map, const char *key, const QString &fallback) {
    const Json &value = json::field(map, key);
    if (value.is_null())
        return fallback;
    if (!value.is_string())
        throw ReplyShapeError(std::string("User ") + key + " is not a text");
    return json::text(value);
}

// A whole number from any value: null 0, a whole number itself, anything else its text form read as
// a whole number, 0 when it is none.
qint64 staffEnsureInt(const Json &value) {
    if (value.is_null())
        return 0;
    if (value.is_number_integer())
        return value.get<qint64>();
    bool ok = false;
    const qint64 number = staffTextForm(value).toLongLong(&ok);
    return ok ? number : 0;
}

} // namespace

User User::fromStaffRow(const Json &row) {
    if (!row.is_object())
        throw ReplyShapeError("Xogta shaqaalaha sax ma ahan.");
    // The copy leaves the caller's row as it is. The ids are written in any case, so a null or
    // unreadable one becomes 0 instead of making fromJson throw; a row without "branch_id"
    // therefore ends with branchId 0, not none.
    Json copy = row;
    copy["id"] = staffEnsureInt(json::field(row, "id"));
    copy["branch_id"] = staffEnsureInt(json::field(row, "branch_id"));
    copy["business_id"] = staffEnsureInt(json::field(row, "business_id"));
    return fromJson(copy);
}

User User::fromJson(const Json &map) {
    if (!map.is_object())
        throw ReplyShapeError("User is not an object");
    User user;
    user.id = staffWhole(map, "id");
    user.businessId = staffWhole(map, "business_id");
    if (json::has(map, "branch_id"))
        user.branchId = staffWhole(map, "branch_id");
    user.username = staffOptionalString(map, "username", QString());
    user.fullName = staffOptionalString(map, "full_name", QString());
    user.role = staffOptionalString(map, "role", QStringLiteral("staff"));
    user.status = staffOptionalString(map, "status", QStringLiteral("active"));
    // The email is checked for its kind and not kept, so toJson does not write it.
    const Json &email = json::field(map, "email");
    if (!email.is_null() && !email.is_string())
        throw ReplyShapeError("User email is not a text");
    const Json &branch = json::field(map, "branch");
    if (!branch.is_null())
        (void)Branch::fromJson(branch); // checked, not kept
    user.walletBalance = Money::ofJson(json::field(map, "wallet_balance"));
    const Json &salary = json::field(map, "fixed_salary");
    // A salary that Money can hold is kept exact together with its text, except that zero leaves
    // fixedSalaryText untouched. An amount Money refuses leaves fixedSalary none and keeps the
    // text as sent. A salary without a decimal text touches neither field.
    if (const std::optional<QString> exact = Money::decimalText(salary)) {
        user.fixedSalary = Money::fromJsonExact(salary);
        if (!user.fixedSalary || !user.fixedSalary->isZero())
            user.fixedSalaryText = user.fixedSalary ? user.fixedSalary->text() : *exact;
        // An amount beyond any salary reads none too, and shows as sent.
    }
    const Json &deletion = json::field(map, "deletion_requested_at");
    if (!deletion.is_null())
        user.deletionRequestedAt = staffTextForm(deletion);
    return user;
}

Json User::toJson() const {
    Json map = Json::object();
    map["id"] = id;
    map["business_id"] = businessId;
    map["branch_id"] = branchId ? Json(*branchId) : Json();
    map["full_name"] = json::toStd(fullName);
    map["username"] = json::toStd(username);
    map["role"] = json::toStd(role);
    map["status"] = json::toStd(status);
    map["wallet_balance"] = walletBalance.toJson();
    // Without an exact amount the kept text is written as a double, which can round it; a text
    // that is no number gives 0.
    if (fixedSalary)
        map["fixed_salary"] = fixedSalary->toJson();
    else
        map["fixed_salary"] = Json(fixedSalaryText.toDouble());
    map["deletion_requested_at"] = deletionRequestedAt ? Json(json::toStd(*deletionRequestedAt)) : Json();
    return map;
}

std::optional<Money> StaffBody::salaryOf(const QString &text) {
    // A blank text is a salary of zero and not a refusal, while "-5" or a text that does not parse
    // gives none.
    if (text.trimmed().isEmpty())
        return Money();
    const std::optional<Money> salary = Money::parseExact(text);
    if (!salary || *salary < Money())
        return std::nullopt;
    return salary;
}

Json StaffBody::toJson() const {
    // A refused text is written as 0, just like a blank one, so a caller who must tell them apart
    // has to ask salaryOf first.
    const std::optional<Money> salary = salaryOf(fixedSalaryText);
    Json body = Json::object();
    body["full_name"] = json::toStd(fullName);
    body["username"] = json::toStd(username);
    body["role"] = json::toStd(role);
    body["branch_id"] = branchId;
    body["status"] = json::toStd(status);
    body["fixed_salary"] = salary.value_or(Money()).toJson();
    // An empty password leaves the key out rather than writing an empty text.
    if (!password.isEmpty())
        body["password"] = json::toStd(password);
    return body;
}
