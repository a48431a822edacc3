// The expense register's records, service and state holder over real HTTP: the reading rules, the
// requests as sent, the local changes of create, update and delete, the recorded expense whose
// answer cannot be read, and the seeded register booked on the accounts.
#include "data/account/auth_provider.h"
#include "data/finance/expense_provider.h"
#include "data/finance/finance_provider.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "strict_json.h"
#include "test_main.h"

using fake::Json;
using fake::Response;
using testing::entryAt;

namespace {

// Builds one expense as the service would answer it, with the nested user and branch filled in and
// the description null. Callers vary the id and the amount; the branch stays 11 even in tests that
// send branch 12, so a check on the answer must not expect the sent branch back.
Json expenseJson(qint64 id, const Json &amount = "150.00") {
    return Json{{"id", id},
                {"branch_id", 11},
                {"category", "Biyo"},
                {"amount", amount},
                {"description", nullptr},
                {"expense_date", "2026-11-03"},
                {"payment_method", "Cash"},
                {"financial_account_id", 1},
                {"created_by_user_id", 1},
                {"created_at", "2026-11-03T09:05:00Z"},
                {"user", Json{{"id", 1}, {"full_name", "Hodan Cali"}}},
                {"branch", Json{{"id", 11}, {"name", "Laanta Waaberi"}}}};
}

} // namespace

// Every test runs against its own fixture, built in init() and dropped in cleanup(), so scripted
// answers and recorded requests do not leak from one test into the next.
class TestExpenseProvider : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    // Valid between init() and cleanup(); outside that span the fixture pointer is null.
    fake::FakeService &service() { return fixture->service; }

