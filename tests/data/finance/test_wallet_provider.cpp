// The wallet state holder over real HTTP: the balance query, generations, the merge of repeated
// rows, the summary and the totals, payouts against the seeded ledger, the worker log and the
// emptying on a change of account.
#include "core/optional_json.h"
#include "data/account/auth_provider.h"
#include "data/finance/finance_provider.h"
#include "data/finance/staff_member.h"
#include "data/finance/wallet_provider.h"
#include "data/finance/wallet_service.h"
#include "data/reports/report_provider.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "strict_json.h"
#include "test_main.h"

#include <algorithm>

using fake::Json;
using fake::Response;
using testing::entryAt;

namespace {

// The balance is taken as Json because the tests send it as a number, as numeric text and as text
// that is no number.
Json balanceRow(qint64 id, const Json &balance) {
    return Json{{"id", id},
                {"full_name", "Shaqaale " + std::to_string(id)},
                {"role", "tailor"},
                {"branch_id", 11},
                {"wallet_balance", balance}};
}

// With a null summary the key is left out of the reply altogether. That is how the tests describe
// a page that brings no summary.
Response balancePage(const Json &rows, int page, int last, const Json &summary = nullptr) {
    Json reply{{"data", rows}, {"current_page", page}, {"last_page", last}};
    if (!summary.is_null())
        reply["summary"] = summary;
    return Response::json(200, reply);
}

// The ids in the order held, so one comparison covers both which rows are there and where they
// stand.
QList<qint64> idsOf(const WalletProvider &provider) {
    QList<qint64> ids;
    for (const StaffBalance &row : provider.staffBalances())
        ids.append(row.id);
    return ids;
}

} // namespace

// Most tests script one or two pages and check the rows, the summary and the totals together,
// since a payout or a further page can change them all. The last two tests run against the seeded
// service, where the account balance and the payouts report must agree with the holder.
class TestWalletProvider : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    fake::FakeService &service() { return fixture->service; }

