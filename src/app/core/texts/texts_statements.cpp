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
    {u"deposit", u"Deposit"},
    {u"expense", u"Expense"},
    {u"fabric_sale", u"Fabric sale"},
    {u"opening_balance", u"Opening balance"},
    {u"salary", u"Salary"},
    {u"stock_purchase", u"Stock purchase"},
    {u"supplier_payment", u"Supplier payment"},
    {u"transfer_in", u"Transfer in"},
    {u"transfer_out", u"Transfer out"},
    {u"withdrawal", u"Withdrawal"},
};
constexpr auto statementPacked = packTexts<packedLength(statementEntries)>(statementEntries);
} // namespace

const TextPart statementTexts = partOf(statementPacked);

} // namespace localization_data
