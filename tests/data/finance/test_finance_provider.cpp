// The financial accounts, their holder and the money movements, over real HTTP against the fake
// service (scripted, and the seeded demo's ledger).
#include "core/api_client.h"
#include "data/account/auth_service.h"
#include "data/finance/finance_provider.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "strict_json.h"
#include "test_main.h"

#include <QSignalSpy>

#include <functional>

using fake::Json;
using fake::Response;
using testing::jsonOf;
using testing::textAt;

namespace {

// The branch is passed as JSON so that null can stand for a global account. The balance is text
// and the active flag the number 1, both forms the reader has to accept.
Json accountMap(qint64 id, const Json &branch, const char *name = "A") {
    return Json{{"id", id},
                {"business_id", 3},
                {"branch_id", branch},
                {"account_name", name},
                {"account_type", "Cash"},
                {"current_balance", "10"},
                {"is_active", 1}};
}

using Movement = std::function<QCoro::Task<>(FinanceProvider &)>;

// The four writes, each with a movement the demo applies (from the cash box, 1250.50).
Movement movementOf(const QString &name) {
    // Maps a row's name to one write of 50.00, taken from or paid into account 1 where an existing
    // account is involved. The names must match those in movementPath, or a test would script one
    // path and send to another.
    if (name == QLatin1String("transfer"))
        return [](FinanceProvider &f) { return f.transferMoney(1, 2, "kiro", Money::fromCents(5000)); };
    if (name == QLatin1String("withdrawal"))
        return [](FinanceProvider &f) { return f.withdrawMoney(1, "", Money::fromCents(5000)); };
    if (name == QLatin1String("deposit"))
        return [](FinanceProvider &f) {
            // A fixed date and time keeps the deposit's body the same on every run, so it can be
            // compared as bytes.
            return f.deposit(1, Money::fromCents(5000), "", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        };
    // Any other name ends up here, so a mistyped name would create an account instead of failing.
    // The rows use "account".
    return [](FinanceProvider &f) {
        return f.createAccount("Sanduuq", "Cash", std::nullopt, std::nullopt, Money::fromCents(5000));
    };
}

// Gives the path movementOf posts to for the same name, with the same fall-through to account
// creation. The deposit lies under /wallet, apart from the other three.
QString movementPath(const QString &name) {
    if (name == QLatin1String("transfer"))
        return "/finance/transfer";
    if (name == QLatin1String("withdrawal"))
        return "/finance/withdraw";
    if (name == QLatin1String("deposit"))
        return "/wallet/deposit";
    return "/finance/accounts";
}

} // namespace

class TestFinanceProvider : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    // Built on the fixture's service and declared after the fixture, so it is also destroyed
    // before it.
    std::unique_ptr<fake::SeededService> demo;
    QString token;
    fake::FakeService &service() { return fixture->service; }

    // Goes through the real login and returns the owner's token. The reply is read without a
    // check, so the seeded service must already be in place.
    QString signIn() {
        AuthService auth;
        const auto reply =
            testing::run(auth.login(fake::SeededService::ownerPhone(), fake::SeededService::demoPassword));
        return textAt(*reply.value, "access_token");
    }
    // Reads the balance of account 1 as the provider holds it, without a fetch, so tests can see
    // whether a write refreshed the list. A missing account gives "-", which matches no expected
    // balance.
    QString cashBalance(const FinanceProvider &provider) {
        for (const FinancialAccount &account : provider.accounts())
            if (account.id == 1)
                return Money::of(account.currentBalance).text();
        return "-";
    }

private slots:
    // The order matters: the seeded service needs the fixture, and signing in needs the seeded
    // users. The login is itself a request, which is why tests that count requests start from the
    // count they find.
    void init() {
        fixture = std::make_unique<testing::SessionFixture>();
        demo = std::make_unique<fake::SeededService>(service());
        token = signIn();
    }
    // Takes things down in reverse, because the seeded service works on the service the fixture
    // owns.
    void cleanup() {
        demo.reset();
        fixture.reset();
    }

