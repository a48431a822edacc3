// The customer record and the customer service, over real HTTP against the scripted fake: the list
// query, the last-page fallback, reading records strictly by kind, one pending read per instance
// the bodies of the writes, and the lenient reading of a customer's statement.
#include "core/json_value.h"
#include "core/reply_shape_error.h"
#include "data/customers/customer_service.h"
#include "test_main.h"
#include "test_support.h"

using fake::Json;
using fake::Response;

namespace {
// Leaves out address, location and opening_balance, so a test that sets one of them starts from a
// record where the key is missing. The ids are written as integers because reading a customer
// rejects an id given as text or as a decimal.
Json serviceCustomerJson(qint64 id, const char *name = "Cali") {
    return Json{{"id", id}, {"business_id", 3}, {"branch_id", 11}, {"name", name}, {"phone", "252615550000"}};
}
} // namespace

// Most tests here script a reply with once(), drive a CustomerService call to its end with
// testing::run, then check both the outcome and the request the fake recorded. The record and
// statement tests skip HTTP and call fromJson or toJson directly. Replies have to be scripted
// before the call that uses them.
class TestCustomerService : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::ServiceFixture> fixture;
    // Only valid between init() and cleanup(), since the fixture pointer is null outside them.
    fake::FakeService &service() { return fixture->service; }