private slots:
    void init() { fixture = std::make_unique<testing::SessionFixture>(); }
    void cleanup() { fixture.reset(); }

    void fallbacks() {
        // The branch key is present but null, which must leave the nested record unset; the other
        // keys are missing altogether and take their fallback texts.
        const OperationalExpense bare = OperationalExpense::fromJson(Json{{"branch", nullptr}});
        QCOMPARE(bare.category, QString("Aan la aqoon"));
        QCOMPARE(bare.paymentMethod, QString("Merchant"));
        QVERIFY(!bare.branch);
        QVERIFY(!bare.financialAccountId);
        // An empty map still counts as a branch, unlike null above, so the record exists and
        // carries the placeholder name. The user has an id but no name and is treated alike.
        const OperationalExpense nested =
            OperationalExpense::fromJson(Json{{"branch", Json::object()}, {"user", Json{{"id", 4}}}});
        QCOMPARE(nested.branch->name, QString("Laan La Waayay"));
        QCOMPARE(nested.user->fullName, QString("Shaqaale La Waayay"));
    }

    void amounts_data() {
        // Holds raw JSON text, so that a row can tell the number 12.5 from the quoted text "12.5".
        QTest::addColumn<QByteArray>("amount");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("number") << QByteArray("12.5") << qint64(1250);
        QTest::newRow("text") << QByteArray("\"12.5\"") << qint64(1250);
        QTest::newRow("text two decimals") << QByteArray("\"12.50\"") << qint64(1250);
        // An amount that cannot be read becomes zero instead of failing the record, in contrast to
        // the ids in loadReading, where a bad value fails the load.
        QTest::newRow("junk") << QByteArray("\"abc\"") << qint64(0);
        QTest::newRow("null") << QByteArray("null") << qint64(0);
    }
    void amounts() {
        QFETCH(QByteArray, amount);
        QFETCH(qint64, cents);
        // Parsing the column first gives fromJson the JSON type the row means: the quoted rows
        // arrive as strings, the others as a number or null.
        const OperationalExpense read =
            OperationalExpense::fromJson(Json{{"amount", Json::parse(amount.toStdString())}});
        QCOMPARE(read.amount, Money::fromCents(cents));
    }

    // An element that breaks a rule fails the whole load with the unexpected-failure text.
    void loadReading_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<qint64>("account"); // -1: none
        QTest::newRow("account number")
            << QByteArray("financial_account_id") << QByteArray("3") << false << qint64(3);
        QTest::newRow("account text")
            << QByteArray("financial_account_id") << QByteArray("\"3\"") << false << qint64(3);
        QTest::newRow("account null")
            << QByteArray("financial_account_id") << QByteArray("null") << false << qint64(-1);
        // Text is accepted for this id when it is a whole number, so "3" gives 3 but "3.0" breaks
        // the rule. The account column is not looked at in failing rows.
        QTest::newRow("account 3.0 text")
            << QByteArray("financial_account_id") << QByteArray("\"3.0\"") << true << qint64(0);
        // The record's own id is stricter than the account id: the same kind of text that passes
        // for the account is refused here.
        QTest::newRow("id text") << QByteArray("id") << QByteArray("\"5\"") << true << qint64(0);
    }
    void loadReading() {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, value);
        QFETCH(bool, fails);
        QFETCH(qint64, account);
        // The odd element comes second, behind a good one, so a failing row also proves that the
        // good element is not kept on its own.
        Json odd = expenseJson(2);
        odd[field.toStdString()] = Json::parse(value.toStdString());
        service().on("GET", "/operational-expenses", Response::json(200, Json::array({expenseJson(1), odd})));
        testing::SessionBound<ExpenseProvider> provider;
        testing::run(provider.fetchExpenses(std::nullopt));
        if (fails) {
            QVERIFY(provider.expenses().isEmpty());
            // Just the fixed opening is compared, because the text after it depends on the cause
            // of the failure.
            QVERIFY(
                provider.generalError()->startsWith(QStringLiteral("Qalad lama filaan ah ayaa dhacay: ")));
            return;
        }
        QCOMPARE(provider.expenses().size(), 2);
        QVERIFY(!provider.errors());
        // The -1 of the null row is turned into an unset optional here, so an absent account is
        // told apart from any real id.
        QCOMPARE(provider.expenses().at(1).financialAccountId,
                 account < 0 ? std::nullopt : std::optional<qint64>(account));
    }

    void loadQuery() {
        service().on("GET", "/operational-expenses", Response::json(200, Json::array()));
        testing::SessionBound<ExpenseProvider> provider;
        // With a branch the filter goes out as a query parameter. Without one the query must be
        // empty, not a branch_id with no value.
        testing::run(provider.fetchExpenses(4));
        QCOMPARE(service().requests().last().rawQuery, QByteArray("branch_id=4"));
        testing::run(provider.fetchExpenses(std::nullopt));
        QCOMPARE(service().requests().last().rawQuery, QByteArray());
    }

    // Field errors alone keep the refusal's message, so the register says why it is empty.
    void loadRefusedWithFieldErrors() {
        service().on("GET", "/operational-expenses",
                     Response::json(422, Json{{"message", "Laanta lama helin."},
                                              {"errors", Json{{"branch_id", Json::array({"invalid"})}}}}));
        testing::SessionBound<ExpenseProvider> provider;
        testing::run(provider.fetchExpenses(9));
        // Falling back to an empty text makes a missing message fail the check below with a
        // readable result, instead of reading an unset optional.
        const QString general = provider.generalError().value_or(QString());
        QVERIFY2(general.startsWith("Fadlan sax xogta:") && general.contains("invalid"), qPrintable(general));
        // The field errors stay available under their own key beside the general text, with the
        // service's list unchanged.
        QCOMPARE_JSON(entryAt(*provider.errors(), "branch_id"), Json::array({"invalid"}));
    }

    void createBodyAndPlace() {
        service().on("GET", "/operational-expenses", Response::json(200, Json::array({expenseJson(1)})));
        // The answer carries id 9, which the check on the list's first entry uses to tell the new
        // expense from the loaded one with id 1.
        service().once("POST", "/operational-expenses", Response::json(201, expenseJson(9)));
        testing::SessionBound<ExpenseProvider> provider;
        testing::run(provider.fetchExpenses(std::nullopt));
        QVERIFY(testing::run(
                    provider.createExpense(12, "Biyo", Money::fromCents(1250), "2026-12-01", 3, std::nullopt))
                    .value->ok());
        const fake::Request sent = service().requestsTo("/operational-expenses").last();
        // The body is compared byte for byte, so key order matters. 1250 cents go out as the
        // number 12.5, and an absent description is sent as null rather than left out.
        QCOMPARE(sent.body,
                 QByteArray(R"({"branch_id":12,"category":"Biyo","amount":12.5,)"
                            R"("expense_date":"2026-12-01","financial_account_id":3,"description":null})"));
        QVERIFY(sent.hasHeader("Idempotency-Key"));
        // A created expense is put in front of the loaded ones, without a second load.
        QCOMPARE(provider.expenses().first().id, qint64(9));
    }

    // The service answered 2xx: the expense is recorded even when its answer is no readable expense.
    void recordedExpenseWithUnreadableAnswerIsASuccess_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("not a map") << QByteArray("[]");
        QTest::newRow("text id") << QByteArray(R"({"id":"9"})");
    }
    void recordedExpenseWithUnreadableAnswerIsASuccess() {
        QFETCH(QByteArray, answer);
        // Both answers are valid JSON with status 201; what makes them unreadable is their shape,
        // either a list or an id given as text.
        service().once("POST", "/operational-expenses",
                       Response::json(201, Json::parse(answer.toStdString())));
        testing::SessionBound<ExpenseProvider> provider;
        const auto outcome = testing::run(
            provider.createExpense(12, "Biyo", Money::fromCents(100), "2026-12-01", 3, std::nullopt));
        // Success shows in two places: the task did not throw, and the returned outcome is ok.
        // Reporting a failure here could lead a user to enter the same expense twice.
        QVERIFY(!outcome.error);
        QVERIFY(outcome.value->ok());
        // There is no record that could be added, so the list, never loaded in this test, stays
        // empty.
        QVERIFY(provider.expenses().isEmpty());
        QVERIFY(!provider.errors());
    }

    void refusedCreateKeepsFieldErrors() {
        service().once(
            "POST", "/operational-expenses",
            Response::json(422, Json{{"message", "x"}, {"errors", Json{{"amount", Json::array({"big"})}}}}));
        testing::SessionBound<ExpenseProvider> provider;
        const auto sent = testing::run(
            provider.createExpense(12, "Biyo", Money::fromCents(100), "2026-12-01", 3, QString("a")));
        // A refused create comes back as a value holding a failure, not as a thrown error, so the
        // outcome itself has to be examined.
        QVERIFY(!sent.value->ok());
        const OptionalJson errors = ExpenseProvider::errorsOf(sent.value->failure);
        QVERIFY(entryAt(*errors, "amount").is_array()); // the service's messages
        // When field errors explain a refused create there is no general text. A refused load
        // differs: it keeps both, as loadRefusedWithFieldErrors checks.
        QVERIFY(!ExpenseProvider::generalOf(errors));
    }

    void updateBodyAndPlace() {
        service().on("GET", "/operational-expenses",
                     Response::json(200, Json::array({expenseJson(1), expenseJson(2)})));
        Json changed = expenseJson(2, "20.00");
        service().on("PUT", "/operational-expenses/2", Response::json(200, changed));
        // Expense 7 is not in the loaded list, which serves the second half of the test.
        service().on("PUT", "/operational-expenses/7", Response::json(200, expenseJson(7)));
        testing::SessionBound<ExpenseProvider> provider;
        testing::run(provider.fetchExpenses(std::nullopt));
        // The account and description are unset here. An update leaves such keys out of the body,
        // whereas a create sends a null description.
        QVERIFY(testing::run(provider.updateExpense(2, "Biyo", Money::fromCents(2000), "2026-12-01",
                                                    std::nullopt, std::nullopt))
                    .value->ok());
        QCOMPARE(service().requests().last().body,
                 QByteArray(R"({"category":"Biyo","amount":20.0,"expense_date":"2026-12-01"})"));
        // The changed expense keeps its place: id 2 is still second, and its amount went from
        // 150.00 to 20.00.
        QCOMPARE(provider.expenses().at(1).amount, Money::fromCents(2000));
        QVERIFY(testing::run(
                    provider.updateExpense(7, "Biyo", Money::fromCents(2000), "2026-12-01", 3, QString("x")))
                    .value->ok());
        QCOMPARE(service().requests().last().body,
                 QByteArray(R"({"category":"Biyo","amount":20.0,"expense_date":"2026-12-01",)"
                            R"("financial_account_id":3,"description":"x"})"));
        // Updating an expense that is not held succeeds at the service but must not add it to the
        // list, so the two loaded entries remain.
        QCOMPARE(provider.expenses().size(), 2);
    }

    void serviceRenamesAccountKeyAndDropsMethod() {
        service().on("PUT", "/operational-expenses/3", Response::json(200, expenseJson(3)));
        ExpenseService expenses;
        // Calls the service class directly, with keys as a caller may spell them. The account key
        // is renamed in its place, the payment method is removed, and the remaining keys keep
        // their order and values.
        testing::run(expenses.updateExpense(
            QString("t"), 3,
            Json{{"amount", 1}, {"financialAccountId", 4}, {"paymentMethod", "Cash"}, {"category", "Biyo"}}));
        QCOMPARE(service().requests().last().body,
                 QByteArray(R"({"amount":1,"financial_account_id":4,"category":"Biyo"})"));
    }

    void deleteRemovesOrThrows() {
        service().on("GET", "/operational-expenses",
                     Response::json(200, Json::array({expenseJson(1), expenseJson(2)})));
        service().once("DELETE", "/operational-expenses/1", Response::json(200, Json{{"message", "ok"}}));
        // The second deletion is answered with 500, so one test covers both the removal and the
        // kept entry.
        service().once("DELETE", "/operational-expenses/2", Response::json(500, Json{{"message", "x"}}));
        testing::SessionBound<ExpenseProvider> provider;
        testing::run(provider.fetchExpenses(std::nullopt));
        QVERIFY(!testing::run(provider.deleteExpense(1)).error);
        QCOMPARE(provider.expenses().size(), 1);
        // A failed delete is thrown, unlike a refused create or update, and expense 2 must stay in
        // the list because the service still has it.
        QVERIFY(testing::run(provider.deleteExpense(2)).error);
        QCOMPARE(provider.expenses().size(), 1);
    }

    // At the seeded service: the register of both branches, an expense recorded, changed and deleted,
    // each booked on the account paid from; the next account never sees the register.
    void seededRegisterBooksOnTheLedger() {
        fake::SeededService demo(service());
        AuthProvider auth;
        QVERIFY(testing::run(auth.login(fake::SeededService::ownerPhone(), fake::SeededService::demoPassword))
                    .value);
        const QString token = *auth.token();
        testing::SessionBound<ExpenseProvider> provider;
        // Binding to the signed-in account lets the provider follow account changes, which the end
        // of this test relies on.
        provider.bindSession(&auth);
        testing::run(provider.fetchExpenses(std::nullopt));
        QVERIFY(provider.expenses().size() >= 55);
        testing::run(provider.fetchExpenses(12));
        for (const OperationalExpense &expense : provider.expenses())
            QCOMPARE(expense.branchId, qint64(12));
        testing::SessionBound<FinanceProvider> finance;
        finance.bindSession(&auth);
        // Fetches the accounts again on every call, so each comparison sees the service's current
        // balance and not a held one. Index 2 is the third account in the list, the one the
        // expenses below are paid from.
        const auto zaad = [&finance, &token]() {
            testing::run(finance.fetchAccounts());
            return Money::of(finance.accounts().at(2).currentBalance);
        };
        const Money start = zaad();
        QVERIFY(testing::run(
                    provider.createExpense(12, "Biyo", Money::fromCents(1500), "2026-12-01", 3, std::nullopt))
                    .value->ok());
        QCOMPARE(zaad(), start - Money::fromCents(1500));
        // Works because a created expense is placed first, even while the list is filtered to
        // branch 12.
        const qint64 id = provider.expenses().first().id;
        QVERIFY(testing::run(
                    provider.updateExpense(id, "Biyo", Money::fromCents(1000), "2026-12-01", 3, std::nullopt))
                    .value->ok());
        // The change from 15.00 to 10.00 must give back 5.00, leaving the account 10.00 below the
        // start. Booking the new amount on top of the old would leave it 25.00 below.
        QCOMPARE(zaad(), start - Money::fromCents(1000));
        QVERIFY(!testing::run(provider.deleteExpense(id)).error);
        // Deleting returns the remaining 10.00, so the balance is exactly what it was before the
        // expense.
        QCOMPARE(zaad(), start);
        // A payment the account cannot cover is refused with field errors.
        const auto refused = testing::run(
            provider.createExpense(12, "Biyo", Money::fromCents(9999900), "2026-12-01", 3, std::nullopt));
        QVERIFY(!refused.value->ok());
        QVERIFY(entryAt(*ExpenseProvider::errorsOf(refused.value->failure), "amount")
                    .is_array()); // the service's messages

        // Signs in as another account on the same auth provider, with no logout between. The
        // register must empty by itself, since nothing is fetched before the checks.
        QVERIFY(testing::run(
                    auth.login(fake::SeededService::branchManagerPhone(), fake::SeededService::demoPassword))
                    .value);
        QVERIFY(provider.expenses().isEmpty());
        QVERIFY(!provider.errors());
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file.
QUORVANE_TEST(TestExpenseProvider)
#include "test_expense_provider.moc"
