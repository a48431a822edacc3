/*
 * Reads expense replies into OperationalExpense values, with the nested user and branch maps read
 * by their own fromJson. The strict helpers accept null, which the callers turn into a default or
 * an unset optional, and throw on a wrong type. The amount and the financial account go through
 * textForm instead, so a number and its text form are read alike. An exception from a nested map
 * passes through fromJson and listFromJson, and the list built so far is lost.
 */
#include "data/finance/operational_expense.h"

#include "core/json.h"

#include <string>

namespace {

[[noreturn]] void expenseShapeError(const std::string &what) { throw ReplyShapeError("expense: " + what); }

// An optional JSON integer: none when absent or null.
std::optional<qint64> strictInteger(const Json &map, const char *key) {
    const Json &value = json::field(map, key);
    if (value.is_null())
        return std::nullopt;
    // Stricter than textForm: the text "3" and the float 3.0 both throw here.
    if (!value.is_number_integer())
        expenseShapeError(std::string("\"") + key + "\" is not an integer");
    return value.get<qint64>();
}

// Null gives no value, while an empty text is returned as a present, empty one. A default added
// with value_or therefore replaces a missing text but not "".
std::optional<QString> strictText(const Json &map, const char *key) {
    const Json &value = json::field(map, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        expenseShapeError(std::string("\"") + key + "\" is not a text");
    return json::toQString(value.get<std::string>());
}

// Returns a reference into the reply, not a copy, and lets null through, so callers test
// is_object() before they read it.
const Json &strictMap(const Json &map, const char *key) {
    const Json &value = json::field(map, key);
    if (!value.is_null() && !value.is_object())
        expenseShapeError(std::string("\"") + key + "\" is not a map");
    return value;
}

// The text form of a value as the service's loosely typed fields are read: a text as it is, a number
// as JSON writes it (3, 3.0, 12.5).
std::optional<QString> textForm(const Json &value) {
    if (value.is_string())
        return json::toQString(value.get<std::string>());
    if (value.is_number())
        return QString::fromUtf8(json::dump(value));
    return std::nullopt;
}

} // namespace

ExpenseBranch ExpenseBranch::fromJson(const Json &map) {
    // Called for its check alone: a wrong type throws, and the value is discarded.
    strictInteger(map, "id");
    ExpenseBranch branch;
    branch.name = strictText(map, "name").value_or(QStringLiteral("Laan La Waayay"));
    return branch;
}

ExpenseUser ExpenseUser::fromJson(const Json &map) {
    strictInteger(map, "id");
    ExpenseUser user;
    user.fullName = strictText(map, "full_name").value_or(QStringLiteral("Shaqaale La Waayay"));
    return user;
}

OperationalExpense OperationalExpense::fromJson(const Json &map) {
    if (!map.is_object())
        expenseShapeError("not a map");
    OperationalExpense expense;
    expense.id = strictInteger(map, "id").value_or(0);
    expense.branchId = strictInteger(map, "branch_id").value_or(0);
    // Checked like the ids above, though the expense has no member for it.
    strictInteger(map, "created_by_user_id");
    // Assigned when a text came; otherwise the default from the member's declaration stays.
    if (std::optional<QString> category = strictText(map, "category"))
        expense.category = *category;
    const std::optional<QString> amount = textForm(json::field(map, "amount"));
    // Two failures end in zero: textForm gives nothing for a value such as true, and Money::parse
    // gives nothing for a text such as "abc". Neither throws, unlike the account id below.
    expense.amount = amount ? Money::parse(*amount).value_or(Money()) : Money();
    // Kept optional, so a null description stays distinct from an empty one.
    expense.description = strictText(map, "description");
    expense.expenseDate = strictText(map, "expense_date").value_or(QString());
    if (std::optional<QString> method = strictText(map, "payment_method"))
        expense.paymentMethod = *method;
    expense.createdAt = strictText(map, "created_at").value_or(QString());
    const Json &account = json::field(map, "financial_account_id");
    if (!account.is_null()) {
        const std::optional<QString> text = textForm(account);
        // Stays false when textForm gave nothing, so true or a map is refused by the same test as
        // bad digits. 3 becomes "3" and converts; 3.0 becomes "3.0", which toLongLong rejects, as
        // it does a number too large for qint64.
        bool whole = false;
        const qint64 id = text ? text->toLongLong(&whole) : 0;
        if (!whole)
            expenseShapeError("\"financial_account_id\" is not a whole number");
        expense.financialAccountId = id;
    }
    // strictMap has already thrown on a wrong type, so what fails is_object() here is null, and
    // the optional stays empty.
    if (const Json &user = strictMap(map, "user"); user.is_object())
        expense.user = ExpenseUser::fromJson(user);
    if (const Json &branch = strictMap(map, "branch"); branch.is_object())
        expense.branch = ExpenseBranch::fromJson(branch);
    return expense;
}

QList<OperationalExpense> OperationalExpense::listFromJson(const Json &reply) {
    if (!reply.is_array())
        expenseShapeError("the reply is not a list");
    QList<OperationalExpense> expenses;
    expenses.reserve(static_cast<qsizetype>(reply.size()));
    for (const Json &element : reply)
        expenses.append(fromJson(element));
    return expenses;
}
