// The demo keeps one set of books: one day's fixed set of money operations, made through the program's
// holders against the seeded demo, moves every report by the same figures (the accounts, the daily
// statement, the profit analysis, an account's statement, the withdrawals, the staff payouts, the
// salaries paid, a supplier's statement, the stock purchase history, the stock expense report and the
// expenses by category); money moved on a day chosen back lands on that day in every report.
#include "core/api_client.h"
#include "core/money.h"
#include "data/account/auth_service.h"
#include "data/customers/customer_provider.h"
#include "data/finance/expense_provider.h"
#include "data/finance/finance_provider.h"
#include "data/finance/salary_provider.h"
#include "data/finance/salary_service.h"
#include "data/finance/wallet_provider.h"
#include "data/inventory/fabric_sale_provider.h"
#include "data/inventory/stock_intake.h"
#include "data/inventory/supplier.h"
#include "data/inventory/supplier_provider.h"
#include "data/orders/order_provider.h"
#include "data/sms/sms_provider.h"
#include "platform/preferences.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "strict_json.h"
#include "test_main.h"

#include <QDate>
#include <QDateTime>
#include <QMap>

#include <tuple>

using fake::Json;
using testing::entryAt;
using testing::textAt;

namespace {

// A figure of a report in cents; a path of keys into the answer.
qint64 booksCents(const Json &report, std::initializer_list<const char *> path) {
    // The pointer steps down one key at a time without copying the answer, so {"summary",
    // "total_income"} ends on the total inside the summary.
    const Json *at = &report;
    for (const char *key : path)
        at = &entryAt(*at, key);
    // An amount that Money cannot read counts as a default Money, so the two readings of a figure
    // can still be subtracted.
    return Money::fromJson(*at).value_or(Money()).cents();
}

// Every figure the operations move, by report and figure.
using BooksFigures = QMap<QString, qint64>;

} // namespace

