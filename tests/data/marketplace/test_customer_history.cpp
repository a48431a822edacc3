// The customer's orders and payments holders over real HTTP against the seeded demo (answers scripted
// where a test needs them odd or late): the shapes of the answers as tables, merging by "id" as sent,
// the generations of overlapping loads, cancellation of the payments' reads, the error status, the
// loads without a session, and the demo's books: the customer's payments and balances at every shop
// agree with the orders, also after the demo workshop's owner takes a payment.
#include "data/account/auth_provider.h"
#include "data/marketplace/customer_history.h"
#include "fake_service.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "test_main.h"

#include <QDate>
#include <QHash>
#include <QSet>

using fake::Json;
using fake::Response;

namespace {

// A null id leaves the key out of the row instead of sending "id": null. The id is a Json value so
// that a test can send the number 5 and the text "5" as two different ids.
Json order(Json id, const char *shop = "Hiddo Tailors") {
    Json row{{"status", "Dhamaaday"}, {"total_price", "10.00"}, {"business", {{"business_name", shop}}}};
    if (!id.is_null())
        row["id"] = id;
    return row;
}

// payment(nullptr) makes a row without an "id" key, the kind that the merge can't recognise when
// it comes again.
Json payment(Json id, const char *amount = "5.00") {
    Json row{{"amount", amount}, {"business", {{"business_name", "Hiddo Tailors"}}}};
    if (!id.is_null())
        row["id"] = id;
    return row;
}

// The ids are given in their identity() form, which keeps the number 5 and the text "5" apart.
// Expected values must therefore be built with MarketId::fromJson(...).identity(), not written as
// plain text.
QStringList orderIds(const QList<CustomerOrder> &orders) {
    QStringList ids;
    for (const CustomerOrder &order : orders)
        ids << order.id.identity();
    return ids;
}

// Here the ids are in their key() form, so a numeric 1 reads "1", and "-" stands for a payment
// without an id. The position in the list shows where such a payment was merged.
QStringList paymentIds(const QList<CustomerPayment> &payments) {
    QStringList ids;
    for (const CustomerPayment &payment : payments)
        ids << (payment.id.isNull() ? QStringLiteral("-") : payment.id.key());
    return ids;
}

QString pageAsked(const fake::Request &request) {
    return request.query.queryItemValue(QStringLiteral("page"));
}

} // namespace

// Every test gets a new service, seeded demo and signed-in session. Answers scripted with once()
// are used up in the order they were added; a request after the last of them is answered by the
// demo, and several tests count on that for their final load.
class TestCustomerHistory : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    // Works on the fixture's service through a reference, so it has to be destroyed before the
    // fixture.
    std::unique_ptr<fake::SeededService> demo;
    // Holders made by make() get this as a raw pointer. They are locals of the tests and so are
    // gone before cleanup() resets it.
    std::unique_ptr<AuthProvider> auth;
    fake::FakeService &service() { return fixture->service; }

    // A failed QVERIFY returns from this helper alone, but the failure is recorded for the running
    // test. The password goes through the demo's login, so the demo must already be set up.
    void signIn(const QString &phone) {
        QVERIFY(testing::run(auth->login(phone, fake::SeededService::demoPassword)).value);
        QVERIFY(auth->token());
    }
    // The holder comes back bound to the session but not loaded; the test calls reload() itself,
    // after scripting its answers. A test that wants a holder without a session builds it directly
    // instead.
    template <typename Holder>
    std::unique_ptr<Holder> make() {
        auto holder = std::make_unique<Holder>();
        holder->bindSession(auth.get());
        return holder;
    }
    int asked(const char *path) { return service().count(QString::fromLatin1(path)); }