    void reading_data() {
        QTest::addColumn<QByteArray>("account");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<QString>("branch"); // "-" for a global account
        QTest::addColumn<QString>("balance");
        QTest::addColumn<bool>("active");
        // Has no braces on purpose; the rows add their own fields and close the map.
        const QByteArray base = R"("id":1,"business_id":3,"account_name":"A","account_type":"Cash")";
        QTest::newRow("branch and balance as texts")
            << "{" + base + R"(,"branch_id":"2","current_balance":"15.5","is_active":1})" << true << "2"
            << "15.50" << true;
        QTest::newRow("numbers, active true")
            << "{" + base + R"(,"branch_id":7,"current_balance":3,"is_active":true})" << true << "7"
            << "3.00" << true;
        // The text "1" does not count as active, while the number 1 and true do. The missing
        // branch key also reads as a global account.
        QTest::newRow("active as text 1")
            << "{" + base + R"(,"current_balance":0,"is_active":"1"})" << true << "-"
            << "0.00" << false;
        QTest::newRow("active missing, branch null")
            << "{" + base + R"(,"branch_id":null,"current_balance":1})" << true << "-"
            << "1.00" << false;
        // Without a business_id the account cannot be read, so the branch, balance and active
        // columns are fillers that the test never compares.
        QTest::newRow("no business_id")
            << QByteArray(R"({"id":1,"account_name":"A","account_type":"Cash","current_balance":1})") << false
            << "-"
            << "" << false;
        QTest::newRow("null name")
            << QByteArray(
                   R"({"id":1,"business_id":3,"account_name":null,"account_type":"Cash","current_balance":1})")
            << false << "-"
            << "" << false;
    }
    // One account read as the holder reads a list: a bad one fails the list and the held list stays.
    void reading() {
        QFETCH(QByteArray, account);
        QFETCH(bool, reads);
        QFETCH(QString, branch);
        QFETCH(QString, balance);
        QFETCH(bool, active);
        testing::SessionBound<FinanceProvider> provider;
        provider.stub.open(token);
        // Loads one account named Held first, so that a later failure has something to preserve.
        service().once("GET", "/finance/accounts",
                       Response::json(200, Json::array({accountMap(9, nullptr, "Held")})));
        QCoro::waitFor(provider.fetchAccounts());
        QCOMPARE(provider.accounts().size(), 1);
        // The account under test is second, behind a good one. If it fails, account 8 must not
        // appear either, and the list must not be left half replaced.
        service().once("GET", "/finance/accounts",
                       Response::json(200, Json::array({accountMap(8, 1), jsonOf(account)})));
        QCoro::waitFor(provider.fetchAccounts());
        QVERIFY(!provider.isLoading());
        // A failed read sets the error and leaves the earlier list as it was: still one entry,
        // still the one named Held.
        if (!reads) {
            QVERIFY(provider.errorMessage());
            QCOMPARE(provider.accounts().size(), 1);
            QCOMPARE(provider.accounts().first().accountName, QString("Held"));
            return;
        }
        QVERIFY(!provider.errorMessage());
        const FinancialAccount read = provider.accounts().at(1);
        QCOMPARE(read.branchId ? QString::number(*read.branchId) : QString("-"), branch);
        // Comparing the formatted text covers both input forms: the text "15.5" becomes 15.50 and
        // the number 3 becomes 3.00.
        QCOMPARE(Money::of(read.currentBalance).text(), balance);
        QCOMPARE(read.isActive, active);
    }