// Each test reads the figures, makes its operations through the holders, reads the figures again
// and compares the differences. The seeded amounts therefore never have to be written down here: a
// cash box holding 120.00 or 900.00 must move by the same cents.
class TestDemoBooks : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    // Built over the service inside the fixture, so it is declared after the fixture and has to go
    // before it.
    std::unique_ptr<fake::SeededService> demo;
    QString token;

    // Reads a report straight from the service with the token from init(), past the holders, so a
    // holder's own bookkeeping cannot colour the figures. A failed read ends the run with qFatal,
    // since QVERIFY returns without a value and cannot stand in a function that returns one.
    Json read(const QString &path, FormFields query = {}) {
        ApiClient::GetOptions options;
        options.queryParams = std::move(query);
        const auto answer = testing::run(ApiClient::authGet(path, token, options));
        if (!answer.value)
            qFatal("report not read");
        return *answer.value;
    }

    // Collects the figures of one day under the names that the tables of expected moves use; a
    // name changed here must change there too. The supplier statement and the accounts list are
    // asked without a day, so their figures are running balances whatever day is passed.
    BooksFigures figures(QDate on = QDate::currentDate()) {
        const QString today = on.toString(Qt::ISODate);
        // The same date starts and ends the range, so each dated report covers exactly one day.
        const FormFields day{{"start_date", today}, {"end_date", today}};
        BooksFigures f;
        const Json daily = read("/reports/daily-statement", day);
        f["daily income"] = booksCents(daily, {"summary", "total_income"});
        // Money taken on an order and money taken on an old debt stand in two fields. They are
        // added so that the test checks their sum, 1000 + 2000 = 3000 in the first test, and not
        // how the report splits it.
        f["daily orders and debts"] = booksCents(daily, {"detailed_income", "new_order_sales"}) +
                                      booksCents(daily, {"detailed_income", "debt_recovery"});
        f["daily fabric"] = booksCents(daily, {"detailed_income", "fabric_sales"});
        f["daily expenses"] = booksCents(daily, {"summary", "total_op_expense"});
        f["daily stock"] = booksCents(daily, {"summary", "total_stock_cost"});
        f["daily salaries"] = booksCents(daily, {"summary", "total_salary"});
        f["daily deposits"] = booksCents(daily, {"summary", "total_deposits"});
        f["daily withdrawals"] = booksCents(daily, {"summary", "total_withdrawals"});
        f["daily cash flow"] = booksCents(daily, {"summary", "net_cash_flow"});
        const Json profit = read("/reports/profit-analysis", day);
        f["profit revenue"] = booksCents(profit, {"summary", "total_revenue"});
        f["profit fabric used"] = booksCents(profit, {"summary", "cost_of_goods_sold", "fabric_cost"});
        f["profit labour"] = booksCents(profit, {"summary", "cost_of_goods_sold", "labor_cost"});
        f["profit expenses"] = booksCents(profit, {"summary", "operational_expenses"});
        f["profit net"] = booksCents(profit, {"summary", "net_profit"});
        // Account 1 is the cash box that the operations of both tests pay into or out of. Its
        // balance is read here and again from the accounts list, so the two can be compared.
        const Json cash = read("/reports/account-statement/1", day);
        f["cash in"] = booksCents(cash, {"summary", "total_in"});
        f["cash out"] = booksCents(cash, {"summary", "total_out"});
        f["cash balance"] = booksCents(cash, {"current_balance"});
        f["withdrawals"] = booksCents(read("/reports/withdrawals", day), {"total_withdrawn"});
        f["staff payouts"] = booksCents(read("/wallet/all-payouts", day), {"summary", "total_payouts"});
        f["salaries paid"] = booksCents(read("/fixed-salary", day), {"summary", "total_paid"});
        // An account without an id gives null here, which is not equal to 1, and is passed over.
        for (const Json &account : read("/finance/accounts"))
            if (account.value("id", Json()) == 1)
                f["accounts page cash"] = booksCents(account, {"current_balance"});
        // The answer is held in a variable because the loop walks a part of it; looping over
        // read(...).at("history") directly could leave the loop on a destroyed temporary.
        const Json supplier = read("/suppliers/3/statement");
        qint64 lines = 0;
        // Debit raises what is owed to the supplier and credit lowers it, so the sum of the lines
        // can be set against the supplier's own balance.
        for (const Json &row : supplier.at("history"))
            lines += booksCents(row, {"debit"}) - booksCents(row, {"credit"});
        f["supplier lines"] = lines;
        f["supplier debt"] = booksCents(supplier, {"supplier", "current_balance"});
        // One answer is summed and no second page is asked for, so the query asks for a page large
        // enough for the day's purchases.
        FormFields purchaseQuery = day;
        purchaseQuery.append(qMakePair(QStringLiteral("per_page"), QStringLiteral("1000")));
        const Json purchases = read("/stock-purchases", purchaseQuery);
        for (const Json &row : purchases.at("data")) {
            // The first += on a missing key starts from zero. A day without purchases leaves the
            // key out of the map, and compareMoves reads a missing key as zero too.
            f["purchases total"] += booksCents(row, {"total_cost"});
            f["purchases paid"] += booksCents(row, {"amount_paid"});
        }
        for (const Json &line : read("/reports/stock-expenses", day))
            f["stock expense lines"] += booksCents(line, {"total_value"});
        for (const Json &row : read("/reports/expenses-by-category", day))
            f["expense categories"] += booksCents(row, {"total_amount"});
        return f;
    }

    // Checks the difference of each figure named in moved; a figure left out of that table is not
    // compared, so one that must stand still has to be listed with 0. With 12000 before and 20000
    // after, the move is 8000. The first mismatch returns from this helper, not from the test that
    // called it.
    static void compareMoves(const BooksFigures &before, const BooksFigures &after, const BooksFigures &moved,
                             const QString &when) {
        for (auto it = moved.constBegin(); it != moved.constEnd(); ++it)
            QVERIFY2(after.value(it.key()) - before.value(it.key()) == it.value(),
                     qPrintable(QStringLiteral("%1: %2 moved by %3, not %4")
                                    .arg(when, it.key())
                                    .arg(after.value(it.key()) - before.value(it.key()))
                                    .arg(it.value())));
    }