private slots:
    void init() { fixture = std::make_unique<testing::SessionFixture>(); }
    void cleanup() {
        // The cache is cleared through the class and not through an object, so it outlasts a
        // single WalletService. Left full, it could hand one test's staff to the next.
        WalletService::clearAssignableStaffCache();
        fixture.reset();
    }

    void balanceQueryKeepsTheServiceOrder() {
        service().on("GET", "/wallet/balances", balancePage(Json::array(), 1, 1));
        testing::SessionBound<WalletProvider> provider;
        // The spaces around the search are trimmed. The comparison fixes the order of the
        // parameters too, with the branch before the search.
        testing::run(provider.fetchStaffBalances(12, "  Cali  "));
        QCOMPARE(service().requestsTo("/wallet/balances").last().rawQuery,
                 QByteArray("paginate=1&page=1&per_page=30&branch_id=12&search=Cali"));
        // A search of spaces only is the same as none, so neither optional parameter is sent.
        testing::run(provider.fetchStaffBalances(std::nullopt, "   "));
        QCOMPARE(service().requestsTo("/wallet/balances").last().rawQuery,
                 QByteArray("paginate=1&page=1&per_page=30"));
    }

    // Only the second of two quick lists lands, and the list stays loading until it ends.
    void secondFetchWins() {
        // The first answer takes 300 ms and the second 100 ms, so the older list arrives after the
        // newer one.
        service().once("GET", "/wallet/balances",
                       balancePage(Json::array({balanceRow(1, "5")}), 1, 1).withDelay(300));
        service().once("GET", "/wallet/balances",
                       balancePage(Json::array({balanceRow(2, "7")}), 1, 1).withDelay(100));
        testing::SessionBound<WalletProvider> provider;
        QCoro::Task<> first = provider.fetchStaffBalances(std::nullopt, {});
        QVERIFY(provider.isLoading());
        // The slow answer goes to the first read: the second goes out once that has arrived.
        QTRY_COMPARE(service().count(QStringLiteral("/wallet/balances")), 1);
        QCoro::Task<> second = provider.fetchStaffBalances(std::nullopt, {});
        // Starting the second load must not clear the loading state by ending the first.
        QVERIFY(provider.isLoading());
        testing::run(std::move(second));
        QCOMPARE(idsOf(provider), QList<qint64>{2});
        QVERIFY(!provider.isLoading());
        // Waits past the first answer's 300 ms, so that its rows would be here by now if they were
        // let in.
        QTest::qWait(350);
        QCOMPARE(idsOf(provider), QList<qint64>{2});
        QVERIFY(!provider.isLoading());
    }

    // A row of page 1 repeated on page 2 keeps its place with page 2's values; a page without a
    // summary clears the one held.
    void repeatedRowTakesNewerValuesInItsPlace() {
        // The summary says 300 for three workers, while the two rows on this page add up to 30.
        // The two differ so that the test can tell which one the total came from.
        service().once("GET", "/wallet/balances",
                       balancePage(Json::array({balanceRow(1, "10"), balanceRow(2, "20")}), 1, 2,
                                   Json{{"total_balance", "300"}, {"staff_count", 3}}));
        service().once("GET", "/wallet/balances",
                       balancePage(Json::array({balanceRow(2, "25"), balanceRow(3, "5")}), 2, 2));
        testing::SessionBound<WalletProvider> provider;
        testing::run(provider.fetchStaffBalances(std::nullopt, {}));
        QCOMPARE(provider.staffCount(), 3);
        // While a summary is held, the total is the service's 300.00 and not the sum of the rows.
        QCOMPARE(provider.staffTotal(), Money::fromCents(30000));
        testing::run(provider.loadMoreStaffBalances());
        // Worker 2 came on both pages but appears once, still in second place, and worker 3 is
        // added after it.
        QCOMPARE(idsOf(provider), (QList<qint64>{1, 2, 3}));
        QVERIFY((*provider.staffBalances().at(1).row)["wallet_balance"] == Json("25"));
        QCOMPARE(provider.currentPage(), 2);
        // The old summary must not stay beside newer rows, so a page without one removes it.
        QVERIFY(!provider.summary());
        // With no summary the total is added up from the rows: 10 + 25 + 5 = 40. The newer 25
        // counts for worker 2, not the 20 of page 1.
        QCOMPARE(provider.staffTotal(), Money::fromCents(4000));
        testing::run(provider.loadMoreStaffBalances());
        QCOMPARE(service().count("/wallet/balances"), 2); // the last page is held
    }

    // The default rule of other lists is unchanged: a repeated row keeps its first values.
    void pagedListKeepsFirstRowsByDefault() {
        // The loader answers without any request: worker 1 on both pages, with balance "1" on the
        // first and "2" on the second.
        PagedList<StaffBalance> list(
            [](int page, std::shared_ptr<ApiCancellation>) -> QCoro::Task<Page<StaffBalance>> {
                Page<StaffBalance> read;
                read.currentPage = page;
                // Page 2 has to exist, or loadMore() would have nothing to ask for.
                read.lastPage = 2;
                read.items.append(StaffBalance::fromJson(balanceRow(1, page == 1 ? "1" : "2")));
                co_return read;
            });
        testing::run(list.reload());
        testing::run(list.loadMore());
        QCOMPARE(list.items().size(), 1);
        // The first value stays, the opposite of what the wallet holder does with the same kind of
        // repeat.
        QVERIFY((*list.items().at(0).row)["wallet_balance"] == Json("1"));
    }

    void totalsWithoutSummary_data() {
        QTest::addColumn<QByteArray>("summary");
        QTest::addColumn<qint64>("totalCents");
        QTest::addColumn<int>("count");
        // The rows hold 12.5, 10 and "abc". The unreadable one adds nothing to the total but still
        // counts as a worker, giving 22.50 and 3.
        QTest::newRow("no summary") << QByteArray("null") << qint64(2250) << 3;
        // A summary that is there but cannot be read is treated like a missing one, for the total
        // and for the count.
        QTest::newRow("count no number")
            << QByteArray(R"({"total_balance":"x","staff_count":"many"})") << qint64(2250) << 3;
        // A readable summary wins over the rows, whether its figures come as a number (99.5) or as
        // text ("40").
        QTest::newRow("summary") << QByteArray(R"({"total_balance":99.5,"staff_count":"40"})") << qint64(9950)
                                 << 40;
    }
    void totalsWithoutSummary() {
        QFETCH(QByteArray, summary);
        QFETCH(qint64, totalCents);
        QFETCH(int, count);
        service().on(
            "GET", "/wallet/balances",
            balancePage(Json::array({balanceRow(1, "12.5"), balanceRow(2, 10), balanceRow(3, "abc")}), 1, 1,
                        Json::parse(summary.toStdString())));
        testing::SessionBound<WalletProvider> provider;
        testing::run(provider.fetchStaffBalances(std::nullopt, {}));
        QCOMPARE(provider.staffTotal(), Money::fromCents(totalCents));
        QCOMPARE(provider.staffCount(), count);
    }

    void pagingNumberOfAnotherKindFailsThePage() {
        service().on(
            "GET", "/wallet/balances",
            Response::json(200, Json{{"data", Json::array({balanceRow(1, "1")})}, {"current_page", "1"}}));
        testing::SessionBound<WalletProvider> provider;
        testing::run(provider.fetchStaffBalances(std::nullopt, {}));
        // The reply does hold a good row, but a page that fails is dropped as a whole.
        QVERIFY(provider.staffBalances().isEmpty());
        QVERIFY(provider.errorMessage());
        QVERIFY(!provider.errorMessage()->contains(QStringLiteral("Exception: ")));
    }

    // Page numbers of any size or kind are read through the one clamped reader: 1e10 is the largest
    // page there is, never an undefined conversion; a fraction is its whole part; text reads as a
    // number.
    void pageNumbersAreClamped_data() {
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<QByteArray>("last");
        QTest::addColumn<int>("currentPage");
        QTest::addColumn<int>("lastPage");
        // The largest page number the reader gives back; larger whole values are brought down to
        // it.
        const int most = service::maxPagingNumber;
        QTest::newRow("1e10") << QByteArray("1e10") << QByteArray("1e10") << most << most;
        // The two huge numbers end differently: 1e300 falls back to page 1, while the largest
        // unsigned 64-bit number is clamped to the upper limit.
        QTest::newRow("beyond 64 bits")
            << QByteArray("1e300") << QByteArray("18446744073709551615") << 1 << most;
        // Negative numbers are raised to 0, not to 1.
        QTest::newRow("negative") << QByteArray("-3") << QByteArray("-1e10") << 0 << 0;
        QTest::newRow("fraction") << QByteArray("1.9") << QByteArray("2.5") << 1 << 2;
        // With null for both, the current page is the 1 that was asked for, and the last page is 1
        // as well.
        QTest::newRow("absent") << QByteArray("null") << QByteArray("null") << 1 << 1;
    }
    void pageNumbersAreClamped() {
        QFETCH(QByteArray, current);
        QFETCH(QByteArray, last);
        QFETCH(int, currentPage);
        QFETCH(int, lastPage);
        Json reply{{"data", Json::array({balanceRow(1, "1")})},
                   {"current_page", Json::parse(current.toStdString())},
                   {"last_page", Json::parse(last.toStdString())}};
        service().on("GET", "/wallet/balances", Response::json(200, reply));
        // Asks the service class directly, without the holder, so the numbers checked are those of
        // the reader itself.
        WalletService wallets;
        const auto read =
            testing::run(wallets.getStaffBalancesPage(QStringLiteral("t"), std::nullopt, {}, 1));
        QVERIFY(read.value);
        QCOMPARE(read.value->currentPage, currentPage);
        // No row expects -1, so a last page that was not read cannot pass for one that was.
        QCOMPARE(read.value->lastPage.value_or(-1), lastPage);
        // The staff picker's reading of the same page.
        const Page<StaffMember> staff = staffPageOf(reply, 1);
        QCOMPARE(staff.currentPage, currentPage);
        QCOMPARE(staff.lastPage.value_or(-1), lastPage);
    }

    // A payout of 50 against a total of 300: the row takes "new_balance", the total 250, also for a
    // worker not held; a refused payout changes nothing.
    void payoutPatchesRowAndTotal_data() {
        QTest::addColumn<qint64>("worker");
        // Worker 2 is the second row, with a balance of 200, so a payout of 50 leaves the 150 the
        // service reports.
        QTest::newRow("held worker") << qint64(2);
        // Worker 99 has no row to change, but the money has left the total all the same.
        QTest::newRow("worker not held") << qint64(99);
    }
    void payoutPatchesRowAndTotal() {
        QFETCH(qint64, worker);
        service().on("GET", "/wallet/balances",
                     balancePage(Json::array({balanceRow(1, "100"), balanceRow(2, "200")}), 1, 1,
                                 Json{{"total_balance", 300}, {"staff_count", 2}}));
        service().once("POST", "/wallet/payout", Response::json(200, Json{{"new_balance", 150}}));
        testing::SessionBound<WalletProvider> provider;
        testing::run(provider.fetchStaffBalances(std::nullopt, {}));
        QVERIFY(testing::run(
                    provider.payoutWorker(worker, Money::fromCents(5000), 1, "Mushahar", "", "2026-12-01"))
                    .value->isSaved());
        // The held row takes the service's answer as it came, the number 150. For the other worker
        // the row keeps the text "200" it was loaded with.
        QVERIFY((*provider.staffBalances().at(1).row)["wallet_balance"] ==
                (worker == 2 ? Json(150) : Json("200")));
        // The summary's 300 less the 50 paid gives 250 in both cases.
        QCOMPARE(provider.staffTotal(), Money::fromCents(25000));
        const fake::Request sent = service().requestsTo("/wallet/payout").last();
        // Fixes the body byte for byte: the amount goes out as a number in whole units, 50.0 for
        // 5000 cents, and the empty note is sent, not left out.
        QCOMPARE(sent.body, QByteArray(R"({"worker_id":)") + QByteArray::number(worker) +
                                R"(,"amount":50.0,"financial_account_id":1,"category":"Mushahar","note":"",)"
                                R"("payment_date":"2026-12-01"})");
        QVERIFY(sent.hasHeader("Idempotency-Key"));

        // The refused payout is for the first row, which the payout before it did not touch, so a
        // change made too early would show there.
        service().once("POST", "/wallet/payout", Response::json(400, Json{{"message", "Lacag kuma filna."}}));
        const WriteOutcome refused =
            *testing::run(provider.payoutWorker(1, Money::fromCents(5000), 1, "x", "", std::nullopt)).value;
        QVERIFY(!refused.isSaved());
        QCOMPARE(refused.text, QString("Lacag kuma filna."));
        // Still the 250 left by the first payout, not 200.
        QCOMPARE(provider.staffTotal(), Money::fromCents(25000));
        QVERIFY((*provider.staffBalances().at(0).row)["wallet_balance"] == Json("100"));
    }

    // At the seeded service: two pages of 30 with a summary, a payout booked on the worker and on the
    // account paid from, and the worker's log.
    void seededWalletsAndLedger() {
        fake::SeededService demo(service());
        AuthProvider auth;
        QVERIFY(testing::run(auth.login(fake::SeededService::ownerPhone(), fake::SeededService::demoPassword))
                    .value);
        testing::SessionBound<WalletProvider> provider;
        provider.bindSession(&auth);
        testing::run(provider.fetchStaffBalances(11, {}));
        QCOMPARE(provider.staffBalances().size(), 30);
        QVERIFY(provider.lastPage() >= 2);
        // Taken from the first page, so it must already cover the workers who come only with the
        // second.
        const int count = provider.staffCount();
        testing::run(provider.loadMoreStaffBalances());
        // Two pages are expected to complete the list, so the seeded branch must have no more than
        // 60 workers.
        QCOMPARE(provider.staffBalances().size(), count);
        const Money before = provider.staffTotal();
        const StaffBalance first = provider.staffBalances().first();
        // Read before the payout, because the holder's rows change with it.
        const Money balance = *Money::fromJson((*first.row)["wallet_balance"]);

        testing::SessionBound<FinanceProvider> finance;
        finance.bindSession(&auth);
        testing::run(finance.fetchAccounts());
        // The payout names account 1, and the check takes the first account in the list to be that
        // one.
        const Money cash = Money::of(finance.accounts().first().currentBalance);
        QVERIFY(testing::run(
                    provider.payoutWorker(first.id, Money::fromCents(100), 1, "Mushahar", "", std::nullopt))
                    .value->isSaved());
        // Compared as Money, so it does not matter whether the balance comes as text or as a
        // number after the payout.
        QCOMPARE(*Money::fromJson((*provider.staffBalances().first().row)["wallet_balance"]),
                 balance - Money::fromCents(100));
        QCOMPARE(provider.staffTotal(), before - Money::fromCents(100));
        testing::run(finance.fetchAccounts());
        // The accounts belong to another holder, which learns of the payout only by loading them
        // again.
        QCOMPARE(Money::of(finance.accounts().first().currentBalance), cash - Money::fromCents(100));

        testing::run(provider.fetchWorkerLogs(first.id));
        QVERIFY(provider.workerLog());
        // The log's entries sit under "logs" and then "data". Three are expected for this worker
        // once the payout is made.
        QCOMPARE(entryAt(entryAt(*provider.workerLog(), "logs"), "data").size(), size_t(3));
        QVERIFY(!provider.isLoading());

        // Another account signing in never sees these balances.
        QVERIFY(testing::run(
                    auth.login(fake::SeededService::branchManagerPhone(), fake::SeededService::demoPassword))
                    .value);
        // The sign-in alone must empty the rows, the log and the summary, with no call on the
        // holder in between.
        QVERIFY(provider.staffBalances().isEmpty());
        QVERIFY(!provider.workerLog());
        QVERIFY(!provider.summary());
    }

    // A payout shows in the staff payouts report as it was sent: its category, the day chosen and the
    // kind of account it was paid from, counted on that day and on no other.
    void payoutShowsInThePayoutsReportAsSent() {
        fake::SeededService demo(service());
        AuthProvider auth;
        QVERIFY(testing::run(auth.login(fake::SeededService::ownerPhone(), fake::SeededService::demoPassword))
                    .value);
        testing::SessionBound<WalletProvider> wallets;
        wallets.bindSession(&auth);
        testing::run(wallets.fetchStaffBalances(11, {}));
        const StaffBalance worker = wallets.staffBalances().first();
        testing::SessionBound<FinanceProvider> finance;
        finance.bindSession(&auth);
        testing::run(finance.fetchAccounts());
        // A copy, since its type is compared with the report at the end of the test.
        const auto account = finance.accounts().first();
        ReportProvider reports(&auth);
        // Fetches the report for a single day and returns its payouts by value, so the list from
        // before the payout is not touched by later fetches. No report, or one without payouts,
        // gives an empty list.
        const auto payoutsOn = [&](const QString &day) {
            testing::run(reports.fetchAllStaffPayouts(true, std::nullopt, {day, day}));
            const OptionalJson &payouts = reports.staffPayouts();
            return payouts ? payouts->value("payouts", Json::array()) : Json::array();
        };
        const Json before = payoutsOn("2026-12-01");

        QVERIFY(testing::run(wallets.payoutWorker(worker.id, Money::fromCents(100), account.id, "Guno", "",
                                                  "2026-12-01"))
                    .value->isSaved());
        const Json after = payoutsOn("2026-12-01");
        // One more than before, so the check holds even if the seed already has payouts on that
        // day.
        QCOMPARE(after.size(), before.size() + 1);
        // The row is found by its category, since its place in the report is not known.
        const auto sent = std::find_if(after.begin(), after.end(), [](const Json &row) {
            return row.value("category", std::string()) == "Guno";
        });
        // Has to come before the iterator is used, because a missing row would leave it at the end
        // of the list.
        QVERIFY(sent != after.end());
        const Json &row = *sent;
        // The report gives the amount as text with two decimals, so 100 cents read "1.00".
        QCOMPARE(row.value("amount", std::string()), std::string("1.00"));
        QCOMPARE(row.value("expense_date", std::string()), std::string("2026-12-01"));
        // The report's payment method is the type of the account paid from, not its name or
        // number.
        QCOMPARE(QString::fromStdString(row.value("payment_method", std::string())), account.accountType);
        // A payout booked on a wrong day or counted over a wider range would show up on the day
        // after.
        QCOMPARE(payoutsOn("2026-12-02").size(), size_t(0));
    }
};

QUORVANE_TEST(TestWalletProvider)
#include "test_wallet_provider.moc"
