// The salary holder over real HTTP: the month's rows never outlive their month, only the newest load
// lands, payments go out once with their key and mark the right row, and the demo books them.
#include "data/account/auth_provider.h"
#include "data/finance/finance_provider.h"
#include "data/finance/salary_provider.h"
#include "data/reports/report_provider.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "test_main.h"

using fake::Json;
using fake::Response;

namespace {

// The id is taken as Json so that a test can send it as a number or as text. The branch name is
// null, which must read as absent and not as an empty name.
Json salaryRow(const Json &id, const char *name, const char *status = "Pending") {
    return Json{
        {"id", id}, {"name", name}, {"fixed_salary", "300.00"}, {"branch_name", nullptr}, {"status", status}};
}

// A row without a name gives an empty text, so positions in this list match those of the rows.
QStringList salaryNames(const SalaryProvider &provider) {
    QStringList names;
    for (const SalaryStatusRow &row : provider.salaryStatus())
        names << row.name.value_or(QString());
    return names;
}

// Gives one flag per row in the order held, which lets the tests compare by position and find an
// unpaid row with indexOf().
QList<bool> salaryPaid(const SalaryProvider &provider) {
    QList<bool> paid;
    for (const SalaryStatusRow &row : provider.salaryStatus())
        paid << row.paid;
    return paid;
}

} // namespace

// Drives the holder against scripted answers, and in the last test against the seeded demo.
// Answers set with once() are used up in the order they were queued, so the order of those lines
// is part of each test.
class TestSalaryProvider : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    fake::FakeService &service() { return fixture->service; }