private slots:
    // Qt Test runs this before each test, so both start from a newly seeded demo and the money
    // moved by one never shows in the other. The demo has to be in place before the login, which
    // it answers.
    void init() {
        fixture = std::make_unique<testing::SessionFixture>();
        demo = std::make_unique<fake::SeededService>(fixture->service);
        AuthService auth;
        const auto reply =
            testing::run(auth.login(fake::SeededService::ownerPhone(), fake::SeededService::demoPassword));
        // The token outlives the local AuthService: read() sends it, and each holder opened below
        // is given it.
        token = textAt(*reply.value, "access_token");
    }
    // Runs after each test, also after a failed one. The demo goes first because it was built on
    // the fixture's service.
    void cleanup() {
        demo.reset();
        fixture.reset();
    }

    void oneDayOfMoneyAgreesInEveryReport() {
        const BooksFigures before = figures();
        const QString today = QDate::currentDate().toString(Qt::ISODate);

        // A member of staff whose salary this month is not paid yet, and a worker with money in
        // their wallet.
        testing::SessionBound<SalaryProvider> salaries;
        // A holder is opened with the token before its first call; the holders below follow the
        // same order.
        salaries.stub.open(token);
        // The same month text finds the unpaid salary here and pays it further down, so both calls
        // speak of one month.
        const QString month = salaryMonthText(QDate::currentDate());
        QCoro::waitFor(salaries.fetchSalaryStatus(month, std::nullopt));
        // Takes the first unpaid row that has an id, since paySalary needs one. It is a copy, so
        // it stays valid if the holder loads its list again.
        std::optional<SalaryStatusRow> unpaid;
        for (const SalaryStatusRow &row : salaries.salaryStatus())
            if (row.id && !row.paid && !unpaid)
                unpaid = row;
        QVERIFY(unpaid);
        // The amount comes from the seed and enters the expected moves as a variable. The check
        // below stops the test when the text could not be read or the salary is zero, as paying it
        // would then move nothing.
        const qint64 salary = Money::parse(unpaid->fixedSalary).value_or(Money()).cents();
        QVERIFY(salary > 0);
        qint64 worker = 0;
        // The wallets are read from the demo's own state. The payout below takes 500 cents, so a
        // wallet has to hold at least that much; 0 stands for no worker found yet.
        const auto &walletCents = demo->state().walletCents;
        for (auto it = walletCents.constBegin(); it != walletCents.constEnd(); ++it)
            if (it.value() >= 500 && !worker)
                worker = it.key();
        QVERIFY(worker != 0);

        // The day: every kind of money the books keep, in and out of the cash box (account 1).
        testing::SessionBound<OrderProvider> orders;
        // The order's payment is typed as "10", which is 10.00 and enters the income below as 1000
        // cents.
        orders.stub.open(token);
        QVERIFY(!testing::run(orders.addPaymentToOrder(541, "10", 1)).error);
        testing::SessionBound<CustomerProvider> customers;
        customers.stub.open(token);
        QVERIFY(
            testing::run(customers.makePayment(201, Money::fromCents(2000), today, 1, "")).value->isSaved());
        testing::SessionBound<FabricSaleProvider> fabric;
        fabric.stub.open(token);
        // Two at 25 make 50.00, the 5000 expected under the daily fabric figure.
        QVERIFY(QCoro::waitFor(fabric.sellFabric(1001, 2, 25, 1, QString("Socoto"), std::nullopt)).ok());
        testing::SessionBound<SupplierProvider> suppliers;
        suppliers.stub.open(token);
        // This payment lowers the supplier's debt and counts as stock money of the day, but
        // belongs to no purchase: "purchases paid" below expects the intake's 2000 alone.
        const SupplierPaymentRequest supplierPayment{.supplierId = 3,
                                                     .amount = Money::fromCents(500),
                                                     .date = QDate::fromString(today, Qt::ISODate),
                                                     .accountId = 1};
        QVERIFY(QCoro::waitFor(suppliers.makePayment(supplierPayment)).isSaved());
        // Stock received from the same supplier: 2.5 yards at 3.33 (8.325, booked as 8.33) and 4 at
        // 12.50, 20.00 of the 58.33 paid from the cash box, the rest owed.
        StockIntakeDraft intake;
        intake.operationId = QStringLiteral("op-books-1");
        intake.branchId = 12;
        intake.supplierId = 3;
        intake.accountId = 1;
        intake.date = today;
        // The draft holds amounts as typed text, so "20" is 20.00, or 2000 cents.
        intake.paid = QStringLiteral("20");
        for (const auto &[name, quantity, cost] :
             {std::tuple{"Xariir cas", "2.5", "3.33"}, std::tuple{"Xariir cagaar", "4", "12.50"}}) {
            StockIntakeLine line = StockIntakeLine::blank();
            line.name = QString::fromUtf8(name);
            line.unit = QStringLiteral("yard");
            line.category = InventoryCategory{41, 3, QStringLiteral("Maro")};
            line.quantity = QString::fromUtf8(quantity);
            line.cost = QString::fromUtf8(cost);
            intake.lines.append(line);
        }
        // The lines are rounded one by one: 833 + 5000 = 5833. Checking this before the send shows
        // a rounding difference here, not later as a wrong report; -1 makes a total that cannot be
        // worked out fail as well.
        QCOMPARE(intake.totalCents().value_or(-1), qint64(5833));
        // The request is built from the draft, so this comes after the lines, the date and the
        // payment are filled in.
        intake.pending = intake.request();
        StockIntakeStore intakeStore(std::make_shared<MemoryPreferenceStore>(), QStringLiteral("books"));
        const auto received = testing::run(intakeStore.send(intake, token));
        QVERIFY(received.value);
        // A reply alone is not enough, as the result can be of another kind; the reports can hold
        // the intake only once it is confirmed.
        QCOMPARE(int(received.value->kind), int(StockIntakeSendResult::Kind::Confirmed));
        testing::SessionBound<ExpenseProvider> expenses;
        expenses.stub.open(token);
        QVERIFY(
            QCoro::waitFor(expenses.createExpense(11, "Kiro", Money::fromCents(2000), today, 1, std::nullopt))
                .ok());
        // The salary counts both as a staff payout and as a salary paid, while the wallet payout
        // below counts only as the first.
        QVERIFY(QCoro::waitFor(salaries.paySalary(*unpaid->id, month, 1, today)).isSaved());
        testing::SessionBound<WalletProvider> wallets;
        wallets.stub.open(token);
        QVERIFY(QCoro::waitFor(
                    wallets.payoutWorker(worker, Money::fromCents(500), 1, "Mushaar", "", std::nullopt))
                    .isSaved());
        testing::SessionBound<FinanceProvider> finance;
        finance.stub.open(token);
        // A transfer leaves account 1 and so raises its "cash out", yet it is neither an expense
        // nor a withdrawal: the daily cash flow below leaves the 3000 out.
        QVERIFY(!testing::run(finance.transferMoney(1, 2, "", Money::fromCents(3000))).error);
        QVERIFY(!testing::run(finance.withdrawMoney(1, "", Money::fromCents(1500))).error);
        const QDateTime now = QDateTime::currentDateTime();
        // A deposit raises the cash box and the daily deposits but is no revenue, so the profit
        // figures expect nothing from it.
        QVERIFY(!testing::run(finance.deposit(1, Money::fromCents(4000), "", now)).error);
        // The opening balance of a new account is not a deposit: "daily deposits" below expects
        // 4000, not 6500.
        QVERIFY(!testing::run(finance.createAccount("Sanduuq", "Cash", std::nullopt, std::nullopt,
                                                    Money::fromCents(2500)))
                     .error);
        // An SMS bundle of $5.00 bought from the cash box: $5.25 with its tax.
        testing::SessionBound<SmsProvider> sms;
        sms.stub.open(token);
        QVERIFY(QCoro::waitFor(sms.purchasePackage(12, 1, 1, QStringLiteral("252615550011"))).isSaved());
        const qint64 bundle = 525;

        // Read once, after the last operation, so the moves below are the sums of the whole day.
        const BooksFigures after = figures();
        const qint64 staff = salary + 500;
        const qint64 income = 1000 + 2000 + 5000; // the order, the old debt, the fabric
        // The reports count the stock money paid, 2500, while the purchase history and the stock
        // expenses count the goods received, 5833.
        const qint64 stockPaid = 500 + 2000;      // the supplier payment and the intake's part payment
        // Without the salary this is 2500 + 2000 + 500 + 3000 + 1500 + 525 = 10025.
        const qint64 cashOut = stockPaid + 2000 + staff + 3000 + 1500 + bundle;
        const qint64 running = 2000 + bundle; // the expense and the bundle
        // The cash balance moves by 8000 + 4000 - 10025 = 1975 less the salary, and the daily cash
        // flow by 4975 less the salary; the gap of 3000 is the transfer. The net profit leaves out
        // the deposit and the withdrawal as well: 8000 - 2500 - 500 - 2525 = 2475 less the salary.
        // The supplier is owed 5833 - 2000 - 500 = 3333 more. A new operation above has to be
        // added to each figure it touches.
        const BooksFigures moved{
            {"daily income", income},
            {"daily orders and debts", 3000},
            {"daily fabric", 5000},
            {"daily expenses", running},
            {"daily stock", stockPaid},
            {"daily salaries", staff},
            {"daily deposits", 4000},
            {"daily withdrawals", 1500},
            {"daily cash flow", income - running - stockPaid - staff + 4000 - 1500},
            {"profit revenue", income},
            {"profit fabric used", stockPaid},
            {"profit labour", staff},
            {"profit expenses", running},
            {"profit net", income - stockPaid - staff - running},
            {"cash in", income + 4000},
            {"cash out", cashOut},
            {"cash balance", income + 4000 - cashOut},
            {"withdrawals", 1500},
            {"staff payouts", staff},
            {"salaries paid", salary},
            {"accounts page cash", income + 4000 - cashOut},
            {"supplier lines", 5833 - 2000 - 500},
            {"supplier debt", 5833 - 2000 - 500},
            {"purchases total", 5833},
            {"purchases paid", 2000},
            {"stock expense lines", 5833},
            {"expense categories", running},
        };
        compareMoves(before, after, moved, QStringLiteral("today"));
        // Each statement adds up to what it says is owed or held.
        QCOMPARE(after.value("supplier lines"), after.value("supplier debt"));
        QCOMPARE(after.value("cash balance"), after.value("accounts page cash"));
    }

    // A supplier payment, a stock intake and an expense dated three days back land on that day in every
    // report that covers days, and on none of today's; the balances move at once.
    void backDatedMoneyLandsOnItsDay() {
        const QDate today = QDate::currentDate();
        const QDate back = today.addDays(-3);
        // Both days are read before the first operation, because the balances are the same
        // whichever day is asked for and would already have moved.
        const BooksFigures backBefore = figures(back);
        const BooksFigures todayBefore = figures(today);

        testing::SessionBound<SupplierProvider> suppliers;
        suppliers.stub.open(token);
        const SupplierPaymentRequest payment{
            .supplierId = 3, .amount = Money::fromCents(500), .date = back, .accountId = 1};
        QVERIFY(QCoro::waitFor(suppliers.makePayment(payment)).isSaved());
        StockIntakeDraft intake;
        intake.operationId = QStringLiteral("op-books-back");
        intake.branchId = 12;
        intake.supplierId = 3;
        intake.accountId = 1;
        intake.date = back.toString(Qt::ISODate);
        // Two at 10 cost 20.00, so the intake is paid in full and adds no debt. The supplier's
        // balance then moves by the separate payment alone, -500.
        intake.paid = QStringLiteral("20");
        StockIntakeLine line = StockIntakeLine::blank();
        line.name = QStringLiteral("Xariir buluug");
        line.unit = QStringLiteral("yard");
        line.category = InventoryCategory{41, 3, QStringLiteral("Maro")};
        line.quantity = QStringLiteral("2");
        line.cost = QStringLiteral("10");
        intake.lines.append(line);
        intake.pending = intake.request();
        StockIntakeStore intakeStore(std::make_shared<MemoryPreferenceStore>(), QStringLiteral("books-back"));
        const auto received = testing::run(intakeStore.send(intake, token));
        QVERIFY(received.value);
        QCOMPARE(int(received.value->kind), int(StockIntakeSendResult::Kind::Confirmed));
        testing::SessionBound<ExpenseProvider> expenses;
        expenses.stub.open(token);
        QVERIFY(QCoro::waitFor(expenses.createExpense(11, "Kiro", Money::fromCents(1500),
                                                      back.toString(Qt::ISODate), 1, std::nullopt))
                    .ok());

        const qint64 stock = 500 + 2000;
        // 500 + 2000 + 1500 = 4000 leaves the cash box.
        const qint64 out = stock + 1500;
        // With no income and no staff pay, the cash flow, the net profit and the cash balance all
        // move by the same -4000. "cash in" is listed with 0 so that it is checked to stand still.
        const BooksFigures onTheDay{
            {"daily stock", stock},
            {"daily expenses", 1500},
            {"daily cash flow", -out},
            {"profit fabric used", stock},
            {"profit expenses", 1500},
            {"profit net", -out},
            {"cash in", 0},
            {"cash out", out},
            {"cash balance", -out},
            {"accounts page cash", -out},
            {"supplier lines", -500},
            {"supplier debt", -500},
            {"purchases total", 2000},
            {"purchases paid", 2000},
            {"stock expense lines", 2000},
            {"expense categories", 1500},
        };
        compareMoves(backBefore, figures(back), onTheDay, QStringLiteral("the day chosen"));
        // Today only the balances moved.
        BooksFigures onToday;
        // Starts from 0 for each figure checked on the chosen day, so a back-dated operation that
        // also shows up today fails the comparison.
        for (auto it = onTheDay.constBegin(); it != onTheDay.constEnd(); ++it)
            onToday.insert(it.key(), 0);
        // These four are balances as they stand now, so today's reading has to show the same moves
        // as the chosen day's.
        onToday["cash balance"] = -out;
        onToday["accounts page cash"] = -out;
        onToday["supplier lines"] = -500;
        onToday["supplier debt"] = -500;
        compareMoves(todayBefore, figures(today), onToday, QStringLiteral("today"));
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its moc file is included below, after the
// class is complete.
QUORVANE_TEST(TestDemoBooks)
#include "test_demo_books.moc"