private slots:
    // Qt Test calls this before each test function and again for each data row, so scripted
    // replies and recorded requests start fresh. The tests that index requests() or wait for a
    // request count depend on that.
    void init() { fixture = std::make_unique<testing::ServiceFixture>(); }
    void cleanup() { fixture.reset(); }

    void listQueryIsPageSimpleBranchAndTrimmedSearch_data() {
        QTest::addColumn<int>("branch"); // 0: none
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("branch and search")
            << 11 << 2 << "Xaliimo" << QByteArray("page=2&simple=1&branch_id=11&search=Xaliimo");
        // Only the blanks at the ends are removed. The one between the words stays and is sent as
        // %20, not as a plus sign.
        QTest::newRow("blanks around the search")
            << 11 << 1 << "  Cali Nuur  " << QByteArray("page=1&simple=1&branch_id=11&search=Cali%20Nuur");
        // Three blanks trim to an empty text, and the search key is then left out altogether
        // rather than sent empty.
        QTest::newRow("only blanks: no search")
            << 12 << 1 << "   " << QByteArray("page=1&simple=1&branch_id=12");
        QTest::newRow("every branch") << 0 << 3 << "" << QByteArray("page=3&simple=1");
        // Unescaped, the text would split the query into search=a and a second parameter b=c.
        QTest::newRow("a search that needs escaping")
            << 0 << 1 << "a&b=c" << QByteArray("page=1&simple=1&search=a%26b%3Dc");
    }
    void listQueryIsPageSimpleBranchAndTrimmedSearch() {
        QFETCH(int, branch);
        QFETCH(int, page);
        QFETCH(QString, search);
        QFETCH(QByteArray, query);
        // An empty page with a last_page is enough for a readable reply, so a failure here points
        // at the request and not at the reading.
        service().once("GET", "/customers",
                       Response::json(200, Json{{"data", Json::array()}, {"last_page", 1}}));
        CustomerService customers;
        // A branch of 0 in the row becomes an empty optional, which must drop branch_id from the
        // query rather than send branch_id=0.
        const auto outcome = testing::run(customers.getCustomers(
            QString("tok"), branch ? std::optional<qint64>(branch) : std::nullopt, page, search));
        QVERIFY(outcome.value);
        const fake::Request &request = service().last();
        // The query is compared undecoded, so both the escaping and the order of the keys count:
        // page, simple, branch_id, search.
        QCOMPARE(request.rawQuery, query);
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));
        QVERIFY(!customers.hasPendingRead());
    }

    // The page and last page of a list reply; without "last_page" the next page exists only when the
    // reply points at it.
    void lastPageFallsBackToTheNextPageUrl_data() {
        // "asked" is the page passed to getCustomers; "current" and "last" are what the returned
        // page must report. In rows that are not readable the two zeros are fillers, because the
        // test returns before comparing them.
        QTest::addColumn<int>("asked");
        QTest::addColumn<QByteArray>("paging");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("last");
        QTest::newRow("both given") << 1 << QByteArray("{\"current_page\":1,\"last_page\":4}") << true << 1
                                    << 4;
        // Paging numbers are read more loosely than record ids: 3.7 becomes 3 here, while an id of
        // 5.0 fails the record.
        QTest::newRow("decimals are truncated")
            << 1 << QByteArray("{\"current_page\":2.0,\"last_page\":3.7}") << true << 2 << 3;
        // With no current_page the asked page 3 stands, and a next page url makes the last page 3
        // + 1 = 4.
        QTest::newRow("next page url on page 3")
            << 3 << QByteArray("{\"next_page_url\":\"http://x?page=4\"}") << true << 3 << 4;
        QTest::newRow("neither") << 3 << QByteArray("{}") << true << 3 << 3;
        // A null url counts as no url, so the last page is the current one.
        QTest::newRow("null next page url") << 3 << QByteArray("{\"next_page_url\":null}") << true << 3 << 3;
        // The reply's page wins over the asked one before the fallback is worked out: 2 + 1 = 3,
        // not 1 + 1 = 2. The url here is just "x", so its presence matters and no page number is
        // taken from it.
        QTest::newRow("the reply's own page")
            << 1 << QByteArray("{\"current_page\":2,\"next_page_url\":\"x\"}") << true << 2 << 3;
        // A current_page of the wrong kind fails the read; it does not fall back to the asked page
        // as a missing one does.
        QTest::newRow("current page as text")
            << 1 << QByteArray("{\"current_page\":\"2\"}") << false << 0 << 0;
        QTest::newRow("last page as text") << 1 << QByteArray("{\"last_page\":\"2\"}") << false << 0 << 0;
    }
    void lastPageFallsBackToTheNextPageUrl() {
        QFETCH(int, asked);
        QFETCH(QByteArray, paging);
        QFETCH(bool, readable);
        QFETCH(int, current);
        QFETCH(int, last);
        // The row supplies only the paging keys. The valid record is added here, so an unreadable
        // row can fail only because of its paging.
        Json reply = Json::parse(paging.toStdString());
        reply["data"] = Json::array({serviceCustomerJson(1)});
        service().once("GET", "/customers", Response::json(200, reply));
        CustomerService customers;
        const auto outcome = testing::run(customers.getCustomers(QString("t"), 11, asked, QString()));
        QCOMPARE(bool(outcome.value), readable);
        if (!readable) {
            QVERIFY(outcome.errorAs<ReplyShapeError>());
            return;
        }
        QCOMPARE(outcome.value->currentPage, current);
        QCOMPARE(outcome.value->lastPage, std::optional<int>(last));
        QCOMPARE(outcome.value->items.size(), 1);
    }

    // The leniency covers the balance and the choice between address and location. A wrong kind of
    // id, name, location or branch_id still fails the record.
    void recordsAreReadLeniently_data() {
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("address");
        QTest::addColumn<double>("balance");
        QTest::addColumn<bool>("hasBranch");
        const Json base = serviceCustomerJson(5);
        // Works on a copy of the base record, so a key changed for one row does not leak into the
        // next.
        const auto with = [&](const char *key, Json value) {
            Json map = base;
            map[key] = std::move(value);
            return QByteArray::fromStdString(map.dump());
        };
        const auto withTwo = [&](const char *key, Json value, const char *other, Json otherValue) {
            Json map = base;
            map[key] = std::move(value);
            map[other] = std::move(otherValue);
            return QByteArray::fromStdString(map.dump());
        };
        QTest::newRow("plain") << QByteArray::fromStdString(base.dump()) << true << QString() << 0.0 << true;
        QTest::newRow("balance as text")
            << with("opening_balance", " 75 ") << true << QString() << 75.0 << true;
        QTest::newRow("balance as number")
            << with("opening_balance", 75) << true << QString() << 75.0 << true;
        QTest::newRow("balance as decimal")
            << with("opening_balance", 12.5) << true << QString() << 12.5 << true;
        // Text that is no number counts as 0 and the record stays readable, unlike a wrong kind of
        // id or name.
        QTest::newRow("balance not a number")
            << with("opening_balance", "abc") << true << QString() << 0.0 << true;
        QTest::newRow("balance true") << with("opening_balance", true) << true << QString() << 0.0 << true;
        QTest::newRow("address null, location set")
            << withTwo("address", nullptr, "location", "Hargeysa") << true << "Hargeysa" << 0.0 << true;
        QTest::newRow("address wins over location")
            << withTwo("address", "Waaberi", "location", "Hargeysa") << true << "Waaberi" << 0.0 << true;
        // A null branch_id reads as no branch, whereas the text "11" further down fails the
        // record.
        QTest::newRow("branch null") << with("branch_id", nullptr) << true << QString() << 0.0 << false;
        QTest::newRow("id as text fails") << with("id", "5") << false << QString() << 0.0 << false;
        // The value stays a decimal through dump and parse, so it is the kind that is refused,
        // even though 5.0 is a whole number.
        QTest::newRow("id as decimal fails") << with("id", 5.0) << false << QString() << 0.0 << false;
        QTest::newRow("name as number fails") << with("name", 12) << false << QString() << 0.0 << false;
        QTest::newRow("location as number fails")
            << with("location", 12) << false << QString() << 0.0 << false;
        QTest::newRow("branch as text fails")
            << with("branch_id", "11") << false << QString() << 0.0 << false;
        QTest::newRow("not a map") << QByteArray("[]") << false << QString() << 0.0 << false;
    }
    void recordsAreReadLeniently() {
        QFETCH(QByteArray, map);
        QFETCH(bool, readable);
        QFETCH(QString, address);
        QFETCH(double, balance);
        QFETCH(bool, hasBranch);
        // Both directions are checked: a record that should fail but is read trips the check on
        // "readable" inside the try, and one that should be read but throws trips the check in the
        // catch.
        try {
            const Customer customer = Customer::fromJson(Json::parse(map.toStdString()));
            QVERIFY(readable);
            // A missing address and an empty one compare as equal here, so these rows do not tell
            // them apart.
            QCOMPARE(customer.address.value_or(QString()), address);
            QCOMPARE(customer.openingBalance, Money::of(balance));
            QCOMPARE(customer.branchId.has_value(), hasBranch);
        } catch (const ReplyShapeError &) {
            QVERIFY(!readable);
        }
    }

    // A statement figure is shown as the service wrote it and counted to the cent: numbers and numeric
    // texts count, anything else counts 0 and a null or a map shows nothing.
    void statementFiguresReadLeniently_data() {
        // Holds raw JSON, so the quotes inside the raw literals decide whether the figure arrives
        // as text or as a number.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("text"); // "<none>": no text
        QTest::addColumn<qint64>("cents");
        QTest::newRow("decimal text") << QByteArray(R"("50.00")") << "50.00" << qint64(5000);
        // The blanks are ignored for the amount, 7.5 giving 750 cents, but kept in the shown text.
        QTest::newRow("text with blanks") << QByteArray(R"(" 7.5 ")") << " 7.5 " << qint64(750);
        QTest::newRow("integer") << QByteArray("12") << "12" << qint64(1200);
        QTest::newRow("decimal") << QByteArray("12.5") << "12.5" << qint64(1250);
        // Guards the rounding of halves: as a plain double, 1.005 * 100 comes out just under 100.5
        // and would round to 100 cents instead of 101.
        QTest::newRow("past the cent") << QByteArray(R"("1.005")") << "1.005" << qint64(101);
        QTest::newRow("negative") << QByteArray(R"("-3.25")") << "-3.25" << qint64(-325);
        // A thousands separator makes the whole text count as no number. It gives 0, not 1 or
        // 1500, while the text is still shown as written.
        QTest::newRow("grouped text") << QByteArray(R"("1,500")") << "1,500" << qint64(0);
        QTest::newRow("no number") << QByteArray(R"("abc")") << "abc" << qint64(0);
        QTest::newRow("boolean") << QByteArray("true") << "true" << qint64(0);
        QTest::newRow("null") << QByteArray("null") << "<none>" << qint64(0);
        QTest::newRow("map") << QByteArray(R"({"a":1})") << "<none>" << qint64(0);
    }
    void statementFiguresReadLeniently() {
        QFETCH(QByteArray, value);
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        const StatementFigure figure = StatementFigure::fromJson(Json::parse(value.toStdString()));
        QCOMPARE(figure.text.value_or("<none>"), text);
        QCOMPARE(figure.amount.cents(), cents);
    }

    // The summary only from a map, the payments only from a list (an entry that is no map reads as
    // all texts missing); missing keys give no text and 0.
    void statementsReadLeniently() {
        // The summary has no opening_balance, and the second payment is a bare text instead of a
        // map, so missing and misshapen parts are read next to good ones.
        const CustomerStatement full = CustomerStatement::fromJson(
            Json{{"summary", {{"total_invoiced", 100}, {"total_debit", "80.00"}, {"total_paid", 30}}},
                 {"recent_payments", Json::array({Json{{"amount", "20.00"},
                                                       {"payment_method", "EVC"},
                                                       {"note", nullptr},
                                                       {"payment_date", "2026-01-05"}},
                                                  Json("odd")})}});
        QVERIFY(full.summary);
        QCOMPARE(full.summary->totalInvoiced.amount, Money::fromCents(10000));
        QCOMPARE(full.summary->totalDebit.text, std::optional<QString>("80.00"));
        QCOMPARE(full.summary->totalPaid.amount, Money::fromCents(3000));
        QVERIFY(!full.summary->openingBalance.text);
        QCOMPARE(full.summary->openingBalance.amount, Money());
        // The misshapen entry is kept as an empty payment rather than dropped, so the list keeps
        // its length and positions.
        QCOMPARE(full.recentPayments.size(), qsizetype(2));
        QCOMPARE(full.recentPayments[0].amount, std::optional<QString>("20.00"));
        QCOMPARE(full.recentPayments[0].paymentMethod, std::optional<QString>("EVC"));
        QVERIFY(!full.recentPayments[0].note);
        QCOMPARE(full.recentPayments[0].paymentDate, std::optional<QString>("2026-01-05"));
        QVERIFY(full.recentPayments[1] == StatementPayment());

        // The nested braces around "amount" build a map, not a list holding one map, so
        // recent_payments has the wrong kind here and gives an empty list.
        const CustomerStatement odd =
            CustomerStatement::fromJson(Json{{"summary", "50"}, {"recent_payments", {{"amount", 1}}}});
        QVERIFY(!odd.summary);
        QVERIFY(odd.recentPayments.isEmpty());
        QVERIFY(CustomerStatement::fromJson(Json::object()) == CustomerStatement());
    }

    // One record of the wrong kind fails the whole list read.
    void aBadRecordFailsTheWholeRead() {
        // The first record is good and only the second has a text id, so the test shows that no
        // partial page is handed back.
        Json bad = serviceCustomerJson(2);
        bad["id"] = "2";
        service().once("GET", "/customers",
                       Response::json(200, Json{{"data", Json::array({serviceCustomerJson(1), bad})},
                                                {"last_page", 1}}));
        CustomerService customers;
        const auto outcome = testing::run(customers.getCustomers(QString("t"), 11, 1, QString()));
        QVERIFY(outcome.errorAs<ReplyShapeError>());
        // A read that fails on the reply's shape must also clear the pending state, just as a
        // successful one does.
        QVERIFY(!customers.hasPendingRead());
    }

    // Compares the dumped text, so the order of the keys counts. The id and business id are set
    // but must not appear, and an unset address or branch is written as null instead of being left
    // out. The balance goes out in whole units: 2500 cents become 25.0.
    void toJsonWritesTheFiveKeysInOrder() {
        Customer customer;
        customer.id = 9;
        customer.businessId = 3;
        customer.name = QStringLiteral("Cali");
        customer.phone = QStringLiteral("2526");
        customer.openingBalance = Money::fromCents(2500);
        QCOMPARE(
            customer.toJson().dump(),
            std::string(
                R"({"name":"Cali","phone":"2526","address":null,"branch_id":null,"opening_balance":25.0})"));
        customer.address = QStringLiteral("Waaberi");
        customer.branchId = 11;
        QCOMPARE(customer.toJson().dump(),
                 std::string(R"({"name":"Cali","phone":"2526","address":"Waaberi","branch_id":11,)"
                             R"("opening_balance":25.0})"));
    }

    // A second list read on one instance cancels the first on the wire; another instance's read
    // stays.
    void aNewReadCancelsOnlyTheSameInstancesRead() {
        // The 800 ms delay keeps the first read unanswered until the second one starts; an earlier
        // answer would leave nothing to cancel. The fake hands out the three replies in the order
        // they are scripted.
        service().once("GET", "/customers",
                       Response::json(200, Json{{"data", Json::array()}}).withDelay(800));
        service().once("GET", "/customers",
                       Response::json(200, Json{{"data", Json::array()}}).withDelay(300));
        service().once(
            "GET", "/customers",
            Response::json(200, Json{{"data", Json::array({serviceCustomerJson(4)})}, {"last_page", 1}})
                .withDelay(1500));
        CustomerService mine;
        CustomerService other;
        // A QCoro task starts running as soon as it is called, so the request goes out before the
        // task is awaited. Waiting for the request count after each start fixes the order:
        // requests()[0] is the first read and requests()[1] belongs to the other instance.
        QCoro::Task<Page<Customer>> first = mine.getCustomers(QString("t"), 11, 1, "a");
        QVERIFY(service().waitForRequests(1));
        QCoro::Task<Page<Customer>> others = other.getCustomers(QString("t"), 11, 1, "b");
        QVERIFY(service().waitForRequests(2));
        QCoro::Task<Page<Customer>> second = mine.getCustomers(QString("t"), 11, 1, "ab");
        // The fake must see the connection close, which shows that the request itself was aborted
        // and not merely its result ignored.
        QVERIFY(service().waitForClientClose(service().requests()[0].index));
        QVERIFY(testing::run(std::move(first)).errorAs<ApiRequestCancelled>());
        QVERIFY(mine.hasPendingRead()); // the finished first read leaves the second's token alone
        const auto latest = testing::run(std::move(second));
        QVERIFY(latest.value);
        // Id 4 occurs only in the third scripted reply, so this result really comes from the
        // second read.
        QCOMPARE(latest.value->items.constFirst().id, 4);
        QVERIFY(!mine.hasPendingRead());
        QVERIFY(testing::run(std::move(others)).value);
        QVERIFY(!service().requests()[1].closedBeforeAnswer);

        // An explicit cancel ends the pending read with ApiRequestCancelled.
        service().once("GET", "/customers", Response::hanging());
        QCoro::Task<Page<Customer>> hanging = mine.getCustomers(QString("t"), 11, 1, QString());
        // Three requests were recorded above, so the hanging one is the fourth, at index 3. It has
        // to arrive before the cancel, or there would be no connection whose closing could be
        // checked.
        QVERIFY(service().waitForRequests(4));
        mine.cancelPendingCustomerReads();
        QVERIFY(testing::run(std::move(hanging)).errorAs<ApiRequestCancelled>());
        QVERIFY(service().waitForClientClose(service().requests()[3].index));
    }

    // service().last() is overwritten by the next request, so each body is checked right after its
    // own call.
    void writesSendTheirBodies() {
        CustomerService customers;
        Customer customer;
        customer.id = 77;
        customer.businessId = 3;
        customer.branchId = 12; // the branch argument wins on create; an update never sends it
        customer.name = QStringLiteral("Ubax Cali");
        customer.phone = QStringLiteral("252615550999");
        // This sets the optional to an empty text, which is sent as "" and not as the null an
        // unset address gives.
        customer.address = QString();
        customer.openingBalance = Money::fromCents(4050);

        service().once("POST", "/customers",
                       Response::json(201, Json{{"data", serviceCustomerJson(78, "Ubax Cali")}}));
        // The argument 11 replaces the customer's own branch 12 in the body. The returned id 78 is
        // the one from the reply, not the 77 of the customer passed in.
        const auto created = testing::run(customers.createCustomer(QString("t"), customer, 11));
        QVERIFY(created.value);
        QCOMPARE(created.value->id, 78);
        QCOMPARE(service().last().json().dump(),
                 std::string(R"({"name":"Ubax Cali","phone":"252615550999","address":"","branch_id":11,)"
                             R"("opening_balance":40.5})"));

        service().once("PUT", "/customers/77",
                       Response::json(200, Json{{"data", serviceCustomerJson(77, "Ubax")}}));
        // The id goes into the path. The body holds just name, phone and address, so an update
        // sends neither the branch nor the opening balance.
        QVERIFY(testing::run(customers.updateCustomer(QString("t"), customer)).value);
        QCOMPARE(service().last().json().dump(),
                 std::string(R"({"name":"Ubax Cali","phone":"252615550999","address":""})"));

        // An update needs the saved record under "data". A 200 with only a message fails as a
        // wrong shape, although the same reply is enough for a payment below.
        service().once("PUT", "/customers/77", Response::json(200, Json{{"message", "ok"}}));
        QVERIFY(testing::run(customers.updateCustomer(QString("t"), customer)).errorAs<ReplyShapeError>());

        // A 204 has no body, so a delete must succeed without trying to read a record.
        service().once("DELETE", "/customers/77", Response::empty(204));
        QVERIFY(testing::run(customers.deleteCustomer(QString("t"), 77)).value);
        QCOMPARE(service().last().method, QByteArray("DELETE"));

        // Here 1250 cents are sent as 12.5, and an empty note is sent as "" rather than left out.
        service().once("POST", "/customers/77/payment", Response::json(200, Json{{"message", "ok"}}));
        QVERIFY(testing::run(customers.addPayment(QString("t"), 77, Money::fromCents(1250), "2026-01-05", 4,
                                                  QString()))
                    .value);
        QCOMPARE(
            service().last().json().dump(),
            std::string(R"({"amount":12.5,"payment_date":"2026-01-05","financial_account_id":4,"note":""})"));

        // The statement's parts are read leniently, but the reply itself must be a map: a list
        // fails the read instead of giving an empty statement.
        service().once("GET", "/customers/77/statement", Response::json(200, Json::array()));
        QVERIFY(testing::run(customers.getStatement(QString("t"), 77)).errorAs<ReplyShapeError>());
        // The summary sits at the top level of this reply, without the "data" wrapper that
        // customer records come in.
        service().once("GET", "/customers/77/statement",
                       Response::json(200, Json{{"summary", {{"opening_balance", "10.00"}}}}));
        const auto statement = testing::run(customers.getStatement(QString("t"), 77));
        QVERIFY(statement.value);
        QCOMPARE(statement.value->summary->openingBalance.text, std::optional<QString>("10.00"));

        service().once(
            "POST", "/customers",
            Response::json(422, Json{{"message", "The phone has already been taken."},
                                     {"errors", {{"phone", {"The phone has already been taken."}}}}}));
        // A refused write surfaces as AuthException even though nothing about signing in went
        // wrong, and it carries both the status and the errors by field.
        const auto refused = testing::run(customers.createCustomer(QString("t"), customer, 11));
        const auto failure = refused.errorAs<AuthException>();
        QVERIFY(failure);
        QCOMPARE(failure->statusCode, std::optional<int>(422));
        QVERIFY(failure->errors);
    }
};

// Q_OBJECT is used inside a .cpp file, so the moc output included below has to come after the
// class definition.
QUORVANE_TEST(TestCustomerService)
#include "test_customer_service.moc"