private slots:
    void init() { fixture = std::make_unique<testing::SessionFixture>(); }
    void cleanup() { fixture.reset(); }

    // The suggested payment date is today when the month asked for is the running one, and
    // otherwise the last day of that month, whether it is past or still to come.
    void months_data() {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QDate>("paymentDate");
        QTest::newRow("January 2025") << QDate(2025, 1, 1) << QDate(2026, 12, 15) << "01-2025"
                                      << QDate(2025, 1, 1) << QDate(2025, 1, 31) << QDate(2025, 1, 31);
        // The day within the month does not count: the 10th still gives "02-2024", the 1st as
        // start and, 2024 being a leap year, the 29th as end.
        QTest::newRow("leap February") << QDate(2024, 2, 10) << QDate(2026, 12, 15) << "02-2024"
                                       << QDate(2024, 2, 1) << QDate(2024, 2, 29) << QDate(2024, 2, 29);
        // Today lies in this month, so the date is the 14th and not the 28th.
        QTest::newRow("February of a common year")
            << QDate(2025, 2, 1) << QDate(2025, 2, 14) << "02-2025" << QDate(2025, 2, 1) << QDate(2025, 2, 28)
            << QDate(2025, 2, 14);
        QTest::newRow("the current month: today")
            << QDate(2026, 12, 1) << QDate(2026, 12, 15) << "12-2026" << QDate(2026, 12, 1)
            << QDate(2026, 12, 31) << QDate(2026, 12, 15);
        QTest::newRow("a month to come: its last day")
            << QDate(2027, 4, 1) << QDate(2026, 12, 15) << "04-2027" << QDate(2027, 4, 1)
            << QDate(2027, 4, 30) << QDate(2027, 4, 30);
        // The year must be compared along with the month. By month alone December 2025 would pass
        // for the running one and get the 15th in place of the 31st.
        QTest::newRow("same month of another year")
            << QDate(2025, 12, 1) << QDate(2026, 12, 15) << "12-2025" << QDate(2025, 12, 1)
            << QDate(2025, 12, 31) << QDate(2025, 12, 31);
    }
    void months() {
        QFETCH(QDate, month);
        QFETCH(QDate, today);
        QFETCH(QString, text);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QDate, paymentDate);
        QCOMPARE(salaryMonthText(month), text);
        QCOMPARE(salaryMonthStart(month), first);
        QCOMPARE(salaryMonthEnd(month), last);
        QCOMPARE(initialSalaryPaymentDate(month, today), paymentDate);
    }

    void statusQueryAndRows() {
        // Three rows: a sound one, one with its id as text, and one with a number for a name and
        // no status. A field of the wrong kind must cost only that field, not the row or the list.
        service().on("GET", "/salary-status",
                     Response::json(200, Json::array({salaryRow(5, "Cali", "Paid"), salaryRow("6", "Faadumo"),
                                                      Json{{"id", 7}, {"name", 12}}})));
        testing::SessionBound<SalaryProvider> provider;
        testing::run(provider.fetchSalaryStatus("01-2025", 12));
        QCOMPARE(service().requestsTo("/salary-status").last().rawQuery,
                 QByteArray("month=01-2025&branch_id=12"));
        // Without a branch the parameter is left out altogether, not sent empty.
        testing::run(provider.fetchSalaryStatus("01-2025", std::nullopt));
        QCOMPARE(service().requestsTo("/salary-status").last().rawQuery, QByteArray("month=01-2025"));
        // The malformed rows are still counted.
        QCOMPARE(provider.salaryStatus().size(), 3);
        const SalaryStatusRow &paid = provider.salaryStatus().at(0);
        QVERIFY(paid.paid && paid.id == 5 && !paid.branchName);
        QCOMPARE(paid.fixedSalary, QString("300.00"));
        QVERIFY(!provider.salaryStatus().at(1).id); // an id in text cannot be paid
        // The number 12 is not turned into the text "12"; the name reads as absent.
        QVERIFY(!provider.salaryStatus().at(2).name);
    }

    // Month A asked, then B; B answers first, then A: only B's rows are held, and asking for another
    // month empties the rows at once.
    void newestLoadWins() {
        // The gate holds month A's answer until the test releases it, so B is certain to answer
        // first without relying on delays.
        auto gate = std::make_shared<fake::AnswerGate>();
        service().once("GET", "/salary-status",
                       Response::json(200, Json::array({salaryRow(1, "Bisha A")})).heldBy(gate));
        service().once("GET", "/salary-status", Response::json(200, Json::array({salaryRow(2, "Bisha B")})));
        testing::SessionBound<SalaryProvider> provider;
        QCoro::Task<> first = provider.fetchSalaryStatus("01-2025", std::nullopt);
        // The held answer goes to month A's read: B's goes out once that has arrived.
        QTRY_COMPARE(service().count(QStringLiteral("/salary-status")), 1);
        QCoro::Task<> second = provider.fetchSalaryStatus("02-2025", std::nullopt);
        testing::run(std::move(second));
        QCOMPARE(salaryNames(provider), QStringList{"Bisha B"});
        // Only now can A's answer come in, when B's rows are already held.
        gate->release();
        // The overtaken load must still end; its caller may be waiting for it even though its rows
        // are dropped.
        testing::run(std::move(first));
        // Lets the event loop run on, so that anything the late answer might still set off would
        // show in the checks below.
        QTest::qWait(50);
        QCOMPARE(salaryNames(provider), QStringList{"Bisha B"});
        QVERIFY(!provider.isLoading());
        // The query the rows belong to must stay B's as well, or the rows and their month would
        // disagree.
        QCOMPARE(provider.heldFor()->month, QString("02-2025"));

        // Another month: the rows go at once, before its answer.
        auto held = std::make_shared<fake::AnswerGate>();
        service().once("GET", "/salary-status", Response::json(200, Json::array()).heldBy(held));
        // The month is still "02-2025" and only the branch differs, so the branch is part of what
        // the rows belong to and changing it empties them too.
        QCoro::Task<> third = provider.fetchSalaryStatus("02-2025", 11);
        QVERIFY(provider.salaryStatus().isEmpty());
        QVERIFY(provider.isLoading());
        held->release();
        testing::run(std::move(third));
    }

    // A failed load leaves no rows of the month before beside its error.
    void failedLoadHoldsNoRows() {
        service().once("GET", "/salary-status", Response::json(200, Json::array({salaryRow(1, "Cali")})));
        service().once("GET", "/salary-status", Response::json(500, Json{{"message", "Server Error"}}));
        // A reply of 200 whose body is an object where a list is expected must fail the load just
        // as the 500 does.
        service().once("GET", "/salary-status", Response::json(200, Json{{"not", "a list"}}));
        testing::SessionBound<SalaryProvider> provider;
        testing::run(provider.fetchSalaryStatus("01-2025", std::nullopt));
        testing::run(provider.fetchSalaryStatus("02-2025", std::nullopt));
        QVERIFY(provider.salaryStatus().isEmpty());
        QVERIFY(provider.errorMessage());
        // Asks for the same month again and gets the misshapen reply.
        testing::run(provider.fetchSalaryStatus("02-2025", std::nullopt));
        QVERIFY(provider.salaryStatus().isEmpty());
        QVERIFY(provider.errorMessage());
        // The message is meant for the user, so the prefix of an exception's text must not be in
        // it.
        QVERIFY(!provider.errorMessage()->contains("Exception: "));
    }

    void paymentMarksTheFirstRowOfItsMonth_data() {
        QTest::addColumn<qint64>("user");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QList<bool>>("paid");
        // Ids 4, 5, 5 and the text "5" are held. Only index 1 turns paid: the second 5 is a
        // duplicate, and the text id reads as no id.
        QTest::newRow("first row with the id")
            << qint64(5) << "01-2025" << QList<bool>{false, true, false, false};
        // Paying someone who is not in the list succeeds and leaves the rows as they are.
        QTest::newRow("row not held") << qint64(99) << "01-2025" << QList<bool>{false, false, false, false};
        // The rows held are those of January, so a payment for February must not mark id 5 paid
        // there.
        QTest::newRow("rows of another month")
            << qint64(5) << "02-2025" << QList<bool>{false, false, false, false};
    }
    void paymentMarksTheFirstRowOfItsMonth() {
        QFETCH(qint64, user);
        QFETCH(QString, month);
        QFETCH(QList<bool>, paid);
        service().on("GET", "/salary-status",
                     Response::json(200, Json::array({salaryRow(4, "A"), salaryRow(5, "B"), salaryRow(5, "C"),
                                                      salaryRow("5", "D")})));
        service().once("POST", "/pay-salary", Response::json(200, Json{{"message", "ok"}}));
        testing::SessionBound<SalaryProvider> provider;
        testing::run(provider.fetchSalaryStatus("01-2025", std::nullopt));
        // The payment is saved in all three cases; only the marking of the rows differs.
        QVERIFY(testing::run(provider.paySalary(user, month, 2, "2025-01-31")).value->isSaved());
        QCOMPARE(salaryPaid(provider), paid);
        const fake::Request sent = service().requestsTo("/pay-salary").last();
        // Compares the body byte for byte, so the order of the keys and the account id being a
        // number are fixed here as well.
        QCOMPARE(sent.body, QByteArray(R"({"user_id":)") + QByteArray::number(user) + R"(,"month":")" +
                                month.toLatin1() +
                                R"(","financial_account_id":2,"payment_date":"2025-01-31"})");
        // The key lets the service recognise a repeat of the same payment.
        QVERIFY(!sent.header("Idempotency-Key").isEmpty());
    }

    // A second payment of the same salary while the first runs sends nothing; a refused payment
    // reports the service's reason and keeps the rows.
    void doublePaymentSendsOnce() {
        service().on("GET", "/salary-status", Response::json(200, Json::array({salaryRow(5, "B")})));
        auto gate = std::make_shared<fake::AnswerGate>();
        service().once("POST", "/pay-salary", Response::json(200, Json{{"message", "ok"}}).heldBy(gate));
        testing::SessionBound<SalaryProvider> provider;
        testing::run(provider.fetchSalaryStatus("01-2025", std::nullopt));
        // Started and left open behind the gate, so the next lines run while the payment is under
        // way.
        QCoro::Task<WriteOutcome> first = provider.paySalary(5, "01-2025", 2, "2025-01-31");
        QVERIFY(provider.isPaying(5));
        // The repeat comes back as an outcome that is not saved. It does not wait for the first
        // one, which is still held by the gate.
        QVERIFY(!testing::run(provider.paySalary(5, "01-2025", 2, "2025-01-31")).value->isSaved());
        QVERIFY(QTest::qWaitFor([this] { return service().count("/pay-salary") == 1; }));
        gate->release();
        QVERIFY(testing::run(std::move(first)).value->isSaved());
        QVERIFY(!provider.isPaying(5));
        // Counted again after the first payment has ended, which also rules out a repeat that was
        // merely put off.
        QCOMPARE(service().count("/pay-salary"), 1);
        QCOMPARE(salaryPaid(provider), QList<bool>{true});

        service().once("POST", "/pay-salary",
                       Response::json(400, Json{{"message", "Lacagta akoonka kuma filna."}}));
        // Employee 6 is not in the list, so this is a different payment and the finished one for 5
        // does not stand in its way.
        const WriteOutcome refused = *testing::run(provider.paySalary(6, "01-2025", 2, "2025-01-31")).value;
        QVERIFY(!refused.isSaved());
        QCOMPARE(refused.text, QString("Lacagta akoonka kuma filna."));
        // A refused payment is told by its own outcome. The holder's error message must stay
        // empty, or the rows would look as though they had failed to load.
        QVERIFY(!provider.errorMessage());
        QCOMPARE(salaryPaid(provider), QList<bool>{true});
    }

    // At the demo: a salary paid from an account lowers its balance, turns the row paid on the next
    // read, shows in the paid-salaries report and cannot be paid again; another account signing in
    // sees none of it.
    void seededPayrollBooksOnTheLedger() {
        fake::SeededService demo(service());
        AuthProvider auth;
        QVERIFY(testing::run(auth.login(fake::SeededService::ownerPhone(), fake::SeededService::demoPassword))
                    .value);
        testing::SessionBound<SalaryProvider> provider;
        // Binds the holder to the real sign-in, on which the emptying at the end of this test
        // depends.
        provider.bindSession(&auth);
        const QString month = salaryMonthText(QDate::currentDate());
        testing::run(provider.fetchSalaryStatus(month, std::nullopt));
        QVERIFY(provider.salaryStatus().size() > 5);
        QVERIFY(salaryPaid(provider).contains(true));
        // Gives -1 when no row is unpaid, so the check below must come before the index is used.
        qsizetype unpaid = salaryPaid(provider).indexOf(false);
        QVERIFY(unpaid >= 0);
        // A copy, because the list is loaded again further down while this row is still needed.
        const SalaryStatusRow row = provider.salaryStatus().at(unpaid);

        testing::SessionBound<FinanceProvider> finance;
        finance.bindSession(&auth);
        testing::run(finance.fetchAccounts());
        // The salary is paid from account 1, and the check takes the first account in the list to
        // be that one.
        const Money cash = Money::of(finance.accounts().first().currentBalance);
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QVERIFY(testing::run(provider.paySalary(*row.id, month, 1, today)).value->isSaved());
        testing::run(finance.fetchAccounts());
        // The salary arrives as text such as "300.00" and is read into Money, so the difference is
        // exact and not a floating-point one.
        QCOMPARE(Money::of(finance.accounts().first().currentBalance),
                 cash - *Money::fromJson(Json(row.fixedSalary.toStdString())));
        // Loading again makes the paid flag come from the service and not from the mark the holder
        // set after paying. The index still fits as long as the service keeps its order.
        testing::run(provider.fetchSalaryStatus(month, std::nullopt));
        QVERIFY(provider.salaryStatus().at(unpaid).paid);
        QVERIFY(!testing::run(provider.paySalary(*row.id, month, 1, today)).value->isSaved());

        ReportProvider reports(&auth);
        // Today is both the first and the last day, so the payment just made with today's date
        // must be in the range.
        testing::run(reports.fetchFixedSalaryReport(std::nullopt, today, today, true));
        QVERIFY(reports.fixedSalaryReport());
        const PaidSalariesReport report = PaidSalariesReport::fromJson(*reports.fixedSalaryReport());
        QVERIFY(std::any_of(report.rows.begin(), report.rows.end(),
                            [&](const PaidSalariesReport::Row &paid) { return paid.staffName == row.name; }));
        QVERIFY(!service().requestsTo("/fixed-salary").last().rawQuery.contains("branch_id"));

        // Signs in as someone else on the same AuthProvider. The holder is not called in between,
        // so it has to empty itself on the change of account.
        QVERIFY(testing::run(
                    auth.login(fake::SeededService::branchManagerPhone(), fake::SeededService::demoPassword))
                    .value);
        QVERIFY(provider.salaryStatus().isEmpty());
        QVERIFY(!provider.heldFor());
    }
};

QUORVANE_TEST(TestSalaryProvider)
#include "test_salary_provider.moc"
