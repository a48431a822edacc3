// The statement reports read into their records: amounts from numbers and numeric texts to the cent
// (0 for null, absent, words and absurd figures), texts only from JSON texts, counts as sent, absent
// or malformed lists empty, absent sections none, and the daily statement's outflow taken from
// "detailed_expense" only when "detailed_outflow" is absent or null.
#include "core/json_value.h"
#include "data/reports/report_rows.h"
#include "data/reports/statement_reports.h"
#include "test_main.h"

#include <QTest>

#include <optional>
#include <utility>
#include <vector>

namespace {

Json statementJson(const char *text) { return Json::parse(text); }

Money cents(qint64 value) { return Money::fromCents(value); }

// One row of a statement table: an answer as JSON text and the record it must become. Expected
// records are compared as whole values, so a field that a row leaves out is still checked against
// its default.
template <typename Record>
struct StatementCase {
    // Both pointers are borrowed. The tables fill them with string literals, which outlive the
    // rows, and the name is what a failed comparison prints.
    const char *name;
    const char *answer; // JSON text
    Record expected;
};

// Reads the answers in table order and compares by the record's own equality. QVERIFY2 returns
// from this helper at the first mismatch, so the cases after it are not run, and the failure names
// the case but not the field that differed.
template <typename Record>
void checkStatementCases(const std::vector<StatementCase<Record>> &cases) {
    for (const StatementCase<Record> &entry : cases) {
        const Record read = Record::fromJson(statementJson(entry.answer));
        QVERIFY2(read == entry.expected, entry.name);
    }
}

// Builds a summary whose other totals keep their defaults, for the cases that look at income and
// order count alone. The count is text rather than a number, so it can be compared exactly as it
// was sent.
DailySummary dailyTotals(Money income, QString orders) {
    DailySummary totals;
    totals.totalIncome = income;
    totals.totalOrders = std::move(orders);
    return totals;
}

} // namespace

