/*
 * Turns the payouts answer into typed rows in the order sent. The total is taken from the summary,
 * not added up from the rows, so it is kept even when the payouts are no list.
 */
#include "data/reports/staff_payouts_report.h"

#include "core/json.h"
#include "core/report_values.h"

namespace {
// An empty text counts as none here, unlike in statementText, which keeps it.
std::optional<QString> payoutText(const Json &row, const char *key) {
    const Json &value = json::field(row, key);
    if (!value.is_string() || value.get<std::string>().empty())
        return std::nullopt;
    return json::toQString(value.get<std::string>());
}
} // namespace

StaffPayoutList StaffPayoutList::fromJson(const Json &answer) {
    StaffPayoutList read;
    read.totalPayouts = Money::ofJson(json::field(json::field(answer, "summary"), "total_payouts"));
    const Json &payouts = json::field(answer, "payouts");
    if (!payouts.is_array())
        return read;
    for (const Json &payout : payouts) {
        StaffPayoutRow row;
        // The size before the append is the zero-based place: the first payout gets 0, the third
        // 2.
        row.position = static_cast<int>(read.rows.size());
        row.description = payoutText(payout, "description");
        row.amount = Money::ofJson(json::field(payout, "amount"));
        row.expenseDay = reportDate(json::field(payout, "expense_date"));
        row.paymentMethod = payoutText(payout, "payment_method");
        row.category = payoutText(payout, "category");
        read.rows.append(row);
    }
    return read;
}
