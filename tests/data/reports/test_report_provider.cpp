// The report service and state holder against the fake service: each call's path and query order
// (no query when there is nothing to send), answers of the wrong kind failing, the branch rule of
// the shared loader, the bookkeeping of each operation after a failure, the missing token, and a
// change of session while a load runs (the load ends on the replaced instance, unseen).
#include "app_fixture.h"
#include "core/error_text.h"
#include "data/reports/cancelled_orders.h"
#include "data/reports/report_provider.h"
#include "data/reports/report_service.h"
#include "test_main.h"

#include <QTest>

#include <functional>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

// One row of the table that serviceCalls() runs: a call, the request it must make and the kind of
// answer it must accept.
struct ServiceCase {
    const char *name;
    // Holds the call with its own arguments bound, so methods of different signatures fit one
    // table. It is called twice for each row, once for the right kind of answer and once for the
    // wrong one.
    std::function<QCoro::Task<Json>(ReportService &)> call;
    const char *path;
    // The query as encoded on the wire, compared byte for byte, so both the order and the encoding
    // count; empty means that no query is sent.
    QByteArray query;
    // True when the answer must be a JSON array, false when it must be an object.
    bool list;
};

// A date left out stays unset in the filter, which is not the same as an empty text; the rows with
// one date or none depend on this.
ReportService::Filter filterOf(std::optional<qint64> branch, const char *start = nullptr,
                               const char *end = nullptr) {
    ReportService::Filter filter;
    filter.branchId = branch;
    if (start)
        filter.startDate = QString::fromLatin1(start);
    if (end)
        filter.endDate = QString::fromLatin1(end);
    return filter;
}

QList<ServiceCase> serviceCases() {
    // The lambdas capture the token by value because they run after this function has returned.
    const QString t = QStringLiteral("tok");
    using S = ReportService;
    // The order of the parameters differs between calls. The shared filter gives branch, start and
    // end, with the search after them; cancelled orders put the page before it, and the daily
    // statement puts the branch last. For usage, a search of two blanks goes out as %20%20, while
    // an empty one leaves the parameter out.
    return {
        {"list report, all of it",
         [t](S &s) { return s.getBestCustomers(t, filterOf(11, "2026-01-01", "2026-01-31")); },
         "/reports/best-customers", "branch_id=11&start_date=2026-01-01&end_date=2026-01-31", true},
        {"list report, nothing to send", [t](S &s) { return s.getDuePayments(t, filterOf(std::nullopt)); },
         "/reports/due-payments", "", true},
        {"list report, branch only", [t](S &s) { return s.getExpensesByCategory(t, filterOf(12)); },
         "/reports/expenses-by-category", "branch_id=12", true},
        {"production status",
         [t](S &s) { return s.getProductionStatus(t, filterOf(std::nullopt, "2026-02-01")); },
         "/reports/production-status", "start_date=2026-02-01", true},
        {"top products",
         [t](S &s) { return s.getTopProducts(t, filterOf(std::nullopt, nullptr, "2026-02-01")); },
         "/reports/top-products", "end_date=2026-02-01", true},
        {"stock expenses", [t](S &s) { return s.getStockExpenses(t, filterOf(11)); },
         "/reports/stock-expenses", "branch_id=11", true},
        {"profit analysis",
         [t](S &s) { return s.getFinancialSummary(t, filterOf(11, "2026-01-01", "2026-01-02")); },
         "/reports/profit-analysis", "branch_id=11&start_date=2026-01-01&end_date=2026-01-02", false},
        {"usage, search last",
         [t](S &s) { return s.getInventoryUsage(t, filterOf(11, "2026-01-01", "2026-01-02"), "suuf"); },
         "/reports/inventory-usage",
         "branch_id=11&start_date=2026-01-01&end_date=2026-01-02&search_query=suuf", true},
        {"usage, blanks sent as typed",
         [t](S &s) { return s.getInventoryUsage(t, filterOf(std::nullopt), "  "); },
         "/reports/inventory-usage", "search_query=%20%20", true},
        {"usage, empty search not sent",
         [t](S &s) { return s.getInventoryUsage(t, filterOf(std::nullopt), ""); }, "/reports/inventory-usage",
         "", true},
        {"daily statement, branch last",
         [t](S &s) { return s.getDailyStatement(4, "2026-01-01", "2026-01-02", t); },
         "/reports/daily-statement", "start_date=2026-01-01&end_date=2026-01-02&branch_id=4", false},
        {"cancelled orders, page first",
         [t](S &s) { return s.getCancelledOrdersReport(t, filterOf(3, "2026-01-01", "2026-01-02"), 2, "x"); },
         "/reports/cancelled-orders",
         "page=2&branch_id=3&start_date=2026-01-01&end_date=2026-01-02&search_query=x", false},
        {"all payouts", [t](S &s) { return s.getAllStaffPayouts(t, filterOf(std::nullopt, "2026-01-01")); },
         "/wallet/all-payouts", "start_date=2026-01-01", false},
        {"fixed salary, branch first",
         [t](S &s) { return s.getFixedSalaryReport(t, 9, "2026-01-01", "2026-01-31"); }, "/fixed-salary",
         "branch_id=9&start_date=2026-01-01&end_date=2026-01-31", false},
    };
}

