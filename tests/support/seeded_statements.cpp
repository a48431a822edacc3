// The money statements of the demo workshop, computed at each request from the ledger of money
// (seeded_ledger.h) and the orders' payments, so that they agree with the accounts page: the daily
// statement, the profit analysis, one account's movements and the owner's withdrawals. Each honours
// "branch_id" (an owner's: none means every branch; any other role reads its own branch), and
// "start_date" and "end_date" (yyyy-MM-dd, on the movement's day). Fabric sales, debt payments, the
// payments of stock intakes and the SMS bundles bought (an operating expense, "SMS") come from the
// ledger; the staff's money from the salaries paid and the wallets' payouts, each of which its route
// books on the ledger as well. Transfers between accounts and opening balances move no figure of the
// day's statement; the account statement shows every movement of the account.
#include "route_table.h"
#include "seeded_ledger.h"
#include "seeded_replies.h"
#include "seeded_service.h"
#include "seeded_state.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace fake {

namespace {

// Turns a request's query and the caller's record into a filter, gathers cents from the demo state
// under it, and turns them into text only when the JSON reply is built. The daily statement and
// the profit analysis share one gathering pass, so their totals agree for the same filter; the
// account statement and the withdrawal list read the ledger directly. Ledger amounts carry a sign,
// positive for money in and negative for money out, and the cost figures flip it so that costs are
// held as positive cents. The reports only read the state. The one function that changes it adds
// an account with a long run of dated withdrawals for the statements to show.
struct StatementFilter {
    std::optional<qint64> branchId;
    QDate start;
    QDate end;
    // Both bounds are inclusive, and a bound that is not a valid date leaves that side open. A
    // missing or null date arrives as a non-string and is never covered.
    bool coversDay(const Json &date) const {
        if (!date.is_string())
            return false;
        // Only the first ten characters are parsed, so a plain day and a "yyyy-MM-dd HH:mm:ss"
        // time are compared alike, and a movement late on the end day still counts.
        const QDate day =
            QDate::fromString(QString::fromStdString(date.get<std::string>()).left(10), Qt::ISODate);
        return (!start.isValid() || day >= start) && (!end.isValid() || day <= end);
    }
};

// Every route below asks this before it reads any figure. A record without a role yields an empty
// string and is refused.
bool isStatementUser(const Json &user) {
    const std::string role = user.value("role", std::string());
    return role == "owner" || role == "branch_manager" || role == "manager" || role == "cashier";
}

// The branch comes from the user's record for every role but the owner, whose own choice is read
// from the query.
StatementFilter statementFilterOf(const Request &request, const Json &user) {
    StatementFilter filter;
    if (user.value("role", std::string()) != "owner") {
        if (user.contains("branch_id") && user["branch_id"].is_number_integer())
            filter.branchId = user["branch_id"].get<qint64>();
    } else if (request.query.hasQueryItem(QStringLiteral("branch_id"))) {
        // Text that is no number becomes 0, which is still a branch to match and not the same as
        // leaving "branch_id" out.
        filter.branchId = request.query.queryItemValue(QStringLiteral("branch_id")).toLongLong();
    }
    // A missing or malformed date parses to an invalid QDate, which coversDay() takes as an open
    // bound.
    filter.start = QDate::fromString(request.query.queryItemValue(QStringLiteral("start_date")), Qt::ISODate);
    filter.end = QDate::fromString(request.query.queryItemValue(QStringLiteral("end_date")), Qt::ISODate);
    return filter;
}

// Takes amounts held either as numbers or as decimal text and keeps their sign: "12.5" gives 1250
// and "-25.00" gives -2500. Null, other types and text that does not parse give 0.
qint64 statementCents(const Json &value) {
    double amount = 0;
    if (value.is_number())
        amount = value.get<double>();
    else if (value.is_string())
        amount = QString::fromStdString(value.get<std::string>()).toDouble();
    // Rounding matters because the product can fall just short of the whole cent: 0.29 * 100 is
    // slightly below 29 in a double, and truncation would give 28.
    return std::llround(amount * 100);
}

// The inverse of statementCents(), with two decimals in each case: 1250 gives "12.50" and -5 gives
// "-0.05".
std::string statementMoney(qint64 cents) {
    return QString::number(static_cast<double>(cents) / 100, 'f', 2).toStdString();
}

// The branch of a financial account; none for a global one or an unknown account.
std::optional<qint64> statementAccountBranch(DemoState &state, qint64 accountId) {
    const Json *account = financeAccountOf(state, accountId);
    // The record is const, so indexing it does not create a missing key: every account must carry
    // "branch_id", with null for a global one.
    if (!account || !(*account)["branch_id"].is_number_integer())
        return std::nullopt;
    return (*account)["branch_id"].get<qint64>();
}

// An absent branch differs from any chosen one. With branch 2 chosen, only 2 passes, while 3 and
// "none" are dropped; money on a global account therefore shows only when no branch is chosen.
bool statementBranchFits(const StatementFilter &filter, std::optional<qint64> branch) {
    return !filter.branchId || branch == filter.branchId;
}

// The name serves as a key in the totals, so accounts that share a name are added into one row,
// and an unknown account falls in with "Cash".
std::string statementAccountName(DemoState &state, qint64 accountId) {
    const Json *account = financeAccountOf(state, accountId);
    return account ? (*account)["account_name"].get<std::string>() : std::string("Cash");
}

// The ledger's movements of one kind that fall in the filter, by the account's branch.
template <typename Visit>
void statementLedger(DemoState &state, const StatementFilter &filter, const char *kind, Visit visit) {
    // The visitor gets the entry with its signed amount, so each caller decides whether to negate
    // it. Entries are visited in ledger order, which the withdrawal list keeps.
    for (const Json &entry : state.financeLedger) {
        if (entry["type"] != kind || !filter.coversDay(entry["date"]))
            continue;
        const qint64 accountId = entry["account_id"].get<qint64>();
        if (statementBranchFits(filter, statementAccountBranch(state, accountId)))
            visit(entry, accountId);
    }
}

// Amounts are whole cents, so adding many of them gathers no rounding error. The maps are sorted
// by name, which gives the reply's lists a stable order.
struct StatementFigures {
    qint64 orderSales = 0;
    qint64 debtRecovery = 0;
    qint64 fabricSales = 0;
    std::map<std::string, qint64> byMethod;
    qint64 opex = 0;
    std::map<std::string, qint64> opexByCategory;
    qint64 stock = 0;
    std::map<std::string, qint64> stockByAccount;
    qint64 deposits = 0;
    qint64 withdrawals = 0;
    // A count of orders, not cents, as are the values of ordersByType.
    qint64 orders = 0;
    std::map<std::string, qint64> ordersByType;
    qint64 salaries = 0; // fixed salaries and wallet payouts
    std::map<std::string, qint64> salariesByAccount;
};

// The branch of a staff member; none when unknown.
std::optional<qint64> statementStaffBranch(const DemoState &state, qint64 userId) {
    // The first record with the id decides. A member whose branch is missing or null gives none,
    // and so drops out as soon as a branch is chosen.
    for (const Json &member : state.staff)
        if (member["id"] == userId)
            return member.value("branch_id", Json()).is_number_integer()
                       ? std::optional<qint64>(member["branch_id"].get<qint64>())
                       : std::nullopt;
    return std::nullopt;
}

// The staff's money paid in the filter: the fixed salaries (each booked on its account's ledger by the
// salary route) and the payouts of the workers' wallets.
void statementStaffMoney(DemoState &state, const StatementFilter &filter, StatementFigures &figures) {
    // The branch is that of the person paid, not of the account that paid: a worker of branch 2
    // paid from an account of branch 1 counts in branch 2. As this money is also on the ledger, a
    // ledger visit for it in statementFigures() would count it twice.
    for (const Json &payment : state.salaryPayments) {
        if (!filter.coversDay(payment.value("payment_date", Json())) ||
            !statementBranchFits(filter, statementStaffBranch(state, payment["user_id"].get<qint64>())))
            continue;
        const qint64 cents = payment["cents"].get<qint64>();
        figures.salaries += cents;
        figures.salariesByAccount[statementAccountName(state, payment["account_id"].get<qint64>())] += cents;
    }
    // The hash has no fixed order, which is harmless here because the logs are only summed.
    for (auto it = state.walletLogs.constBegin(); it != state.walletLogs.constEnd(); ++it) {
        if (!statementBranchFits(filter, statementStaffBranch(state, it.key())))
            continue;
        for (const Json &log : it.value()) {
            // Other log rows change what a worker is owed without being a payout, so they are no
            // cost of the day.
            if (log.value("type", std::string()) != "payout" ||
                !filter.coversDay(walletPayoutDay(log)))
                continue;
            // Unlike the ledger's outgoing entries, the amount is added as it stands, so a
            // payout's log row has to hold it as a positive figure.
            const qint64 cents = statementCents(log.value("amount", Json()));
            // value() returns a temporary here; binding it to a const reference keeps it alive to
            // the end of the loop body. A payout that names no account is put under "Cash".
            const Json &account = log.value("account_id", Json());
            figures.salaries += cents;
            figures.salariesByAccount[account.is_number_integer()
                                          ? statementAccountName(state, account.get<qint64>())
                                          : std::string("Cash")] += cents;
        }
    }
}

// Orders and expenses are matched by the branch on their own record, ledger entries by their
// account's branch, and the staff's money by the person's branch.
StatementFigures statementFigures(DemoState &state, const StatementFilter &filter) {
    StatementFigures figures;
    for (const Json &order : state.orders) {
        // A record without a branch compares as null, which equals no number, so it is left out
        // once a branch is chosen.
        if (filter.branchId && order.value("branch_id", Json()) != *filter.branchId)
            continue;
        // The order's day decides only whether it is counted. Its payments are tested on their own
        // days below, so an order from before the period can still bring in money.
        const bool takenNow = filter.coversDay(order.value("created_at", Json()));
        if (takenNow) {
            ++figures.orders;
            ++figures.ordersByType[order.value("order_type", std::string("customer"))];
        }
        const std::string orderDay = order.value("created_at", std::string()).substr(0, 10);
        for (const Json &payment : order.value("payments", Json::array())) {
            if (!filter.coversDay(payment.value("created_at", Json())))
                continue;
            const qint64 cents = statementCents(payment.value("amount", Json()));
            // A payment on the order's own day is a sale, and a later one recovers debt. For an
            // order of the 1st paid 10.00 that day and 5.00 on the 3rd, a statement of the 3rd
            // alone shows no order, no sale and 500 cents recovered.
            const bool sameDay = payment.value("created_at", std::string()).substr(0, 10) == orderDay;
            (sameDay ? figures.orderSales : figures.debtRecovery) += cents;
            figures.byMethod[payment.value("payment_method", std::string("Cash"))] += cents;
        }
    }
    for (const Json &expense : state.expenses) {
        if (filter.branchId && expense.value("branch_id", Json()) != *filter.branchId)
            continue;
        if (!filter.coversDay(expense.value("expense_date", Json())))
            continue;
        const qint64 cents = statementCents(expense.value("amount", Json()));
        figures.opex += cents;
        // Each expense adds to the total and to one category, so the categories add up to opex.
        // "Kale" takes those that have no category.
        figures.opexByCategory[expense.value("category", std::string("Kale"))] += cents;
    }
    statementLedger(state, filter, "supplier_payment", [&](const Json &entry, qint64 accountId) {
        // Payments out are negative on the ledger: "-25.00" becomes a cost of 2500 cents.
        const qint64 cents = -statementCents(entry["amount"]);
        figures.stock += cents;
        figures.stockByAccount[statementAccountName(state, accountId)] += cents;
    });
    // Money paid when stock is received counts with the supplier payments.
    statementLedger(state, filter, "stock_purchase", [&](const Json &entry, qint64 accountId) {
        const qint64 cents = -statementCents(entry["amount"]);
        figures.stock += cents;
        figures.stockByAccount[statementAccountName(state, accountId)] += cents;
    });
    // A payment of a customer's debt from before the orders counts as debt recovered.
    statementLedger(state, filter, "debt_payment", [&](const Json &entry, qint64) {
        // This is money in, so the sign stays. It must go to both debtRecovery and byMethod, or
        // the methods would no longer add up to order sales plus recovered debt.
        const qint64 cents = statementCents(entry["amount"]);
        figures.debtRecovery += cents;
        figures.byMethod["Cash"] += cents;
    });
    // SMS bundles bought from an account are an operating expense of the day they were paid.
    statementLedger(state, filter, "sms_purchase", [&](const Json &entry, qint64) {
        // Added to opex and to its category together, so that the two still agree after the
        // expense records were summed above.
        const qint64 cents = -statementCents(entry["amount"]);
        figures.opex += cents;
        figures.opexByCategory["SMS"] += cents;
    });
    // Fabric sales are kept out of byMethod, so the reply's "by_method" rows cover order payments
    // and debts but not the whole income.
    statementLedger(state, filter, "fabric_sale",
                    [&](const Json &entry, qint64) { figures.fabricSales += statementCents(entry["amount"]); });
    statementLedger(state, filter, "deposit",
                    [&](const Json &entry, qint64) { figures.deposits += statementCents(entry["amount"]); });
    statementLedger(state, filter, "withdrawal", [&](const Json &entry, qint64) {
        // Subtracting the negative amount makes the figure grow: "-10.00" adds 1000 cents.
        figures.withdrawals -= statementCents(entry["amount"]);
    });
    statementStaffMoney(state, filter, figures);
    return figures;
}

// Builds one row for each name, in name order. Expense rows carry the name as their category and
// always give "Cash" as the method, since the totals by category keep no method.
Json statementEntries(const std::map<std::string, qint64> &totals, bool asCategory) {
    // Started as an array because a default Json is null, and an empty period has to answer with
    // an empty list.
    Json entries = Json::array();
    for (const auto &[name, cents] : totals)
        entries.push_back(
            asCategory
                ? Json{{"payment_method", "Cash"}, {"category", name}, {"total", statementMoney(cents)}}
                : Json{{"payment_method", name}, {"total", statementMoney(cents)}});
    return entries;
}

// Deposits and withdrawals touch the cash flow but not the profit. With income 100.00, outflow
// 40.00, deposits 20.00 and withdrawals 10.00, "net_profit" is "60.00" and "net_cash_flow" is
// "70.00".
Json dailyStatement(DemoState &state, const StatementFilter &filter) {
    const StatementFigures f = statementFigures(state, filter);
    const qint64 income = f.orderSales + f.fabricSales + f.debtRecovery;
    const qint64 outflow = f.opex + f.stock + f.salaries;
    Json breakdown = Json::array();
    for (const auto &[type, count] : f.ordersByType)
        breakdown.push_back(Json{{"order_type", type}, {"count", count}});
    // A braced list becomes a JSON object only if each element is a pair that starts with a
    // string, so a new field must keep that form. Money is sent as text, and counts as numbers.
    return Json{{"summary",
                 {{"total_income", statementMoney(income)},
                  {"total_expense_all", statementMoney(outflow)},
                  {"net_profit", statementMoney(income - outflow)},
                  {"net_cash_flow", statementMoney(income - outflow + f.deposits - f.withdrawals)},
                  {"total_orders", f.orders},
                  {"total_op_expense", statementMoney(f.opex)},
                  {"total_stock_cost", statementMoney(f.stock)},
                  {"total_salary", statementMoney(f.salaries)},
                  {"total_deposits", statementMoney(f.deposits)},
                  {"total_withdrawals", statementMoney(f.withdrawals)}}},
                {"detailed_income",
                 {{"new_order_sales", statementMoney(f.orderSales)},
                  {"fabric_sales", statementMoney(f.fabricSales)},
                  {"debt_recovery", statementMoney(f.debtRecovery)},
                  {"by_method", statementEntries(f.byMethod, false)}}},
                {"detailed_outflow",
                 {{"operational_expenses", statementEntries(f.opexByCategory, true)},
                  {"stock_by_account", statementEntries(f.stockByAccount, false)},
                  {"salaries_by_account", statementEntries(f.salariesByAccount, false)}}},
                {"orders_breakdown", breakdown}};
}

// Takes the costs off in two steps, stock and salaries first and operating expenses after, and
// ends at the same net as the daily statement for one filter.
Json profitAnalysis(DemoState &state, const StatementFilter &filter) {
    const StatementFigures f = statementFigures(state, filter);
    const qint64 revenue = f.orderSales + f.fabricSales + f.debtRecovery;
    const qint64 gross = revenue - f.stock - f.salaries;
    const qint64 net = gross - f.opex;
    // Scaling by 10000 before rounding and dividing by 100 after keeps two decimals of a
    // percentage: a net of 10000 on a revenue of 30000 gives 3333.33, then 3333, then 33.33.
    // Without revenue the margin is 0, which avoids a division by zero; a loss gives a negative
    // margin.
    const double margin = revenue > 0 ? std::round(static_cast<double>(net) * 10000 / revenue) / 100 : 0;
    return Json{{"summary",
                 {{"total_revenue", statementMoney(revenue)},
                  {"revenue_breakdown",
                   {{"orders_revenue", statementMoney(f.orderSales)},
                    {"fabric_sales_revenue", statementMoney(f.fabricSales)},
                    {"other_payments", statementMoney(f.debtRecovery)}}},
                  {"cost_of_goods_sold",
                   {{"fabric_cost", statementMoney(f.stock)},
                    {"labor_cost", statementMoney(f.salaries)},
                    {"consumables_cost", "0.00"},
                    {"total_direct_costs", statementMoney(f.stock + f.salaries)}}},
                  {"gross_profit", statementMoney(gross)},
                  {"operational_expenses", statementMoney(f.opex)},
                  {"net_profit", statementMoney(net)},
                  {"profit_margin", QString::number(margin, 'f', 2).toStdString() + "%"}}}};
}

// Makes a row of each movement whatever its type, transfers and opening balances included. The
// caller must have checked that the account exists.
Json accountStatement(DemoState &state, qint64 accountId, const StatementFilter &filter) {
    Json rows = Json::array();
    qint64 in = 0;
    qint64 out = 0;
    for (const Json &entry : state.financeLedger) {
        if (entry["account_id"] != accountId || !filter.coversDay(entry["date"]))
            continue;
        // The sign alone chooses the side, and the row then shows the amount without it: "-25.00"
        // becomes an "expense" of "25.00". A zero amount counts as income.
        const qint64 cents = statementCents(entry["amount"]);
        (cents >= 0 ? in : out) += std::llabs(cents);
        const std::string note = entry.value("note", std::string());
        // The ledger's own type is passed on as the category, and an empty note is sent as null
        // rather than as empty text.
        rows.push_back(Json{{"type", cents >= 0 ? "income" : "expense"},
                            {"category", entry["type"]},
                            {"amount", statementMoney(std::llabs(cents))},
                            {"date", entry["date"]},
                            {"description", note.empty() ? Json() : Json(note)}});
    }
    // The balance is the account's present one whatever the dates asked for, so for a limited
    // period "total_in" less "total_out" need not equal it.
    return Json{{"transactions", rows},
                {"summary", {{"total_in", statementMoney(in)}, {"total_out", statementMoney(out)}}},
                {"current_balance", statementMoney(financeBalanceCents(state, accountId))}};
}

// Uses the same ledger visit as the daily statement's withdrawals, so both give the same total for
// one filter. Amounts are negated to read as positive sums taken out.
Json withdrawalReport(DemoState &state, const StatementFilter &filter) {
    Json rows = Json::array();
    qint64 total = 0;
    statementLedger(state, filter, "withdrawal", [&](const Json &entry, qint64 accountId) {
        const qint64 cents = -statementCents(entry["amount"]);
        total += cents;
        const std::string note = entry.value("note", std::string());
        rows.push_back(Json{{"note", note.empty() ? Json() : Json(note)},
                            {"amount", statementMoney(cents)},
                            {"withdrawal_date", entry["date"]},
                            {"account", {{"account_name", statementAccountName(state, accountId)}}}});
    });
    return Json{{"data", rows}, {"total_withdrawn", statementMoney(total)}};
}

} // namespace

