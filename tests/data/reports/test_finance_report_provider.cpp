// The money reports holder against the fake service: the path and query of each call, an answer that
// is not an object failing, the account statement emptied when its load starts and after a failure,
// the withdrawals kept after a failure, the error text without "Exception: ", and both answers gone
// when the signed-in account changes (a reply of the earlier account is dropped).
#include "app_fixture.h"
#include "data/reports/finance_report_provider.h"
#include "fake_service.h"
#include "test_main.h"

#include <QTest>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

struct FinanceReportFrame {
    testing::AppFixture fx;
    FinanceReportFrame() {
        if (!fx.show() || !fx.signIn(SeededService::ownerPhone()))
            qFatal("cannot sign in");
        fx.settle();
    }
    FinanceReportProvider *holder() const { return fx.registry->read<FinanceReportProvider>(); }
};

Json withdrawalsAnswer(const char *total) {
    return Json{{"data", Json::array()}, {"total_withdrawn", total}};
}

} // namespace

class TestFinanceReportProvider : public QObject {
    Q_OBJECT

private slots:
    void pathsAndQueries_data() {
        QTest::addColumn<bool>("statement");
        QTest::addColumn<bool>("withBranch");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("statement, one branch")
            << true << true << "/reports/account-statement/2"
            << QByteArray("start_date=2026-01-01&end_date=2026-01-31&branch_id=11");
        QTest::newRow("statement, every branch") << true << false << "/reports/account-statement/2"
                                                 << QByteArray("start_date=2026-01-01&end_date=2026-01-31");
        QTest::newRow("withdrawals, one branch")
            << false << true << "/reports/withdrawals"
            << QByteArray("start_date=2026-01-01&end_date=2026-01-31&branch_id=11");
        QTest::newRow("withdrawals, every branch") << false << false << "/reports/withdrawals"
                                                   << QByteArray("start_date=2026-01-01&end_date=2026-01-31");
    }
    void pathsAndQueries() {
        QFETCH(bool, statement);
        QFETCH(bool, withBranch);
        QFETCH(QString, path);
        QFETCH(QByteArray, query);
        FinanceReportFrame frame;
        FinanceReportProvider *holder = frame.holder();
        const std::optional<qint64> branch = withBranch ? std::optional<qint64>(11) : std::nullopt;
        auto call = [&] {
            return statement ? holder->fetchAccountStatement(2, branch, "2026-01-01", "2026-01-31")
                             : holder->fetchWithdrawalReport(branch, "2026-01-01", "2026-01-31");
        };
        frame.fx.service.on("GET", path, Response::json(200, Json::object({{"x", 1}})));
        QVERIFY(testing::run(call()).value);
        QCOMPARE(frame.fx.service.last().path, path);
        QCOMPARE(frame.fx.service.last().rawQuery, query);
        QVERIFY(!holder->errorMessage());
        QVERIFY(statement ? holder->accountStatement().has_value() : holder->withdrawalReport().has_value());

        // An answer of the wrong kind is a failure.
        frame.fx.service.on("GET", path, Response::json(200, Json::array()));
        QVERIFY(testing::run(call()).value);
        QVERIFY(holder->errorMessage());
        QCOMPARE(holder->accountStatement().has_value(), false);
        QCOMPARE(holder->withdrawalReport().has_value(), !statement);
    }

    // The statement empties when its load starts; the withdrawals keep the earlier answer through a
    // failure; the failure text comes without any "Exception: ".
    void failuresKeepOrEmpty() {
        FinanceReportFrame frame;
        FinanceReportProvider *holder = frame.holder();
        frame.fx.service.on("GET", "/reports/withdrawals", Response::json(200, withdrawalsAnswer("40.00")));
        QVERIFY(testing::run(holder->fetchWithdrawalReport(std::nullopt, "2026-01-01", "2026-01-31")).value);
        frame.fx.service.on("GET", "/reports/withdrawals",
                            Response::json(500, Json{{"message", "Exception: Cilad Exception: server"}}));
        QVERIFY(testing::run(holder->fetchWithdrawalReport(std::nullopt, "2026-01-01", "2026-01-31")).value);
        QVERIFY(holder->errorMessage());
        QVERIFY2(!holder->errorMessage()->contains("Exception: "), qPrintable(*holder->errorMessage()));
        QVERIFY(holder->withdrawalReport()->totalWithdrawn == Money::fromCents(4000));

        frame.fx.service.on("GET", "/reports/account-statement/1",
                            Response::json(200, Json{{"transactions", Json::array()}}));
        QVERIFY(
            testing::run(holder->fetchAccountStatement(1, std::nullopt, "2026-01-01", "2026-01-31")).value);
        QVERIFY(holder->accountStatement());
        frame.fx.service.once("GET", "/reports/account-statement/1",
                              Response::json(500, Json{{"message", "Cilad"}}).withDelay(200));
        auto running = holder->fetchAccountStatement(1, std::nullopt, "2026-01-01", "2026-01-31");
        QVERIFY(!holder->accountStatement());
        QVERIFY(!holder->errorMessage());
        QVERIFY(testing::run(std::move(running)).value);
        QVERIFY(!holder->accountStatement());
        QVERIFY(holder->errorMessage());
    }

    // One account's money never shows to the next: a sign-out empties both answers, and a reply that
    // arrives after it is dropped.
    void aChangeOfAccountEmptiesTheHolder() {
        FinanceReportFrame frame;
        FinanceReportProvider *holder = frame.holder();
        frame.fx.service.on("GET", "/reports/withdrawals", Response::json(200, withdrawalsAnswer("40.00")));
        frame.fx.service.on("GET", "/reports/account-statement/1",
                            Response::json(200, Json{{"transactions", Json::array()}}));
        QVERIFY(testing::run(holder->fetchWithdrawalReport(std::nullopt, "2026-01-01", "2026-01-31")).value);
        frame.fx.service.once("GET", "/reports/account-statement/1",
                              Response::json(200, Json{{"transactions", Json::array()}}).withDelay(300));
        auto late = holder->fetchAccountStatement(1, std::nullopt, "2026-01-01", "2026-01-31");
        QVERIFY(testing::run(frame.fx.auth->logout()).value);
        frame.fx.settle();
        QVERIFY(!holder->withdrawalReport());
        QVERIFY(testing::run(std::move(late)).value);
        QVERIFY(!holder->accountStatement());
        QVERIFY(!holder->withdrawalReport());
        QVERIFY(!holder->errorMessage());
    }
};

QUORVANE_TEST(TestFinanceReportProvider)
#include "test_finance_report_provider.moc"