// A signed-in demo frame and its current report holder.
struct ReportFrame {
    testing::AppFixture fx{{800, 600}};
    // Shows the app, signs in unless told not to, and lets the work of starting settle, so the
    // requests a test then makes come after those of the start. A frame that cannot sign in ends
    // the run, as the tests would then check the wrong state.
    explicit ReportFrame(const QString &phone = SeededService::ownerPhone(), bool signIn = true) {
        if (!fx.show() || (signIn && !fx.signIn(phone)))
            qFatal("cannot sign in");
        fx.settle();
    }
    // Asks the registry each time and keeps no pointer, because a change of session replaces the
    // holder.
    ReportProvider *holder() { return fx.registry->read<ReportProvider>(); }
    // The requests made to one path so far, including those the app may have sent by itself; tests
    // therefore look at the last one or check that there is none.
    QList<fake::Request> reads(const QString &path) const { return fx.service.requestsTo(path); }
};

// A server failure with a text of its own, which the tests look for in the holder's error message.
Response failing() { return Response::json(500, Json{{"message", "Cilad server"}}); }

} // namespace

// The first test drives the service alone; the others go through a signed-in or signed-out app
// frame, the holder and the pager. Each of those builds its own frame, so no answer, request or
// error text passes from one test to the next.
class TestReportProvider : public QObject {
    Q_OBJECT

private slots:
    // One table: every method's path and query (in order, none when empty), and the kind of answer
    // each expects: the other kind fails.
    void serviceCalls() {
        testing::ServiceFixture fx;
        for (const ServiceCase &c : serviceCases()) {
            // Clears what the row before left behind; the check for exactly one request below
            // counts from here.
            fx.service.reset();
            const QString path = QString::fromLatin1(c.path);
            // An empty array or object is enough, as only the outer kind of the answer is checked.
            fx.service.on("GET", path, Response::json(200, c.list ? Json::array() : Json::object()));
            ReportService service;
            const auto answered = testing::run(c.call(service));
            QVERIFY2(answered.value.has_value(), c.name);
            QCOMPARE(fx.service.requests().size(), 1);
            QVERIFY2(fx.service.last().path == path, c.name);
            QVERIFY2(fx.service.last().rawQuery == c.query, c.name);
            // The token given as "tok" has to arrive in the header, which also shows that the
            // arguments were not mixed up in methods that take the token last.
            QCOMPARE(fx.service.last().header("Authorization"), QByteArray("Bearer tok"));

            // The status stays 200, so the failure can come only from the kind of the answer.
            fx.service.on("GET", path, Response::json(200, c.list ? Json::object() : Json::array()));
            const auto wrong = testing::run(c.call(service));
            QVERIFY2(!wrong.value.has_value(), c.name);
        }
    }