    void branchFilter_data() {
        QTest::addColumn<int>("branch"); // 0: none
        QTest::addColumn<QList<qint64>>("usable");
        // Accounts of the branch and global ones are usable: account 1 belongs to branch 1,
        // account 2 to none, and account 3 to branch 2.
        QTest::newRow("branch 1") << 1 << QList<qint64>{1, 2};
        QTest::newRow("no branch") << 0 << QList<qint64>{2};
        // No account belongs to branch 3, so the global one alone remains, the same result as with
        // no branch at all.
        QTest::newRow("branch 3") << 3 << QList<qint64>{2};
    }
    void branchFilter() {
        QFETCH(int, branch);
        QFETCH(QList<qint64>, usable);
        testing::SessionBound<FinanceProvider> provider;
        provider.stub.open(token);
        // Before any load the filter must give an empty list rather than fail.
        QVERIFY(provider.getAccountsForBranch(1).isEmpty());
        service().once(
            "GET", "/finance/accounts",
            Response::json(200, Json::array({accountMap(1, 1), accountMap(2, nullptr), accountMap(3, 2)})));
        QCoro::waitFor(provider.fetchAccounts());
        QList<qint64> ids;
        for (const FinancialAccount &account :
             provider.getAccountsForBranch(branch ? std::optional<qint64>(branch) : std::nullopt))
            ids << account.id;
        QCOMPARE(ids, usable);
    }