// Adds a global account whose movements run from 28 days ago to yesterday, and returns its id. The
// amounts follow from the index, so each run produces the same ones.
qint64 addLongStatementAccount(DemoState &state, int withdrawals) {
    const qint64 id = ++state.lastFinanceAccountId;
    // With a null branch, the account's withdrawals enter the branch-filtered reports only when no
    // branch is chosen.
    state.financeAccounts.push_back(Json{{"id", id},
                                         {"business_id", 3},
                                         {"branch_id", nullptr},
                                         {"account_name", "Kaydka Dheer"},
                                         {"account_type", "Cash"},
                                         {"account_number", nullptr},
                                         {"current_balance", "0.00"},
                                         {"is_active", 1}});
    state.financeCents.insert(id, 0);
    // Steps through varied amounts between 100 and 999 cents: index 0 gives 100, 1 gives 137, and
    // 25 gives 125, as 925 wraps past 900.
    const auto amountOf = [](int i) { return qint64(100 + (i * 37) % 900); }; // $1.00 to $9.99
    qint64 total = 0;
    for (int i = 0; i < withdrawals; ++i)
        total += amountOf(i);
    const QDateTime now = QDateTime::currentDateTime();
    // Rewrites the date of the ledger's last entry, so it must be called directly after the
    // moveFinanceMoney() call whose entry it dates, with no other booking in between.
    const auto dated = [&](int daysBack, int seconds) {
        state.financeLedger.back()["date"] =
            now.addDays(-daysBack).addSecs(-seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    };
    // The withdrawals were summed beforehand so that the opening balance covers them all and
    // leaves 500.00 at the end.
    moveFinanceMoney(state, id, total + 50000, "opening_balance", "");
    dated(28, 0);
    for (int i = 0; i < withdrawals; ++i) {
        moveFinanceMoney(state, id, -amountOf(i), "withdrawal", "La-bixid " + std::to_string(i + 1));
        // Spreads the withdrawals evenly, oldest first: of 100, index 0 falls 27 days back, 50
        // falls 14 back and 99 falls 1 back. The seconds stay under an hour, so none lands before
        // the opening balance.
        dated(27 - (i * 27) / std::max(1, withdrawals), i % 3600);
    }
    return id;
}

void addStatementRoutes(RouteTable &routes, DemoState &state) {
    // The handlers copy this pointer and run long after this function has returned, so the state
    // must outlive the route table.
    DemoState *s = &state;
    routes.add("GET", "/reports/daily-statement",
               [s](const Request &request, const Captures &, const Caller &caller) {
                   if (!isStatementUser(caller.user))
                       return forbidden();
                   return Response::json(200, dailyStatement(*s, statementFilterOf(request, caller.user)));
               });
    routes.add("GET", "/reports/profit-analysis",
               [s](const Request &request, const Captures &, const Caller &caller) {
                   if (!isStatementUser(caller.user))
                       return forbidden();
                   return Response::json(200, profitAnalysis(*s, statementFilterOf(request, caller.user)));
               });
    routes.add("GET", "/reports/account-statement/{id}",
               [s](const Request &request, const Captures &captures, const Caller &caller) {
                   if (!isStatementUser(caller.user))
                       return forbidden();
                   // An id that is not a number becomes 0 and is looked up like any other.
                   const qint64 id = captures.value(QStringLiteral("id")).toLongLong();
                   // Checked here because accountStatement() would answer an unknown id with an
                   // empty list instead of an error. The role is tested first, so a refused role
                   // gets the same answer whether or not the account exists.
                   if (!financeAccountOf(*s, id))
                       return notFound();
                   return Response::json(200,
                                         accountStatement(*s, id, statementFilterOf(request, caller.user)));
               });
    routes.add("GET", "/reports/withdrawals",
               [s](const Request &request, const Captures &, const Caller &caller) {
                   if (!isStatementUser(caller.user))
                       return forbidden();
                   return Response::json(200, withdrawalReport(*s, statementFilterOf(request, caller.user)));
               });
}

} // namespace fake