class TestStatementRecords : public QObject {
    Q_OBJECT
private slots:
    void dailyStatement() {
        using Kind = DailyOrderCount::Kind;
        // The expected side of the case that sends all the totals. Amounts are in cents: the text
        // "1500" becomes 150000, the number -7.25 becomes -725 and "0.1" becomes 10. The null
        // withdrawals total becomes 0, and the order count 2.5 stays as written.
        DailySummary everyTotal;
        everyTotal.totalIncome = cents(150000);
        everyTotal.totalExpenseAll = cents(-725);
        everyTotal.netProfit = cents(10);
        everyTotal.netCashFlow = cents(1250);
        everyTotal.totalOpExpense = cents(100);
        everyTotal.totalStockCost = cents(200);
        everyTotal.totalSalary = cents(300);
        everyTotal.totalDeposits = cents(770);
        everyTotal.totalWithdrawals = cents(0);
        everyTotal.totalOrders = QStringLiteral("2.5");

        // A section that is absent or of the wrong kind keeps its default, while an empty summary
        // object still makes a summary with "0" orders. List rows are kept even when unreadable:
        // the bare "x" among the orders becomes an unknown kind with count "0". SADAQO counts as
        // charity. The method total "5.555" rounds to 556 cents. The outflow is chosen by
        // presence, not shape: the 9 in detailed_expense is ignored beside an outflow object and
        // taken when the outflow is null, but the text "x" still blocks the fallback and leaves no
        // outflow.
        const std::vector<StatementCase<DailyStatement>> cases{
            {"nothing", "{}", DailyStatement{}},
            {"no object", "[1, 2]", DailyStatement{}},
            {"summary no object", R"({"summary": "x"})", DailyStatement{}},
            {"empty summary", R"({"summary": {}})", DailyStatement{dailyTotals(Money(), "0"), {}, {}, {}}},
            {"every total, texts and numbers",
             R"({"summary": {"total_income": "1500", "total_expense_all": -7.25, "net_profit": "0.1",
                 "net_cash_flow": 12.5, "total_op_expense": "1", "total_stock_cost": 2,
                 "total_salary": "3.00", "total_deposits": 7.7, "total_withdrawals": null,
                 "total_orders": 2.5}})",
             DailyStatement{everyTotal, {}, {}, {}}},
            {"refused amounts and counts", R"({"summary": {"total_income": "12,5", "total_orders": "12"}})",
             DailyStatement{dailyTotals(Money(), "12"), {}, {}, {}}},
            {"absurd amount", R"({"summary": {"total_income": 1e300, "total_orders": 7}})",
             DailyStatement{dailyTotals(Money(), "7"), {}, {}, {}}},
            {"orders by kind",
             R"({"orders_breakdown": [{"order_type": "Customer", "count": 3}, {"order_type": "staff", "count": "2"},
                 {"order_type": "SADAQO"}, {"order_type": "charity", "count": 1},
                 {"order_type": "walk-in", "count": 4}, {"order_type": 5, "count": 6}, "x"]})",
             DailyStatement{{},
                            {{Kind::customer, "Customer", "3"},
                             {Kind::staff, "staff", "2"},
                             {Kind::charity, "SADAQO", "0"},
                             {Kind::charity, "charity", "1"},
                             {Kind::other, "walk-in", "4"},
                             {Kind::unknown, "", "6"},
                             {Kind::unknown, "", "0"}},
                            {},
                            {}}},
            {"breakdown no list", R"({"orders_breakdown": {"order_type": "staff"}})", DailyStatement{}},
            {"income with methods",
             R"({"detailed_income": {"new_order_sales": "10.10", "fabric_sales": 6.6, "debt_recovery": null,
                 "by_method": [{"payment_method": "EVC", "category": "Orders", "total": "5.555"},
                               {"payment_method": null, "total": 1}, {"category": 3}]}})",
             DailyStatement{{},
                            {},
                            DailyIncome{cents(1010),
                                        cents(660),
                                        Money(),
                                        {{QStringLiteral("EVC"), QStringLiteral("Orders"), cents(556)},
                                         {std::nullopt, std::nullopt, cents(100)},
                                         {std::nullopt, std::nullopt, Money()}}},
                            {}}},
            {"income no object", R"({"detailed_income": []})", DailyStatement{}},
            {"outflow",
             R"({"detailed_outflow": {"operational_expenses": [{"payment_method": "Cash", "total": 2}],
                 "stock_by_account": "x", "salaries_by_account": [{"total": "3"}]},
                 "detailed_expense": {"operational_expenses": [{"total": 9}]}})",
             DailyStatement{{},
                            {},
                            {},
                            DailyOutflow{{{QStringLiteral("Cash"), std::nullopt, cents(200)}},
                                         {},
                                         {{std::nullopt, std::nullopt, cents(300)}}}}},
            {"expense in place of a null outflow",
             R"({"detailed_outflow": null, "detailed_expense": {"operational_expenses": [{"total": 9}]}})",
             DailyStatement{{}, {}, {}, DailyOutflow{{{std::nullopt, std::nullopt, cents(900)}}, {}, {}}}},
            {"outflow of the wrong kind hides the expense",
             R"({"detailed_outflow": "x", "detailed_expense": {}})", DailyStatement{}},
        };
        checkStatementCases(cases);
    }

    void accountStatement() {
        // Totals that are no amount, such as "abc" and true, become 0. The income flag needs the
        // exact text "income", so "INCOME" reads as not income. An entry that is no object, like
        // the bare 5, still gives a row with a zero amount and no texts. An empty description
        // stays an empty text, distinct from a missing one, which is none.
        const std::vector<StatementCase<AccountStatement>> cases{
            {"nothing", "{}", AccountStatement{}},
            {"no object", "[]", AccountStatement{}},
            {"totals", R"({"summary": {"total_in": "1.10", "total_out": 6.6}, "current_balance": "-0.5"})",
             AccountStatement{cents(110), cents(660), cents(-50), {}}},
            {"refused totals",
             R"({"summary": {"total_in": "abc", "total_out": true}, "current_balance": null})",
             AccountStatement{}},
            {"transactions no list", R"({"transactions": {"amount": 1}})", AccountStatement{}},
            {"movements",
             R"({"transactions": [
                 {"category": "Sales", "type": "income", "amount": "12.5", "date": "2026-01-02",
                  "description": "Order 4"},
                 {"category": 7, "type": "expense", "amount": 3, "date": null, "description": ""},
                 {"type": "INCOME"}, 5]})",
             AccountStatement{Money(),
                              Money(),
                              Money(),
                              {{QStringLiteral("Sales"), true, cents(1250), QStringLiteral("2026-01-02"),
                                QStringLiteral("Order 4")},
                               {std::nullopt, false, cents(300), std::nullopt, QString()},
                               {std::nullopt, false, Money(), std::nullopt, std::nullopt},
                               {std::nullopt, false, Money(), std::nullopt, std::nullopt}}}},
        };
        checkStatementCases(cases);
    }

    void withdrawals() {
        // The date is the day part of the sent text: "2026-01-02T23:30:00Z" stays 2026-01-02
        // despite the late hour, and a space in place of the T reads the same way. A missing date
        // becomes a dash, while a missing note or account name is none. The account name comes
        // from the nested account object, and a number there counts as no name.
        const std::vector<StatementCase<WithdrawalList>> cases{
            {"nothing", "{}", WithdrawalList{}},
            {"total as text", R"({"total_withdrawn": "40.00", "data": []})", WithdrawalList{cents(4000), {}}},
            {"data no list", R"({"total_withdrawn": 1, "data": {"amount": 1}})",
             WithdrawalList{cents(100), {}}},
            {"rows",
             R"({"data": [
                 {"note": "Kiro", "amount": "25.5", "withdrawal_date": "2026-01-02T23:30:00Z",
                  "account": {"account_name": "EVC"}},
                 {"note": null, "amount": null, "withdrawal_date": "2026-01-03 10:00:00", "account": null},
                 {"account": {"account_name": 4}}]})",
             WithdrawalList{
                 Money(),
                 {{QStringLiteral("Kiro"), cents(2550), QStringLiteral("2026-01-02"), QStringLiteral("EVC")},
                  {std::nullopt, Money(), QStringLiteral("2026-01-03"), std::nullopt},
                  {std::nullopt, Money(), QStringLiteral("—"), std::nullopt}}}},
        };
        checkStatementCases(cases);
    }

    // The profit page's figures: amounts as shown (0 for anything not a number), the loss to the
    // cent, the margin as written; no summary when "summary" is no map.
    void financialSummary() {
        // One answer mixes texts, numbers, a null and a word to cover the forms an amount can
        // take. Orders revenue and other payments sit one level deeper, under revenue_breakdown.
        const std::optional<FinancialSummary> read = FinancialSummary::fromJson(statementJson(R"({"summary": {
            "total_revenue": "1500", "revenue_breakdown": {"orders_revenue": 1200.5, "other_payments": null},
            "cost_of_goods_sold": "none", "gross_profit": -3, "net_profit": "-7.25", "profit_margin": "12.5%"}})"));
        // The arrow accesses below need a filled optional; on failure QVERIFY leaves the test
        // here.
        QVERIFY(read);
        QCOMPARE(read->totalRevenue, QString("$1500.00"));
        QCOMPARE(read->ordersRevenue, QString("$1200.50"));
        QCOMPARE(read->otherPayments, QString("$0.00"));
        // This figure is read from cost_of_goods_sold, where the word "none" is shown as zero.
        QCOMPARE(read->fabricCost, QString("$0.00"));
        // The minus sign follows the dollar sign, so a whole -3 is shown with two decimals as
        // $-3.00.
        QCOMPARE(read->grossProfit, QString("$-3.00"));
        QCOMPARE(read->netProfit, QString("$-7.25"));
        QVERIFY(read->netBelowZero);
        QCOMPARE(read->profitMargin, QString("12.5%"));

        // In the first row -0.004 rounds to 0 cents, so the loss flag must stay off although the
        // number sent is negative. A margin that is not text is shown as its JSON: the number as
        // 12.5, the list as [1], and both null and a missing key as the word null.
        const std::vector<std::pair<const char *, QString>> margins{
            {R"({"summary": {"profit_margin": 12.5, "net_profit": -0.004}})", "12.5"},
            {R"({"summary": {"profit_margin": null}})", "null"},
            {R"({"summary": {}})", "null"},
            {R"({"summary": {"profit_margin": [1]}})", "[1]"},
        };
        for (const auto &[answer, margin] : margins) {
            const std::optional<FinancialSummary> summary = FinancialSummary::fromJson(statementJson(answer));
            // The optional is tested first, so its fields are not read when it is empty. The
            // answer itself serves as the failure message.
            QVERIFY2(summary && summary->profitMargin == margin && !summary->netBelowZero, answer);
        }
        // These give no summary at all, unlike the empty summary object above, which still gives
        // one.
        for (const char *answer : {"{}", R"({"summary": null})", R"({"summary": "x"})", "[1]"})
            QVERIFY2(!FinancialSummary::fromJson(statementJson(answer)), answer);
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
QUORVANE_TEST(TestStatementRecords)
#include "test_statement_records.moc"
