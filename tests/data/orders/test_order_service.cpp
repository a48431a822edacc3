// The order service over real HTTP against the scripted fake: the queries in their order, the bodies
// of the changes (the payment's amount as typed, in a JSON text), the shapes a reply must have, and a
// customer's orders taken only from a list.
#include "core/reply_shape_error.h"
#include "test_main.h"
#include "core/json_value.h"
#include "data/orders/order_service.h"
#include "test_support.h"

using fake::Json;
using fake::Response;

namespace {
// Id and order number are separate arguments, so a check on one cannot pass by way of the other:
// with (5, 1005) the shown id must be "#1005", not "#5".
Json serviceOrderJson(qint64 id, qint64 number) {
    return Json{{"id", id}, {"order_number", number}, {"status", "Dhamaaday"}, {"total_price", "12.50"}};
}
} // namespace

// Each test scripts a reply on the fake, runs one service call to its end with testing::run, then
// looks at two sides: the value or error the caller got, and the request the fake last received.
// The fixture is the only shared state.
class TestOrderService : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::ServiceFixture> fixture;
    // Reaches through the fixture, so it may be called only between init and cleanup.
    fake::FakeService &service() { return fixture->service; }

private slots:
    // Qt Test runs this before each test function and again before each data row, so replies
    // scripted for one row and its last request do not reach the next.
    void init() { fixture = std::make_unique<testing::ServiceFixture>(); }
    // Runs even when a QVERIFY has left the test early, so the fixture goes in that case too.
    void cleanup() { fixture.reset(); }

    void ordersQueryKeepsItsOrderAndLeavesOutWhatIsNotGiven_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("branch"); // 0: none
        QTest::addColumn<QString>("status");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("page only") << 1 << "" << 0 << "" << QByteArray("page=1");
        QTest::newRow("everything") << 3 << "Cali" << 11 << "Dhamaaday"
                                    << QByteArray("page=3&search_query=Cali&branch_id=11&status=Dhamaaday");
        // A blank must travel as %20; a "+" would fail the byte comparison.
        QTest::newRow("status with blanks") << 2 << "" << 0 << "Gacanta lagu hayaa"
                                            << QByteArray("page=2&status=Gacanta%20lagu%20hayaa");
        // Left unescaped, "#" would start a URL fragment and "&" would begin another parameter. As
        // %231041%26x the text stays one value, and branch_id still follows it whole.
        QTest::newRow("search that needs escaping")
            << 1 << "#1041&x" << 12 << "" << QByteArray("page=1&search_query=%231041%26x&branch_id=12");
    }
    void ordersQueryKeepsItsOrderAndLeavesOutWhatIsNotGiven() {
        QFETCH(int, page);
        QFETCH(QString, search);
        QFETCH(int, branch);
        QFETCH(QString, status);
        QFETCH(QByteArray, query);
        // One paging value is a text and the other a number, so converting either on the way would
        // break the comparisons at the end.
        service().once("GET", "/orders",
                       Response::json(200, Json{{"data", Json::array({serviceOrderJson(5, 1005)})},
                                                {"current_page", "1"},
                                                {"last_page", 4}}));
        OrderService orders;
        // The table's 0 and empty status become nullopt here, but the search goes in as it is, so
        // dropping an empty search is the service's own work.
        const auto outcome = testing::run(orders.getOrders(
            QString("tok"), page, search, branch ? std::optional<qint64>(branch) : std::nullopt,
            status.isEmpty() ? std::nullopt : std::optional<QString>(status)));
        // Must come before the dereferences below; on failure QVERIFY returns from the test.
        QVERIFY(outcome.value);
        // Compares the undecoded query, so both the order of the keys and their escaping count.
        QCOMPARE(service().last().rawQuery, query);
        QCOMPARE(service().last().header("Authorization"), QByteArray("Bearer tok"));
        QCOMPARE(outcome.value->orders.size(), 1);
        QCOMPARE(outcome.value->orders.constFirst().displayId(), QString("#1005"));
        // The paging values come back as sent; the holder decides what they must be.
        QVERIFY(*outcome.value->currentPage == Json("1"));
        QVERIFY(*outcome.value->lastPage == Json(4));
    }

    void debtorsQueryKeepsItsOrder_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("branch");
        QTest::addColumn<QByteArray>("query");
        // A default QDate is invalid and stands for a date not given.
        QTest::newRow("page only") << "" << QDate() << QDate() << 0 << QByteArray("page=2");
        // Dates go out as year-month-day with leading zeros: 5 March 2024 becomes 2024-03-05.
        QTest::newRow("everything") << "25261" << QDate(2024, 3, 5) << QDate(2024, 4, 1) << 12
                                    << QByteArray("page=2&search_phone=25261&start_date=2024-03-05"
                                                  "&end_date=2024-04-01&branch_id=12");
    }
    void debtorsQueryKeepsItsOrder() {
        QFETCH(QString, phone);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, branch);
        QFETCH(QByteArray, query);
        // An empty map under "debtors" is enough for the call to yield a value; this test looks
        // only at the query.
        service().once("GET", "/debtors-list", Response::json(200, Json{{"debtors", Json::object()}}));
        OrderService orders;
        const auto outcome = testing::run(orders.getDebtorsList(
            QString("tok"), 2, phone, from.isValid() ? std::optional<QDate>(from) : std::nullopt,
            to.isValid() ? std::optional<QDate>(to) : std::nullopt,
            branch ? std::optional<qint64>(branch) : std::nullopt));
        QVERIFY(outcome.value);
        QCOMPARE(service().last().rawQuery, query);
    }

    // The bodies of the changes, their keys in order: the amount exactly as typed, as a JSON text,
    // the note always null.
    void changesSendTheirBodies() {
        OrderService orders;
        service().on("PATCH", "/orders/7/update-status", Response::json(200, Json{{"message", "ok"}}));
        QVERIFY(testing::run(orders.updateOrderStatus(QString("tok"), 7, "Dhamaaday")).value);
        QCOMPARE(service().last().method, QByteArray("PATCH"));
        QCOMPARE(service().last().body, QByteArray(R"({"status":"Dhamaaday"})"));

        // This one scripted reply serves both payments below.
        service().on("POST", "/orders/7/payments", Response::json(200, Json{{"message", "ok"}}));
        QVERIFY(testing::run(orders.addPayment(QString("tok"), 7, "12.50", 3)).value);
        // As a JSON number 12.50 could lose its last zero; in quotes it keeps it. The account id
        // stays a number.
        QCOMPARE(service().last().body, QByteArray(R"({"amount":"12.50","financial_account_id":3,"note":null})"));
        // The leading blank and the comma must arrive untouched: the amount is neither trimmed nor
        // parsed on its way.
        QVERIFY(testing::run(orders.addPayment(QString("tok"), 7, " 1,5", 3)).value);
        QVERIFY(service().last().json()["amount"] == Json(" 1,5"));

        service().on("POST", "/orders/7/deliver-credit", Response::json(200, Json{{"message", "ok"}}));
        QVERIFY(
            testing::run(orders.deliverOnCredit(QString("tok"), 7, QDate(2024, 3, 5), "Khamiista")).value);
        QCOMPARE(service().last().body, QByteArray(R"({"promised_date":"2024-03-05","note":"Khamiista"})"));

        service().on("POST", "/orders/7/cancel", Response::json(200, Json{{"message", "ok"}}));
        // Comparing with a filled optional checks at once that a value came back and that it is
        // true.
        QCOMPARE(testing::run(orders.cancelOrder(QString("tok"), 7)).value, std::optional<bool>(true));
        // No body at all, not even an empty map.
        QVERIFY(service().last().body.isEmpty());
    }

    // A payment reply that is no map is wrapped; a status reply that is no map fails.
    void replyShapes() {
        OrderService orders;
        service().on("POST", "/orders/7/payments", Response::json(200, Json("done")));
        const auto paid = testing::run(orders.addPayment(QString("tok"), 7, "5", 1));
        QVERIFY(paid.value);
        // The text "done" is kept under "data" beside a fixed message, so the caller still
        // receives a map.
        QVERIFY(*paid.value == (Json{{"message", "Lacagta waa la diiwaangeliyey"}, {"data", "done"}}));

        // The HTTP status is 200, so the error comes from the shape of the reply alone.
        service().on("PATCH", "/orders/7/update-status", Response::json(200, Json::array()));
        QVERIFY(testing::run(orders.updateOrderStatus(QString("tok"), 7, "Dhamaaday"))
                    .errorAs<ReplyShapeError>());
        service().on("GET", "/orders/7", Response::json(200, Json(7)));
        QVERIFY(testing::run(orders.getOrderDetails(QString("tok"), 7)).errorAs<ReplyShapeError>());
        service().on("GET", "/orders", Response::json(200, Json{{"data", Json::object()}}));
        QVERIFY(testing::run(orders.getOrders(QString("tok"), 1, {}, std::nullopt, std::nullopt))
                    .errorAs<ReplyShapeError>());
        // An order of the wrong kind fails the page that carried it.
        service().on("GET", "/orders", Response::json(200, Json{{"data", Json::array({Json("x")})}}));
        // The outer list is right here, yet its one bad entry is not skipped: the whole call
        // fails.
        QVERIFY(testing::run(orders.getOrders(QString("tok"), 1, {}, std::nullopt, std::nullopt))
                    .errorAs<ReplyShapeError>());
    }

    // A customer's orders come only from a list: the reply's "data" list or the reply itself; a map
    // whose "data" is null or missing holds none, anything else fails.
    void customerOrdersComeOnlyFromAList_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("count"); // -1: fails
        QTest::newRow("data list") << QByteArray(R"({"data": [{"id": 1}, {"id": 2}], "last_page": 1})") << 2;
        QTest::newRow("top-level list") << QByteArray(R"([{"id": 1}])") << 1;
        QTest::newRow("data null") << QByteArray(R"({"data": null})") << 0;
        QTest::newRow("no data") << QByteArray(R"({"message": "none"})") << 0;
        // With no "data" key this falls under the same rule as the row above: it counts 0 and is
        // not taken as a single order.
        QTest::newRow("a bare order is no list") << QByteArray(R"({"id": 3, "status": "Dhamaaday"})") << 0;
        QTest::newRow("data a map") << QByteArray(R"({"data": {"id": 3}})") << -1;
        // The inner quotes make this a valid JSON text, so it is the kind of value that fails, not
        // the parsing.
        QTest::newRow("a text") << QByteArray(R"("none")") << -1;
        // The good first entry does not rescue the list; the result is a failure, not a count of
        // 1.
        QTest::newRow("an entry that is no map") << QByteArray(R"([{"id": 1}, 4])") << -1;
    }
    void customerOrdersComeOnlyFromAList() {
        QFETCH(QByteArray, reply);
        QFETCH(int, count);
        // Sends the row's bytes as written, labelled as JSON.
        service().once("GET", "/orders", Response::text(200, reply, "application/json"));
        OrderService orders;
        const auto outcome = testing::run(orders.getCustomerOrders(QString("tok"), 201));
        // Stands before the branch, so the query is checked for the failing rows as well.
        QCOMPARE(service().last().rawQuery, QByteArray("customer_id=201"));
        // A failing row ends in here, since there is no value for the lines below to dereference.
        if (count < 0) {
            QVERIFY(!outcome.value);
            QVERIFY(outcome.errorAs<ReplyShapeError>());
            return;
        }
        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->size(), count);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file;
// without it the class's meta-object code would be missing at link time.
QUORVANE_TEST(TestOrderService)
#include "test_order_service.moc"