    // The loader's branch: the selected one, or with allBranches none for an owner even when one is
    // given; a branch manager gets the given branch, else the selected one.
    void branchRule_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("allBranches");
        QTest::addColumn<qint64>("given"); // 0: none
        QTest::addColumn<QString>("sent"); // empty: no branch_id
        QTest::newRow("owner, all branches, one given")
            << SeededService::ownerPhone() << true << qint64(12) << "";
        QTest::newRow("owner, all branches") << SeededService::ownerPhone() << true << qint64(0) << "";
        QTest::newRow("owner, one given") << SeededService::ownerPhone() << false << qint64(12) << "12";
        QTest::newRow("manager, all branches, one given")
            << SeededService::branchManagerPhone() << true << qint64(12) << "12";
        // The selected branch is not known while the table is built, so the row holds a marker
        // that the test replaces after signing in.
        QTest::newRow("manager, all branches, none given")
            << SeededService::branchManagerPhone() << true << qint64(0) << "selected";
    }
    // The owner with all branches and 12 given sends no branch_id at all; the manager with the
    // same arguments sends 12. The payouts path is used because its fetch takes both the flag and
    // the branch.
    void branchRule() {
        QFETCH(QString, phone);
        QFETCH(bool, allBranches);
        QFETCH(qint64, given);
        QFETCH(QString, sent);
        ReportFrame frame(phone);
        frame.fx.service.on("GET", "/wallet/all-payouts", Response::json(200, Json::object()));
        ReportProvider *holder = frame.holder();
        // The column is a plain number, so 0 stands for no branch and is turned into an empty
        // optional here.
        const std::optional<qint64> branch = given ? std::optional<qint64>(given) : std::nullopt;
        QVERIFY(testing::run(holder->fetchAllStaffPayouts(allBranches, branch, {"2026-01-01", "2026-01-31"}))
                    .value);
        // The last request is the one just made, even if the app read the same path before.
        const fake::Request request = frame.reads("/wallet/all-payouts").last();
        if (sent == u"selected") {
            QVERIFY(frame.fx.auth->selectedBranchId());
            sent = QString::number(*frame.fx.auth->selectedBranchId());
        }
        QCOMPARE(request.query.queryItemValue("branch_id"), sent);
        // queryItemValue gives an empty text both for a missing item and for an empty one, so the
        // presence of the item is checked separately.
        QCOMPARE(request.query.hasQueryItem("branch_id"), !sent.isEmpty());
        QVERIFY(holder->staffPayouts().has_value());
    }

    // The list reports send the selected branch and only the dates given.
    void listLoadSendsSelectedBranchAndDates() {
        ReportFrame frame;
        ReportProvider *holder = frame.holder();
        QVERIFY(testing::run(holder->fetchBestCustomers(std::nullopt)).value);
        // Read from the session and not written as a number, so the test holds whichever branch is
        // selected at sign-in.
        const QString branch = QString::number(*frame.fx.auth->selectedBranchId());
        // The whole raw query is compared, so an empty start_date or end_date sent along would
        // fail here.
        QCOMPARE(frame.reads("/reports/best-customers").last().rawQuery, ("branch_id=" + branch).toLatin1());
        QVERIFY(holder->bestCustomers().has_value());
        // The holder keeps the range next to the rows, and no range when none was asked for, so a
        // reader can tell which period the rows belong to.
        QVERIFY(!holder->bestCustomers()->range);
        QVERIFY(testing::run(holder->fetchBestCustomers(ReportRange{"2026-01-01", "2026-01-31"})).value);
        QCOMPARE(frame.reads("/reports/best-customers").last().rawQuery,
                 ("branch_id=" + branch + "&start_date=2026-01-01&end_date=2026-01-31").toLatin1());
        QCOMPARE(holder->bestCustomers()->range,
                 std::optional<ReportRange>(ReportRange{"2026-01-01", "2026-01-31"}));
    }

    // After a success, a failure: a list slot empties, usage and fixed salary keep the earlier answer,
    // the daily statement empties and keeps the full failure text.
    void bookkeepingAfterAFailure_data() {
        // The number picks the path, the call and the getter below, so the rows, the array and
        // both switches have to keep the same order.
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("keeps");
        QTest::newRow("list report") << 0 << false;
        QTest::newRow("inventory usage") << 1 << true;
        QTest::newRow("fixed salary") << 2 << true;
        QTest::newRow("daily statement") << 3 << false;
    }
    void bookkeepingAfterAFailure() {
        QFETCH(int, operation);
        QFETCH(bool, keeps);
        ReportFrame frame;
        ReportProvider *holder = frame.holder();
        const QString paths[] = {"/reports/due-payments", "/reports/inventory-usage", "/fixed-salary",
                                 "/reports/daily-statement"};
        const QString path = paths[operation];
        // Each case has to return the same task type, since the lambda's return type is deduced
        // from them all.
        const auto load = [&] {
            switch (operation) {
            case 0:
                return holder->fetchDuePayments(std::nullopt);
            case 1:
                return holder->fetchInventoryUsage(std::nullopt, QString());
            case 2:
                return holder->fetchFixedSalaryReport(std::nullopt, "2026-01-01", "2026-01-31");
            default:
                return holder->fetchDailyStatement(std::nullopt, "2026-01-01", "2026-01-31");
            }
        };
        // Tells whether the slot of the chosen operation holds an answer at all, whatever is in
        // it.
        const auto held = [&] {
            switch (operation) {
            case 0:
                return holder->duePayments().has_value();
            case 1:
                return holder->inventoryUsage().has_value();
            case 2:
                return holder->fixedSalaryReport().has_value();
            default:
                return holder->dailyStatement().has_value();
            }
        };
        // The first two operations read a list and the other two an object; the other kind would
        // fail the first load and leave nothing to keep or empty.
        const Json good = operation == 0 || operation == 1 ? Json::array({Json{{"due", 5}}}) : Json::object();
        // The two answers are used up in order: the first load gets the good one and the second
        // the failure.
        frame.fx.service.once("GET", path, Response::json(200, good));
        frame.fx.service.once("GET", path, failing());
        QVERIFY(testing::run(load()).value);
        QVERIFY(held());
        QVERIFY(!holder->errorMessage());
        // The task ends normally although the server failed: the holder catches the failure and
        // shows it through errorMessage(), so a value here does not mean that the load succeeded.
        QVERIFY(testing::run(load()).value);
        QCOMPARE(held(), keeps);
        QVERIFY(holder->errorMessage());
        QVERIFY(holder->errorMessage()->contains("Cilad server"));
        // The text is meant for the user, so the name of the exception type must not stand in
        // front of it.
        QVERIFY(!holder->errorMessage()->startsWith("AuthException: "));
        // The loading mark has to come off after a failure too, or a page would go on waiting.
        QVERIFY(!holder->isLoading());
    }

    // A cancelled-orders answer without its list of orders is a failed read, never "nothing here".
    void cancelledOrdersWithoutTheirListFail_data() {
        // The replies are raw JSON text, so that a missing key, a map and a null each reach the
        // pager in exactly that shape.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("fails");
        QTest::newRow("no orders") << QByteArray(R"({"summary":{}})") << true;
        QTest::newRow("orders without data") << QByteArray(R"({"orders":{"current_page":1,"last_page":1}})")
                                             << true;
        QTest::newRow("data a map") << QByteArray(R"({"orders":{"data":{},"current_page":1}})") << true;
        QTest::newRow("data null") << QByteArray(R"({"orders":{"data":null}})") << true;
        QTest::newRow("an empty list")
            << QByteArray(R"({"orders":{"data":[],"current_page":1,"last_page":1}})") << false;
    }
    void cancelledOrdersWithoutTheirListFail() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, fails);
        ReportFrame frame;
        frame.fx.service.once("GET", "/reports/cancelled-orders",
                              Response::json(200, Json::parse(reply.toStdString())));
        // The pager is used directly, without the report holder; it takes the session from the
        // query, so that has to be set before refresh().
        CancelledOrdersPager pager;
        CancelledOrdersPager::Query query;
        query.session = frame.fx.auth;
        QVERIFY(testing::run(pager.refresh(query)).value);
        // All the replies come with status 200, so an error here comes from the shape of the
        // answer.
        QCOMPARE(pager.error().has_value(), fails);
        // The list is empty in every row, also in the good one, so the error is what tells a
        // failed read from a day without cancelled orders.
        QVERIFY(pager.orders().isEmpty());
        QVERIFY(!pager.isLoading());
    }

    // Without a token the loader says so and empties nothing else; usage and fixed salary do nothing.
    void withoutAToken() {
        // The frame is shown but not signed in, so the phone is left empty and not used.
        ReportFrame frame(QString(), false);
        ReportProvider *holder = frame.holder();
        // Counted from after the frame has settled, so notices of the start are not among them.
        // Usage and fixed salary must leave it at 0: they return before changing anything a page
        // would redraw for.
        int notices = 0;
        connect(holder, &ReportProvider::changed, this, [&notices] { ++notices; });
        QVERIFY(testing::run(holder->fetchInventoryUsage(std::nullopt, "x")).value);
        QVERIFY(testing::run(holder->fetchFixedSalaryReport(std::nullopt, "2026-01-01", "2026-01-02")).value);
        QCOMPARE(notices, 0);
        QVERIFY(!holder->errorMessage());
        // This one goes through the shared loader, which reports the missing token as an error
        // text.
        QVERIFY(testing::run(holder->fetchTopProducts(std::nullopt)).value);
        QCOMPARE(holder->errorMessage(), std::optional<QString>("Token lama helin."));
        QVERIFY(!holder->topProducts());
        QVERIFY(!holder->isLoading());
        // The missing token is noticed before the network: none of the three calls reaches the
        // service.
        QVERIFY(frame.reads("/reports/top-products").isEmpty());
        QVERIFY(frame.reads("/reports/inventory-usage").isEmpty());
        QVERIFY(frame.reads("/fixed-salary").isEmpty());
    }

    // A change of session while a load runs: the registry makes a new holder, the load ends on the
    // replaced one, and the new one never sees its rows.
    void aSessionNoticeDuringALoad() {
        ReportFrame frame;
        ReportProvider *first = frame.holder();
        // The delay keeps the load in flight while the branch is changed below.
        frame.fx.service.once("GET", "/reports/top-products",
                              Response::json(200, Json::array({Json{{"name", "Khamiis"}}})).withDelay(300));
        auto load = first->fetchTopProducts(std::nullopt);
        // Waits until the request has reached the service; changing the branch earlier would not
        // test a load that is already running.
        QTRY_COMPARE(frame.reads("/reports/top-products").size(), 1);
        // A QPointer turns null when its object is deleted, which makes the end of the replaced
        // holder visible; the plain pointer must not be used after that.
        QPointer<ReportProvider> old(first);
        // Picks whichever of 11 and 12 is not selected, so that the call below is a real change:
        // with 11 selected it gives 12.
        const qint64 other = *frame.fx.auth->selectedBranchId() == 11 ? 12 : 11;
        frame.fx.auth->selectBranch(other);
        QTRY_VERIFY(!old);
        ReportProvider *current = frame.holder();
        QVERIFY(current != nullptr);
        // The late load has to run to its end even though its holder has been deleted.
        QVERIFY(testing::run(std::move(load)).value);
        frame.fx.settle();
        // The row "Khamiis" belongs to the earlier session, so the new holder stays empty until it
        // loads for itself.
        QVERIFY(!current->topProducts());
        QVERIFY(!current->isLoading());
        // A load on the new holder sends the new branch, which shows that it reads the session as
        // it is now.
        QVERIFY(testing::run(current->fetchTopProducts(std::nullopt)).value);
        QCOMPARE(frame.reads("/reports/top-products").last().query.queryItemValue("branch_id"),
                 QString::number(other));
    }

    // Signing out clears the list slots and the error text, not the daily statement.
    void signOutClearsTheLists() {
        ReportFrame frame;
        ReportProvider *holder = frame.holder();
        frame.fx.service.once("GET", "/reports/daily-statement", Response::json(200, Json::object()));
        QVERIFY(testing::run(holder->fetchStockExpenses(std::nullopt)).value);
        QVERIFY(testing::run(holder->fetchDailyStatement(std::nullopt, "2026-01-01", "2026-01-01")).value);
        QVERIFY(holder->stockExpenses());
        // Called directly, with no sign-out, so the same holder can be looked at before and after
        // and the effect is that of this call alone.
        holder->clearReportData();
        QVERIFY(!holder->stockExpenses());
        QVERIFY(holder->dailyStatement());
    }
};

// The moc file for the class above has to be included in this .cpp, as no header declares the
// class.
QUORVANE_TEST(TestReportProvider)
#include "test_report_provider.moc"
