/*
 * Turns decoded JSON replies into FinancialAccount values and refuses a reply whose shape breaks
 * the rules. Checks run field by field, and a failed one leaves fromJson by exception, so a caller
 * gets a complete account or none. listFromJson passes its elements through fromJson in the
 * reply's order.
 */
#include "data/finance/financial_account.h"

#include "core/json.h"

namespace {

// Marked noreturn because the checks have no else branch: the code after a failed one, such as the
// read of *amount, relies on this call not coming back.
[[noreturn]] void financialAccountShapeError(const char *what) {
    throw ReplyShapeError(std::string("financial account: ") + what);
}

} // namespace

FinancialAccount FinancialAccount::fromJson(const Json &map) {
    if (!map.is_object())
        financialAccountShapeError("not a map");
    FinancialAccount account;
    const Json &id = json::field(map, "id");
    if (!id.is_number_integer())
        financialAccountShapeError("\"id\" is not an integer");
    account.id = id.get<qint64>();
    const Json &business = json::field(map, "business_id");
    // Checked but not stored. A float is refused even when whole, so 3 passes and 3.0 throws.
    if (business.is_null() || !json::optInteger(business) || business.is_number_float())
        financialAccountShapeError("\"business_id\" is not an integer");
    const Json &branch = json::field(map, "branch_id");
    if (!branch.is_null()) {
        const std::optional<qint64> branchId = json::optInteger(branch);
        if (!branchId || branch.is_number_float() || branch.is_boolean())
            financialAccountShapeError("\"branch_id\" is not an integer");
        account.branchId = branchId;
    }
    const Json &name = json::field(map, "account_name");
    const Json &type = json::field(map, "account_type");
    if (!name.is_string() || !type.is_string())
        financialAccountShapeError("the name or the type is not a text");
    account.accountName = json::toQString(name.get<std::string>());
    account.accountType = json::toQString(type.get<std::string>());
    const Json &number = json::field(map, "account_number");
    // Optional and lenient: a value that is not a text leaves accountNumber unset instead of
    // failing the account.
    if (number.is_string())
        account.accountNumber = json::toQString(number.get<std::string>());
    const Json &balance = json::field(map, "current_balance");
    const std::optional<Money> amount = Money::fromJson(balance);
    // A balance that can't be read fails the account, so it is not mistaken for a real zero.
    if (!amount)
        financialAccountShapeError("\"current_balance\" is not a number");
    account.currentBalance = *amount;
    const Json &active = json::field(map, "is_active");
    // The type tests come first because get<bool>() throws on a value that is no boolean. 1.0 also
    // equals 1 and gives true; the text "1", 2 or a missing field gives false.
    account.isActive = (active.is_boolean() && active.get<bool>()) || (active.is_number() && active == 1);
    return account;
}

QList<FinancialAccount> FinancialAccount::listFromJson(const Json &reply) {
    if (!reply.is_array())
        throw ReplyShapeError("financial accounts: the reply is not a list");
    QList<FinancialAccount> accounts;
    for (const Json &element : reply)
        accounts.append(fromJson(element));
    return accounts;
}