    // The bodies go out exactly so; the reads after them go without a branch.
    void bodies_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("transfer")
            << "transfer"
            << QByteArray(R"({"from_account_id":1,"to_account_id":2,"amount":50.0,"description":"kiro"})");
        // An empty note is sent as an empty text and not dropped. The account key here differs
        // from the deposit's, which is account_id.
        QTest::newRow("withdrawal") << "withdrawal"
                                    << QByteArray(R"({"financial_account_id":1,"amount":50.0,"note":""})");
        // The date goes out with a space between date and time and without a zone.
        QTest::newRow("deposit")
            << "deposit"
            << QByteArray(R"({"account_id":1,"amount":50.0,"note":"","date":"2026-01-02 03:04:05"})");
        QTest::newRow("new global account without number")
            << "account"
            << QByteArray(R"({"account_name":"Sanduuq","account_type":"Cash","account_number":null,)"
                          R"("initial_balance":50.0,"branch_id":null})");
    }
    void bodies() {
        QFETCH(QString, name);
        QFETCH(QByteArray, body);
        testing::SessionBound<FinanceProvider> provider;
        provider.stub.open(token);
        // Leaves out the login made in init(), so the slice below holds just what the write
        // caused.
        const int before = service().requests().size();
        QVERIFY(!testing::run(movementOf(name)(provider)).error);
        const QList<fake::Request> sent = service().requests().mid(before);
        // A write sends two requests in this order: the POST itself, then a read that refreshes
        // the accounts.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).path, movementPath(name));
        QCOMPARE(sent.at(0).body, body);
        QCOMPARE(sent.at(1).method, QByteArray("GET"));
        QCOMPARE(sent.at(1).path, QString("/finance/accounts"));
        QVERIFY(sent.at(1).rawQuery.isEmpty());
    }

    void outcomes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fault");
        // Crosses four writes with five faults, giving 20 rows. The fault texts are matched
        // literally in outcomes(), where anything unknown is treated as a dropped answer.
        for (const char *name : {"transfer", "withdrawal", "deposit", "account"})
            for (const char *fault : {"refused with field errors", "refused", "re-read fails", "reply unread",
                                      "dropped after applied"})
                QTest::newRow(qPrintable(QString("%1, %2").arg(name, fault)))
                    << QString(name) << QString(fault);
    }
    // What each write reports, what it keeps as its error and which balances it holds afterwards.
    void outcomes() {
        QFETCH(QString, name);
        QFETCH(QString, fault);
        testing::SessionBound<FinanceProvider> provider;
        provider.stub.open(token);
        // This load is answered by the seeded service, so the cash box starts at its real 1250.50
        // before a fault is set up.
        QCoro::waitFor(provider.fetchAccounts());
        QCOMPARE(cashBalance(provider), QString("1250.50"));
        const QString path = movementPath(name);
        // The faults strike at different points. A scripted POST answer replaces the seeded one, a
        // scripted GET lets the write go through and spoils the refresh, and the last case asks
        // the seeded service itself to drop its answer after applying the write.
        if (fault == "refused with field errors")
            service().once("POST", path,
                           Response::json(422, Json{{"message", "Xog khaldan"},
                                                    {"errors", {{"amount", {"Aad u badan"}}}}}));
        else if (fault == "refused")
            service().once("POST", path, Response::json(403, Json{{"message", "Lama ogola"}}));
        else if (fault == "re-read fails")
            service().once("GET", "/finance/accounts", Response::json(500, Json{{"message", "x"}}));
        else if (fault == "reply unread")
            service().once("POST", path, Response::json(200, Json::array()));
        else
            QVERIFY(!testing::run(ApiClient::post("/demo/answer-faults", Json{{"method", "POST"},
                                                                              {"path", path.toStdString()},
                                                                              {"faults", {"drop"}}}))
                         .error);
        // Attached after the first load, so the signals counted belong to the write and its
        // refresh.
        QSignalSpy changed(&provider, &FinanceProvider::changed);
        const auto outcome = testing::run(movementOf(name)(provider));
        QVERIFY(!provider.isLoading());
        QVERIFY(changed.count() >= 2);
        const auto refusal = outcome.errorAs<AuthException>();
        if (fault.startsWith("refused")) {
            QVERIFY(refusal);
            // A refusal is a definite answer: the service said no, so the outcome must not be
            // reported as unknown.
            QVERIFY(!refusal->outcomeUnknown);
            // Without field errors the message; with them the message and each field's message.
            QCOMPARE(provider.errorMessage().value_or("-"),
                     fault == "refused" ? QString("Lama ogola") : refusal->toString());
            // The field's message comes on a line of its own after the general one.
            if (fault != "refused")
                QVERIFY(refusal->toString().endsWith("\nAad u badan"));
            QCOMPARE(cashBalance(provider), QString("1250.50"));
        } else if (fault == "re-read fails") {
            // Applied: a success, and the failed read is the holder's error; the old balances stay.
            QVERIFY(!outcome.error);
            QVERIFY(provider.errorMessage());
            QCOMPARE(cashBalance(provider), QString("1250.50"));
        } else if (fault == "reply unread") {
            // A success status is enough; the body need not be readable. Balances are not
            // compared, because the scripted answer stood in for the booking.
            QVERIFY(!outcome.error);
            QVERIFY(!provider.errorMessage());
        } else {
            // Perhaps applied: said so, and the accounts show what the service holds now.
            QVERIFY(refusal);
            QVERIFY(refusal->outcomeUnknown);
            // Shows that the accounts were read again despite the error: 1250.50 less 50.00 is
            // 1200.50 for money going out, 1300.50 for the deposit, and a new account leaves the
            // cash box unchanged.
            QCOMPARE(cashBalance(provider), name == "transfer" || name == "withdrawal" ? QString("1200.50")
                                            : name == "deposit"                        ? QString("1300.50")
                                                                                       : QString("1250.50"));
            // The cash box cannot show whether an account was created, so the new account itself
            // is looked for at the end of the list.
            if (name == "account")
                QCOMPARE(provider.accounts().last().accountName, QString("Sanduuq"));
        }
    }

    // The demo answers as the service does: a branch manager sees their branch's accounts and the
    // global ones, and a movement out of another branch's account is refused (403) with the service's
    // reason; a movement touching a closed account is refused (422) for anyone. Nothing moves.
    void accountsFollowTheCallersBranchAndState_data() {
        QTest::addColumn<bool>("manager");
        QTest::addColumn<QString>("movement");
        QTest::addColumn<int>("status");
        QTest::newRow("manager, out of another branch") << true << "transfer from 3" << 403;
        QTest::newRow("manager, into a closed account") << true << "transfer to 4" << 422;
        QTest::newRow("owner, deposit into a closed account") << false << "deposit into 4" << 422;
        QTest::newRow("owner, out of a closed account") << false << "withdrawal from 4" << 422;
    }
    void accountsFollowTheCallersBranchAndState() {
        QFETCH(bool, manager);
        QFETCH(QString, movement);
        QFETCH(int, status);
        QString caller = token;
        if (manager) {
            AuthService auth;
            const auto reply = testing::run(
                auth.login(fake::SeededService::branchManagerPhone(), fake::SeededService::demoPassword));
            caller = textAt(*reply.value, "access_token");
        }
        testing::SessionBound<FinanceProvider> provider;
        // The session needs the matching user along with the token, so that the provider acts for
        // the same caller the service sees.
        provider.stub.open(caller, manager ? demo->userByPhone(fake::SeededService::branchManagerPhone())
                                           : demo->userByPhone(fake::SeededService::ownerPhone()));
        QCoro::waitFor(provider.fetchAccounts());
        QList<qint64> ids;
        for (const FinancialAccount &account : provider.accounts())
            ids << account.id;
        // The manager does not see account 3, which belongs to another branch. Account 4 is listed
        // for both callers although it is closed.
        QCOMPARE(ids, manager ? QList<qint64>({1, 2, 4}) : QList<qint64>({1, 2, 3, 4}));
        // Balances are taken from the seeded service's own state, in cents by account id, so the
        // later checks do not depend on what the provider holds.
        const qint64 cashBefore = demo->state().financeCents.value(1);
        const qint64 zaadBefore = demo->state().financeCents.value(3);
        // The conditional evaluates just the chosen call, so a single movement is sent. Names that
        // match none of the first three become the withdrawal from account 4.
        QCoro::Task<> sent =
            movement == u"transfer from 3" ? provider.transferMoney(3, 1, "", Money::fromCents(100))
            : movement == u"transfer to 4" ? provider.transferMoney(1, 4, "", Money::fromCents(100))
            : movement == u"deposit into 4"
                ? provider.deposit(4, Money::fromCents(500), "", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)))
                : provider.withdrawMoney(4, "", Money::fromCents(100));
        // The task has to be moved, as a QCoro task cannot be copied.
        const auto outcome = testing::run(std::move(sent));
        const auto refusal = outcome.errorAs<AuthException>();
        QVERIFY(refusal);
        QCOMPARE(refusal->statusCode, std::optional<int>(status));
        QVERIFY(!refusal->outcomeUnknown);
        if (status == 403)
            QCOMPARE(provider.errorMessage().value_or("-"), QString("Account-kan laan kale ayuu leeyahay."));
        QCOMPARE(demo->state().financeCents.value(1), cashBefore);
        QCOMPARE(demo->state().financeCents.value(3), zaadBefore);
        // The closed account holds nothing, so a deposit of 5.00 that slipped through would show
        // here.
        QCOMPARE(demo->state().financeCents.value(4), 0);
    }

    // Overlapping reads: the flag stays up until the last one ends; the holder empties on sign-out.
    void loadingCountsOverlappingReads() {
        testing::SessionBound<FinanceProvider> provider;
        provider.stub.open(token);
        // Shared between the test and the scripted answer, which is held back until the test
        // releases it.
        auto gate = std::make_shared<fake::AnswerGate>();
        service().once("GET", "/finance/accounts",
                       Response::json(200, Json::array({accountMap(1, nullptr)})).heldBy(gate));
        const int before = service().requests().size();
        auto first = provider.fetchAccounts();
        // Waits until the first read has reached the service and taken the held answer. Without
        // this the second read could take it, and waiting for that read would never end.
        QVERIFY(QTest::qWaitFor([&] { return service().requests().size() > before; }));
        auto second = provider.fetchAccounts();
        QCoro::waitFor(std::move(second));
        // The later read has finished while the earlier one is still held. A plain on/off flag
        // would already be down here, so the provider has to keep track of the reads still open.
        QVERIFY(provider.isLoading());
        gate->release();
        // Once the held read ends as well, nothing is open and the flag must drop.
        QCoro::waitFor(std::move(first));
        QVERIFY(!provider.isLoading());
    }
};

QUORVANE_TEST(TestFinanceProvider)
#include "test_finance_provider.moc"
