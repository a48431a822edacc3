// Somali source texts of the money statements (daily statement, profit and loss, account statement,
// withdrawals), with their English; in the order of their keys.
#include "core/texts/text_parts.h"

namespace localization_data {

namespace {
constexpr TextEntry statementEntries[] = {
    {u"Faahfaahinta", u"Details"},
    {u"Sadaqo", u"Charity"},
    // The categories of an account statement's movements, as the service sends them.
    {u"booking", u"Order payment"},
    {u"debt_payment", u"Debt payment"},
    {u"deposit", u"Deposit"},
    {u"expense", u"Expense"},
    {u"fabric_sale", u"Fabric sale"},
    {u"income", u"Income"},
    {u"opening_balance", u"Opening balance"},
    {u"order_payment", u"Order payment"},
    {u"payout", u"Staff payment"},
    {u"salary", u"Salary"},
    {u"sms_purchase", u"SMS purchase"},
    {u"stock_purchase", u"Stock purchase"},
    {u"supplier_payment", u"Supplier payment"},
    {u"transfer_in", u"Transfer in"},
    {u"transfer_out", u"Transfer out"},
    {u"withdrawal", u"Withdrawal"},
    // The categories of a staff payment, sent as the Somali word in both languages.
    {u"Advance", u"Advance"},
    {u"Biil", u"Allowance"},
    {u"Guno", u"Bonus"},
};
constexpr auto statementPacked = packTexts<packedLength(statementEntries)>(statementEntries);
} // namespace

const TextPart statementTexts = partOf(statementPacked);

} // namespace localization_data