private slots:
    // The order matters: the demo attaches to the fixture's service, and the sign-in needs the
    // demo to answer it.
    void init() {
        fixture = std::make_unique<testing::SessionFixture>();
        demo = std::make_unique<fake::SeededService>(service());
        auth = std::make_unique<AuthProvider>();
        signIn(fake::SeededService::customerPhone());
    }
    // Takes things down in the reverse order of init(), so that nothing outlives what it refers
    // to.
    void cleanup() {
        auth.reset();
        demo.reset();
        fixture.reset();
    }

    // ---- orders ----

    void ordersAnswerShapes_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("orders");
        QTest::addColumn<bool>("more");
        // Where this is true the "more" column is not compared, and its false is just a filler.
        QTest::addColumn<bool>("failed");
        // A bare list has no "last_page", so it counts as the complete answer.
        QTest::newRow("a plain list: all, no further page")
            << QByteArray(R"([{"id":1},{"id":2},{"id":3}])") << 3 << false << false;
        // Page 1 of 3 has been merged, so a further page is offered.
        QTest::newRow("a map with last_page 3")
            << QByteArray(R"({"data":[{"id":1}],"last_page":3})") << 1 << true << false;
        // 2.9 is taken as 2, which is still above page 1, so there is more to load. The payments
        // treat a fraction differently: there 2.5 offers no further page.
        QTest::newRow("last_page as a decimal is cut")
            << QByteArray(R"({"data":[{"id":1}],"last_page":2.9})") << 1 << true << false;
        // "next_page_url" has no say in this; without "last_page" the list ends here.
        QTest::newRow("a map without last_page")
            << QByteArray(R"({"data":[{"id":1}],"next_page_url":"x"})") << 1 << false << false;
        // A usable "last_page" does not rescue the answer: "data" has to be a list, and the single
        // order inside the map is not taken.
        QTest::newRow("data that is no list")
            << QByteArray(R"({"data":{"id":1},"last_page":3})") << 0 << false << true;
        QTest::newRow("a text") << QByteArray(R"("orders")") << 0 << false << true;
    }
    void ordersAnswerShapes() {
        QFETCH(QByteArray, answer);
        QFETCH(int, orders);
        QFETCH(bool, more);
        QFETCH(bool, failed);
        // Sent as raw text so that the bytes of the row reach the parser unchanged, including
        // shapes that are not a valid answer.
        service().once("GET", "/customer/orders", Response::text(200, answer, "application/json"));
        const auto history = make<CustomerOrderHistory>();
        // This holds for the failed rows too: the load finishes normally and reports a bad answer
        // through list().error(), not through the task.
        QVERIFY(testing::run(history->reload()).value);
        QCOMPARE(history->orders().size(), orders);
        QCOMPARE(history->list().error().has_value(), failed);
        if (!failed)
            QCOMPARE(history->list().hasMore(), more);
        if (failed)
            QCOMPARE(*history->list().error(), CustomerOrderHistory::failedText);
        const fake::Request sent = service().requestsTo(QStringLiteral("/customer/orders")).constLast();
        // Compared as raw bytes, so the order of the parameters counts as well as their values.
        QCOMPARE(sent.rawQuery, QByteArray("paginate=1&page=1&per_page=30"));
        QCOMPARE(sent.header("Authorization"), "Bearer " + auth->token()->toUtf8());
    }

    // An order on two pages, or twice in one, is shown once at its first place; 5 and "5" are two.
    // With "last_page" 3 a further page is offered until page 3 is merged, and nothing after.
    void ordersMergeByIdAsSentUntilTheLastPage() {
        // Four rows, of which the second order 1 is a repeat, leave 1, 2 and 5.
        service().once(
            "GET", "/customer/orders",
            Response::json(200, Json{{"data", Json::array({order(1), order(2), order(1), order(5)})},
                                     {"last_page", 3}}));
        // The number 5 is already known and skipped, while the text "5" and 3 are new. The list is
        // now 1, 2, 5, "5", 3.
        service().once("GET", "/customer/orders",
                       Response::json(200, Json{{"data", Json::array({order(5), order("5"), order(3)})},
                                                {"last_page", 3}}));
        // 2 is known from page 1, so 4 is the one addition and the total comes to six.
        service().once(
            "GET", "/customer/orders",
            Response::json(200, Json{{"data", Json::array({order(2), order(4)})}, {"last_page", 3}}));
        const auto history = make<CustomerOrderHistory>();
        QVERIFY(testing::run(history->reload()).value);
        QCOMPARE(history->orders().size(), 3);
        QVERIFY(history->list().hasMore());
        QVERIFY(testing::run(history->loadMore()).value);
        QVERIFY(history->list().hasMore());
        QVERIFY(testing::run(history->loadMore()).value);
        QVERIFY(!history->list().hasMore());
        QCOMPARE(history->currentPage(), 3);
        const QStringList ids = orderIds(history->orders());
        QCOMPARE(ids.size(), 6);
        QCOMPARE(ids.first(), MarketId::fromJson(Json(1)).identity());
        // Index 3 is the first new order of page 2, right after 1, 2 and 5 of page 1. Merging
        // appends and does not sort.
        QCOMPARE(ids.at(3), MarketId::fromJson(Json("5")).identity());
        // Page 3 of 3 is merged, so another loadMore() must finish without sending anything; the
        // unchanged count shows it.
        const int before = asked("/customer/orders");
        QVERIFY(testing::run(history->loadMore()).value);
        QCOMPARE(asked("/customer/orders"), before);
        QStringList pages;
        for (const fake::Request &request : service().requestsTo(QStringLiteral("/customer/orders")))
            pages << pageAsked(request);
        QCOMPARE(pages, (QStringList{"1", "2", "3"}));
    }

    // Refresh while a next page loads: page 1 is asked at once (the next page's request is not
    // cancelled) and the next page's answer, coming later, is dropped.
    void aRefreshDuringTheNextPageDropsItsAnswer() {
        service().once("GET", "/customer/orders",
                       Response::json(200, Json{{"data", Json::array({order(1)})}, {"last_page", 2}}));
        // Holds back the answer to page 2 until release(), which lets the refresh overtake it
        // without any timing by chance.
        const auto gate = std::make_shared<fake::AnswerGate>();
        service().once(
            "GET", "/customer/orders",
            Response::json(200, Json{{"data", Json::array({order(2)})}, {"last_page", 2}}).heldBy(gate));
        service().once("GET", "/customer/orders",
                       Response::json(200, Json{{"data", Json::array({order(7)})}, {"last_page", 1}}));
        const auto history = make<CustomerOrderHistory>();
        QVERIFY(testing::run(history->reload()).value);
        // Counts every request so far, the sign-in included, so the wait below is relative to this
        // number.
        const int before = static_cast<int>(service().requests().size());
        // The task is kept and not run to its end here; its request goes out while the test
        // carries on.
        QCoro::Task<> next = history->loadMore();
        QVERIFY(history->list().isLoadingMore());
        // Page 2 must have reached the service before the refresh starts. Otherwise the refresh
        // could take the held answer meant for page 2, and the load would never finish.
        QVERIFY(service().waitForRequests(before + 1));
        QVERIFY(testing::run(history->reload()).value);
        QCOMPARE(orderIds(history->orders()), QStringList{MarketId::fromJson(Json(7)).identity()});
        // By now the refresh is complete. The late answer carries order 2, which would show up
        // beside order 7 if it were still merged.
        gate->release();
        // The overtaken load is run to its end before the checks, so that they see the state after
        // its answer has arrived.
        QVERIFY(testing::run(std::move(next)).value);
        QCOMPARE(orderIds(history->orders()), QStringList{MarketId::fromJson(Json(7)).identity()});
        QVERIFY(!history->list().isLoading() && !history->list().isLoadingMore());
        QVERIFY(!history->list().hasMore());
        const QList<fake::Request> sent = service().requestsTo(QStringLiteral("/customer/orders"));
        QCOMPARE(sent.size(), 3);
        // Index 1 is the request for page 2. It got its answer over an open connection, unlike the
        // payments, where a new load closes the earlier request.
        QVERIFY(!sent.at(1).closedBeforeAnswer);
    }

    // A failed next page keeps the orders and asks for the same page again; a failed first load holds
    // nothing but the error.
    void aFailedPageKeepsTheOrdersAndIsAskedAgain() {
        service().once("GET", "/customer/orders",
                       Response::json(200, Json{{"data", Json::array({order(1)})}, {"last_page", 2}}));
        service().once("GET", "/customer/orders", Response::json(500, Json{{"message", "Server Error"}}));
        service().once("GET", "/customer/orders",
                       Response::json(200, Json{{"data", Json::array({order(2)})}, {"last_page", 2}}));
        const auto history = make<CustomerOrderHistory>();
        QVERIFY(testing::run(history->reload()).value);
        QVERIFY(testing::run(history->loadMore()).value);
        QCOMPARE(history->orders().size(), 1);
        QCOMPARE(history->list().error(), std::optional<QString>(CustomerOrderHistory::failedText));
        QVERIFY(testing::run(history->loadMore()).value);
        QVERIFY(!history->list().error());
        const QList<fake::Request> sent = service().requestsTo(QStringLiteral("/customer/orders"));
        // Requests 1 and 2 both ask for page 2: the page number moves on when a page is merged,
        // not when it is asked for.
        QCOMPARE(pageAsked(sent.at(1)), QStringLiteral("2"));
        QCOMPARE(pageAsked(sent.at(2)), QStringLiteral("2"));
        QCOMPARE(history->orders().size(), 2);

        service().once("GET", "/customer/orders", Response::json(503, Json{{"message", "Busy"}}));
        // A new holder is needed here, since the first one already has two orders and could not
        // show what a failed first load leaves.
        const auto fresh = make<CustomerOrderHistory>();
        QVERIFY(testing::run(fresh->reload()).value);
        QVERIFY(fresh->orders().isEmpty());
        QCOMPARE(fresh->list().error(), std::optional<QString>(CustomerOrderHistory::failedText));
    }

    // ---- payments ----

    void paymentsAnswerShapes_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("payments");
        QTest::addColumn<bool>("more");
        QTest::addColumn<QStringList>("shops");
        QTest::addColumn<bool>("failed");
        QTest::newRow("a plain list, no balances")
            << QByteArray(R"({"payments":[{"id":1},{"id":2}]})") << 2 << false << QStringList{} << false;
        QTest::newRow("a paged map with last_page 4")
            << QByteArray(R"({"payments":{"data":[{"id":1}],"last_page":4},"balances":[]})") << 1 << true
            << QStringList{} << false;
        // The text "2" is read as the number 2, so a page after the first is offered.
        QTest::newRow("last_page as text")
            << QByteArray(R"({"payments":{"data":[{"id":1}],"last_page":"2"}})") << 1 << true << QStringList{}
            << false;
        // 2.5 is not rounded or cut but ignored, as if "last_page" were missing. The payments in
        // the answer are still taken.
        QTest::newRow("last_page no whole number")
            << QByteArray(R"({"payments":{"data":[{"id":1}],"last_page":2.5}})") << 1 << false
            << QStringList{} << false;
        // The keys 22 and 3 are not used for sorting: B stays first as sent, though the smaller
        // number and the earlier name both belong to A.
        QTest::newRow("balances as a map, in its order")
            << QByteArray(
                   R"({"payments":[],"balances":{"22":{"business_name":"B"},"3":{"business_name":"A"}}})")
            << 0 << false << QStringList{"B", "A"} << false;
        // The empty entry is kept as a balance without a shop name, which the test writes as "-".
        QTest::newRow("balances as a list")
            << QByteArray(R"({"payments":[],"balances":[{"business_name":"A"},{}]})") << 0 << false
            << QStringList{"A", "-"} << false;
        // Balances that are neither a map nor a list count as none, and the answer still succeeds.
        // Only the "payments" part decides whether a load fails.
        QTest::newRow("balances of another kind")
            << QByteArray(R"({"payments":[],"balances":"x"})") << 0 << false << QStringList{} << false;
        QTest::newRow("no payments") << QByteArray(R"({"balances":[]})") << 0 << false << QStringList{}
                                     << true;
        QTest::newRow("a map without a data list")
            << QByteArray(R"({"payments":{"data":{"id":1},"last_page":4}})") << 0 << false << QStringList{}
            << true;
        // The orders accept a bare list as an answer; here it is a failure, because "payments" has
        // to be found in a map.
        QTest::newRow("a list answer") << QByteArray(R"([{"id":1}])") << 0 << false << QStringList{} << true;
    }
    void paymentsAnswerShapes() {
        QFETCH(QByteArray, answer);
        QFETCH(int, payments);
        QFETCH(bool, more);
        QFETCH(QStringList, shops);
        QFETCH(bool, failed);
        service().once("GET", "/customer/payments", Response::text(200, answer, "application/json"));
        const auto history = make<CustomerPaymentHistory>();
        QVERIFY(testing::run(history->reload()).value);
        QCOMPARE(history->payments().size(), payments);
        if (!failed)
            QCOMPARE(history->list().hasMore(), more);
        QStringList names;
        for (const ShopBalance &balance : history->balances())
            names << balance.shopName.value_or(QStringLiteral("-"));
        QCOMPARE(names, shops);
        QCOMPARE(history->list().error().has_value(), failed);
        QVERIFY(!history->errorStatus()); // a wrong shape carries no status
        QCOMPARE(service().requestsTo(QStringLiteral("/customer/payments")).constLast().rawQuery,
                 QByteArray("paginate=1&page=1&per_page=30"));
    }

    // Payments without "id" are all kept, even when one comes again on a later page; a known id is
    // skipped. Every answer applied replaces the balances.
    void paymentsWithoutIdAreKeptAndBalancesFollowTheLastAnswer() {
        // Page 1 brings payment 1 and one without an id, with the balance of shop A.
        service().once(
            "GET", "/customer/payments",
            Response::json(
                200,
                Json{{"payments", {{"data", Json::array({payment(1), payment(nullptr)})}, {"last_page", 2}}},
                     {"balances", Json::array({Json{{"business_name", "A"}}})}}));
        // The row without an id is added again, 1 is skipped and 2 is new, which makes 1, "-",
        // "-", 2.
        service().once(
            "GET", "/customer/payments",
            Response::json(200, Json{{"payments",
                                      {{"data", Json::array({payment(nullptr), payment(1), payment(2)})},
                                       {"last_page", 2}}},
                                     {"balances", Json::array({Json{{"business_name", "B"}}})}}));
        const auto history = make<CustomerPaymentHistory>();
        QVERIFY(testing::run(history->reload()).value);
        QVERIFY(testing::run(history->loadMore()).value);
        QCOMPARE(paymentIds(history->payments()), (QStringList{"1", "-", "-", "2"}));
        // One balance, B, and not A and B together: the later answer replaces the list instead of
        // adding to it.
        QCOMPARE(history->balances().size(), 1);
        QCOMPARE(history->balances().constFirst().shopName, std::optional<QString>(QStringLiteral("B")));
        QVERIFY(!history->list().hasMore());
    }

    // Refresh during a next page cancels its request (the service sees the connection closed); the
    // next-page flag goes when page 1 arrives. Closing (dispose) cancels the read that runs.
    void eachLoadCancelsTheOneBeforeAndDisposeCancelsTheLast() {
        service().once(
            "GET", "/customer/payments",
            Response::json(200, Json{{"payments", {{"data", Json::array({payment(1)})}, {"last_page", 2}}}}));
        // This answer never comes, so the next-page load can end only by being cancelled.
        service().once("GET", "/customer/payments", Response::hanging());
        const auto history = make<CustomerPaymentHistory>();
        QVERIFY(testing::run(history->reload()).value);
        const int before = static_cast<int>(service().requests().size());
        QCoro::Task<> next = history->loadMore();
        QVERIFY(service().waitForRequests(before + 1));
        // The index is noted now because last() will point to the refresh's request a moment
        // later.
        const int nextIndex = service().last().index;
        QVERIFY(history->list().isLoadingMore());
        // No scripted answer is left at this point, so the demo answers the refresh with its own
        // page 1.
        QVERIFY(testing::run(history->reload()).value);
        QVERIFY(service().waitForClientClose(nextIndex));
        // A cancelled load still finishes its task, and the check below shows that it leaves no
        // error behind.
        QVERIFY(testing::run(std::move(next)).value);
        QVERIFY(!history->list().isLoadingMore() && !history->list().isLoading());
        QVERIFY(!history->list().error());
        QCOMPARE(pageAsked(service().last()), QStringLiteral("1"));

        service().once("GET", "/customer/payments", Response::hanging());
        QCoro::Task<> hanging = history->reload();
        // Three requests since the count was taken: the cancelled next page, the refresh and this
        // hanging one.
        QVERIFY(service().waitForRequests(before + 3));
        const int hangingIndex = service().last().index;
        history->dispose();
        QVERIFY(service().waitForClientClose(hangingIndex));
        // The task is run out while the holder still exists, so the cancelled load can finish its
        // work on it.
        QVERIFY(testing::run(std::move(hanging)).value);
    }

    // A 500 keeps its status beside the one error text; an answer of the wrong shape has none; a
    // later load that succeeds clears both.
    void aFailureKeepsItsStatus() {
        service().once("GET", "/customer/payments", Response::json(500, Json{{"message", "Server Error"}}));
        service().once("GET", "/customer/payments", Response::json(200, Json{{"balances", Json::array()}}));
        const auto history = make<CustomerPaymentHistory>();
        QVERIFY(testing::run(history->reload()).value);
        QCOMPARE(history->list().error(), std::optional<QString>(CustomerPaymentHistory::failedText));
        QCOMPARE(history->errorStatus(), std::optional<int>(500));
        QVERIFY(testing::run(history->reload()).value);
        QCOMPARE(history->list().error(), std::optional<QString>(CustomerPaymentHistory::failedText));
        QVERIFY(!history->errorStatus());
        // Both scripted failures are used up, so this load gets the demo's real payments.
        QVERIFY(testing::run(history->reload()).value);
        QVERIFY(!history->list().error() && !history->errorStatus());
        QVERIFY(!history->payments().isEmpty());
    }

    // Without a session nothing is sent: the orders end with no error and nothing loading, the
    // payments with the error and no status.
    void withoutASessionNothingIsSent() {
        // Built without make(), so no session is bound to them, although auth itself is signed in.
        const auto orders = std::make_unique<CustomerOrderHistory>();
        const auto payments = std::make_unique<CustomerPaymentHistory>();
        QVERIFY(testing::run(orders->reload()).value);
        QVERIFY(testing::run(orders->loadMore()).value);
        QVERIFY(testing::run(payments->reload()).value);
        QVERIFY(!orders->list().error() && !orders->list().isLoading() && !orders->list().isLoadingMore());
        QVERIFY(orders->orders().isEmpty());
        QCOMPARE(payments->list().error(), std::optional<QString>(CustomerPaymentHistory::failedText));
        QVERIFY(!payments->errorStatus());
        QCOMPARE(asked("/customer/orders"), 0);
        QCOMPARE(asked("/customer/payments"), 0);
    }

    // ---- the demo's books ----

    // The demo customer's orders come at three shops over three pages, each once; the payments over
    // four pages, the two sent without "id" kept as sent. Per shop, the payments (each id once, the
    // one repeated without id once) sum to the balance paid, and the orders not cancelled and not
    // overpaid owe the balance due.
    void theDemoCustomersHistoryAgreesWithTheBalances() {
        const auto orders = make<CustomerOrderHistory>();
        QVERIFY(testing::run(orders->reload()).value);
        while (orders->list().hasMore())
            QVERIFY(testing::run(orders->loadMore()).value);
        QCOMPARE(orders->currentPage(), 3);
        QSet<QString> shops;
        QSet<QString> ids;
        for (const CustomerOrder &order : orders->orders()) {
            shops.insert(order.shopName.value_or(QString()));
            ids.insert(order.id.identity());
        }
        // Equal sizes mean that no identity occurs twice across the merged pages.
        QCOMPARE(ids.size(), orders->orders().size());
        QCOMPARE(shops.size(), 3);
        QVERIFY(shops.contains(QStringLiteral("Xarunta Tolmada Hodan")));

        const auto payments = make<CustomerPaymentHistory>();
        QVERIFY(testing::run(payments->reload()).value);
        while (payments->list().hasMore())
            QVERIFY(testing::run(payments->loadMore()).value);
        QCOMPARE(payments->currentPage(), 4);
        // Sums are kept in whole cents per shop name, so they can be compared exactly with the
        // balances.
        QHash<QString, qint64> paid;
        QSet<QString> seenKeyless;
        for (const CustomerPayment &entry : payments->payments()) {
            if (entry.id.isNull()) {
                // Without an id, the date and the amount together serve to recognise a payment
                // that was sent again.
                const QString key = entry.date.value_or(QString()) + entry.amount.text();
                if (seenKeyless.contains(key))
                    continue; // the one sent again on the next page
                seenKeyless.insert(key);
            }
            paid[entry.shopName.value_or(QString())] += entry.amount.cents();
        }
        // Two different keyless payments remain once the repeat is left out.
        QCOMPARE(seenKeyless.size(), 2);
        QHash<QString, qint64> due;
        // An overpaid order has a negative due and must not lower what the others owe: 500 and
        // -200 cents at one shop make a due of 500, not 300.
        for (const CustomerOrder &order : orders->orders())
            if (order.status != QStringLiteral("La Joojiyay") && order.due && order.due->cents() > 0)
                due[order.shopName.value_or(QString())] += order.due->cents();
        QCOMPARE(payments->balances().size(), 3);
        for (const ShopBalance &balance : payments->balances()) {
            const QString shop = balance.shopName.value_or(QString());
            // value() gives 0 for a shop without an entry, so a shop where nothing is owed must
            // also report a due of 0.
            QCOMPARE(balance.paid.cents(), paid.value(shop));
            QCOMPARE(balance.due.cents(), due.value(shop));
        }
    }

    // A payment the demo workshop's owner takes on the customer's order is the customer's too: it is
    // listed, the shop's balance moves by it, and the order owes that much less.
    void aPaymentTakenByTheWorkshopIsTheCustomers() {
        const auto before = make<CustomerPaymentHistory>();
        QVERIFY(testing::run(before->reload()).value);
        // Returns a copy, so the figures noted before the payment stay as they were. Page 1 is
        // enough to find the shop, since the balances come with each answer.
        const auto hodan = [](const CustomerPaymentHistory &history) {
            for (const ShopBalance &balance : history.balances())
                if (balance.shopName == QStringLiteral("Xarunta Tolmada Hodan"))
                    return balance;
            return ShopBalance();
        };
        const ShopBalance was = hodan(*before);
        // More than the 500 cents about to be paid, so the due can drop by the full amount.
        QVERIFY(was.due.cents() > 500);
        const int listed = static_cast<int>(before->payments().size());

        // The order still owing: the demo workshop's order of its customer 202 with something due.
        const auto orders = make<CustomerOrderHistory>();
        QVERIFY(testing::run(orders->reload()).value);
        while (orders->list().hasMore())
            QVERIFY(testing::run(orders->loadMore()).value);
        QString owing;
        // There is no break, so the last matching order is used. It must owe more than 500 cents,
        // so that the payment leaves something due.
        for (const CustomerOrder &order : orders->orders())
            if (order.shopName == QStringLiteral("Xarunta Tolmada Hodan") && order.due &&
                order.due->cents() > 500)
                owing = order.id.key();
        QVERIFY(!owing.isEmpty());

        // The owner takes 5.00 on it through the workshop's own order path.
        demo->state().sessions.insert(QStringLiteral("owner-token"), fake::SeededService::ownerPhone());
        // The amount is sent in whole units: 5 here is the 500 cents checked further down.
        const auto taken = testing::run(ApiClient::authPost(
            QStringLiteral("/orders/%1/payments").arg(owing), QStringLiteral("owner-token"),
            Json{{"amount", 5}, {"financial_account_id", 1}}, QStringLiteral("customer-history-payment")));
        QVERIFY(taken.value);

        const auto after = make<CustomerPaymentHistory>();
        QVERIFY(testing::run(after->reload()).value);
        // The newest payment, first on page 1.
        const CustomerPayment &newest = after->payments().constFirst();
        QCOMPARE(newest.shopName, std::optional<QString>(QStringLiteral("Xarunta Tolmada Hodan")));
        QCOMPARE(newest.amount.cents(), 500);
        // The first ten characters are the date part, year, month and day, without the time.
        QCOMPARE(newest.date->left(10), QDate::currentDate().toString(Qt::ISODate));
        // Page 1 was already full, so its length stays the same: the new payment comes in at the
        // top and the oldest one moves to the next page.
        QCOMPARE(after->payments().size(), listed);
        QCOMPARE(hodan(*after).paid.cents(), was.paid.cents() + 500);
        QCOMPARE(hodan(*after).due.cents(), was.due.cents() - 500);
    }

    // The customer paths are the customer's: a workshop account is refused.
    void aWorkshopAccountIsRefused() {
        demo->state().sessions.insert(QStringLiteral("owner-token"), fake::SeededService::ownerPhone());
        const auto orders = testing::run(
            ApiClient::authGet(QStringLiteral("/customer/orders"), QStringLiteral("owner-token")));
        // The token itself is valid, so the answer is 403 for the wrong kind of account. The call
        // goes straight to the client because a holder would show just its error text.
        QCOMPARE(orders.errorAs<AuthException>()->statusCode, std::optional<int>(403));
        const auto payments = testing::run(
            ApiClient::authGet(QStringLiteral("/customer/payments"), QStringLiteral("owner-token")));
        QCOMPARE(payments.errorAs<AuthException>()->statusCode, std::optional<int>(403));
    }
};

QUORVANE_TEST(TestCustomerHistory)
#include "test_customer_history.moc"
