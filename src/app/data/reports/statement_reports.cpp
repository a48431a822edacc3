/*
 * Builds the daily, account and withdrawal statements from the service's JSON. Each fromJson
 * starts from an empty result and fills in what it can read, using the small readers above it for
 * amounts, texts and counts, so a missing part leaves its default instead of failing the whole
 * read. Totals are copied from the answer and never computed from the lines.
 */
#include "data/reports/statement_reports.h"

#include "core/json.h"
#include "core/report_values.h"

namespace {

// An amount as the reports read one: a number or numeric text, else 0.
Money statementMoney(const Json &value) { return Money::of(reportNumber(value)); }

// Only a JSON text counts.
std::optional<QString> statementText(const Json &value) {
    if (value.is_string())
        return json::toQString(value.get_ref<const std::string &>());
    return std::nullopt;
}

// A count as sent ("12" or 12), "0" when it is neither.
QString statementCount(const Json &value) {
    // Whole numbers are handled first so that they keep all their digits: 1234567 gives "1234567",
    // while the double form below holds six significant digits and would give "1.23457e+06".
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_number())
        return QString::number(value.get<double>());
    if (value.is_string())
        return json::toQString(value.get_ref<const std::string &>());
    return QStringLiteral("0");
}

// Each entry of the list gives one line, in the order sent: an entry without a method, category or
// total becomes two empty optionals and a zero amount rather than being dropped.
QList<DailyPaymentLine> dailyPaymentLines(const Json &entries) {
    QList<DailyPaymentLine> lines;
    if (!entries.is_array())
        return lines;
    for (const Json &entry : entries)
        lines.append({statementText(json::field(entry, "payment_method")),
                      statementText(json::field(entry, "category")),
                      statementMoney(json::field(entry, "total"))});
    return lines;
}

DailyOrderCount dailyOrderCount(const Json &entry) {
    DailyOrderCount read;
    // Read before the type is checked, so an entry without a usable type still carries its count,
    // with kind left at unknown.
    read.count = statementCount(json::field(entry, "count"));
    const std::optional<QString> type = statementText(json::field(entry, "order_type"));
    if (!type)
        return read;
    // The text is stored before it is lowered for the comparison: "Sadaqo" gives kind charity
    // while orderType stays "Sadaqo". An empty text is still a text and ends as other.
    read.orderType = *type;
    const QString lower = type->toLower();
    if (lower == QStringLiteral("customer"))
        read.kind = DailyOrderCount::Kind::customer;
    else if (lower == QStringLiteral("staff"))
        read.kind = DailyOrderCount::Kind::staff;
    else if (lower == QStringLiteral("charity") || lower == QStringLiteral("sadaqo"))
        read.kind = DailyOrderCount::Kind::charity;
    else
        read.kind = DailyOrderCount::Kind::other;
    return read;
}

} // namespace

DailyStatement DailyStatement::fromJson(const Json &answer) {
    DailyStatement read;
    const Json &summary = json::field(answer, "summary");
    if (summary.is_object()) {
        const auto money = [&summary](const char *key) { return statementMoney(json::field(summary, key)); };
        // The totals are gathered in a local and assigned at the end, so the summary is either
        // none or fully filled. An empty object counts as present: its amounts are 0 and
        // totalOrders is "0".
        DailySummary totals;
        totals.totalIncome = money("total_income");
        totals.totalExpenseAll = money("total_expense_all");
        totals.netProfit = money("net_profit");
        totals.netCashFlow = money("net_cash_flow");
        totals.totalOpExpense = money("total_op_expense");
        totals.totalStockCost = money("total_stock_cost");
        totals.totalSalary = money("total_salary");
        totals.totalDeposits = money("total_deposits");
        totals.totalWithdrawals = money("total_withdrawals");
        totals.totalOrders = statementCount(json::field(summary, "total_orders"));
        read.summary = totals;
    }
    const Json &breakdown = json::field(answer, "orders_breakdown");
    if (breakdown.is_array())
        for (const Json &entry : breakdown)
            read.ordersBreakdown.append(dailyOrderCount(entry));

    const Json &income = json::field(answer, "detailed_income");
    if (income.is_object())
        read.income = DailyIncome{statementMoney(json::field(income, "new_order_sales")),
                                  statementMoney(json::field(income, "fabric_sales")),
                                  statementMoney(json::field(income, "debt_recovery")),
                                  dailyPaymentLines(json::field(income, "by_method"))};

    const Json &detailedOutflow = json::field(answer, "detailed_outflow");
    // Only null turns to "detailed_expense". A "detailed_outflow" of another kind, such as a list,
    // is still chosen, fails the object check below and leaves outflow none even if
    // "detailed_expense" is an object.
    const Json &outflow =
        detailedOutflow.is_null() ? json::field(answer, "detailed_expense") : detailedOutflow;
    if (outflow.is_object())
        read.outflow = DailyOutflow{dailyPaymentLines(json::field(outflow, "operational_expenses")),
                                    dailyPaymentLines(json::field(outflow, "stock_by_account")),
                                    dailyPaymentLines(json::field(outflow, "salaries_by_account"))};
    return read;
}

AccountStatement AccountStatement::fromJson(const Json &answer) {
    AccountStatement read;
    const Json &summary = json::field(answer, "summary");
    read.totalIn = statementMoney(json::field(summary, "total_in"));
    read.totalOut = statementMoney(json::field(summary, "total_out"));
    read.currentBalance = statementMoney(json::field(answer, "current_balance"));
    const Json &transactions = json::field(answer, "transactions");
    if (!transactions.is_array())
        return read;
    read.movements.reserve(static_cast<qsizetype>(transactions.size()));
    for (const Json &row : transactions) {
        AccountMovement movement;
        movement.category = statementText(json::field(row, "category"));
        // The comparison is exact, unlike that of the order types: "Income", another text or a
        // missing type all give false.
        movement.income = statementText(json::field(row, "type")) == QStringLiteral("income");
        movement.amount = statementMoney(json::field(row, "amount"));
        movement.date = statementText(json::field(row, "date"));
        movement.description = statementText(json::field(row, "description"));
        read.movements.append(std::move(movement));
    }
    return read;
}

WithdrawalList WithdrawalList::fromJson(const Json &answer) {
    WithdrawalList read;
    read.totalWithdrawn = statementMoney(json::field(answer, "total_withdrawn"));
    const Json &data = json::field(answer, "data");
    if (!data.is_array())
        return read;
    read.withdrawals.reserve(static_cast<qsizetype>(data.size()));
    // The account name comes from a nested object. The day goes through reportDate, whereas an
    // account movement keeps its date text as sent.
    for (const Json &row : data)
        read.withdrawals.append({statementText(json::field(row, "note")),
                                 statementMoney(json::field(row, "amount")),
                                 reportDate(json::field(row, "withdrawal_date")),
                                 statementText(json::field(json::field(row, "account"), "account_name"))});
    return read;
}
