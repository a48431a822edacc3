// The order state holder over real HTTP: the list's generations, filters and paging, the changes of
// the order page and how they keep the list in step, the reads that keep nothing, and the emptying
// on a change of account.
#include "test_main.h"
#include "data/account/auth_provider.h"
#include "data/orders/order_provider.h"
#include "seeded_service.h"
#include "session_fixture.h"

#include <QSignalSpy>

using fake::Json;
using fake::Response;

namespace {

Json providerOrderJson(qint64 id, const char *status = "Gacanta lagu hayaa") {
    return Json{{"id", id}, {"order_number", 1000 + id}, {"status", status}, {"total_price", 20}};
}

Response orderPage(std::initializer_list<qint64> ids, const Json &page, const Json &last) {
    Json data = Json::array();
    for (qint64 id : ids)
        data.push_back(providerOrderJson(id));
    return Response::json(200, Json{{"data", data}, {"current_page", page}, {"last_page", last}});
}

QList<qint64> orderIdsOf(const OrderProvider &provider) {
    QList<qint64> ids;
    for (const OrderGroup &order : provider.orders())
        ids.append(order.id);
    return ids;
}

} // namespace

class TestOrderProvider : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    fake::FakeService &service() { return fixture->service; }

    // A provider holding page 1 of 2 ({1, 2}), searched for "Cali" in branch 11 with no status.
    void loadFirst(OrderProvider &provider) {
        service().once("GET", "/orders", orderPage({1, 2}, 1, 2));
        QVERIFY(testing::run(provider.fetchOrders(11, true, "Cali", std::nullopt)).value);
        QCOMPARE(orderIdsOf(provider), (QList<qint64>{1, 2}));
    }

private slots:
    void init() { fixture = std::make_unique<testing::SessionFixture>(); }
    void cleanup() { fixture.reset(); }

    // The filters are taken by a first-page load and reused by the next pages, whatever the caller
    // passes then; after the last page nothing more is asked for.
    void nextPagesKeepTheFiltersOfTheFirst() {
        testing::SessionBound<OrderProvider> provider;
        loadFirst(provider);
        QVERIFY(provider.hasMore());
        QCOMPARE(provider.page(), 2);
        service().once("GET", "/orders", orderPage({3}, 2, 2));
        QVERIFY(testing::run(provider.fetchOrders(12, false, "other", QString("Dhamaaday"))).value);
        QCOMPARE(service().last().rawQuery, QByteArray("page=2&search_query=Cali&branch_id=11"));
        QCOMPARE(orderIdsOf(provider), (QList<qint64>{1, 2, 3}));
        QVERIFY(!provider.hasMore());
        const int sent = service().count("/orders");
        QVERIFY(testing::run(provider.fetchOrders(11, false, "Cali", std::nullopt)).value);
        QCOMPARE(service().count("/orders"), sent);
    }

    // A next page asked for while the first page loads does nothing.
    void aNextPageWaitsForTheFirst() {
        testing::SessionBound<OrderProvider> provider;
        service().once("GET", "/orders", orderPage({1, 2}, 1, 3).withDelay(200));
        QCoro::Task<> first = provider.fetchOrders(std::nullopt, true, {}, std::nullopt);
        QVERIFY(provider.isLoading());
        QVERIFY(testing::run(provider.fetchOrders(std::nullopt, false, {}, std::nullopt)).value);
        QVERIFY(testing::run(std::move(first)).value);
        QCOMPARE(service().count("/orders"), 1);
        QCOMPARE(service().last().rawQuery, QByteArray("page=1"));
        QVERIFY(!provider.isLoading());
        QVERIFY(!provider.isLoadingMore());
    }

    // Two searches in quick succession: the first, answering last, is dropped whole, and its request
    // is abandoned on the wire.
    void aNewerLoadDropsTheOlder() {
        testing::SessionBound<OrderProvider> provider;
        service().once("GET", "/orders", orderPage({1, 2}, 1, 1).withDelay(400));
        service().once("GET", "/orders", orderPage({7}, 1, 1));
        QCoro::Task<> older = provider.fetchOrders(std::nullopt, true, "Ca", std::nullopt);
        QVERIFY(service().waitForRequests(1));
        const quint64 generation = provider.generation();
        QVERIFY(testing::run(provider.fetchOrders(std::nullopt, true, "Cali", std::nullopt)).value);
        QVERIFY(provider.generation() > generation);
        QVERIFY(service().waitForClientClose(service().requests()[0].index));
        QVERIFY(testing::run(std::move(older)).value);
        QCOMPARE(orderIdsOf(provider), QList<qint64>{7});
        QCOMPARE(provider.search(), QString("Cali"));
        QVERIFY(!provider.isLoading());
        QVERIFY(!provider.errorMessage());
    }

    // A failed load keeps the rows it had and sets the error text; a paging value given as text is a
    // failure of the load.
    void failuresKeepTheRows_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error"); // empty: any text
        QTest::newRow("refused") << 500 << QByteArray(R"({"message": "Khalad server"})") << "Khalad server";
        QTest::newRow("current page as text")
            << 200 << QByteArray(R"({"data": [], "current_page": "2", "last_page": 2})") << "";
        QTest::newRow("last page missing") << 200 << QByteArray(R"({"data": [], "current_page": 2})") << "";
        QTest::newRow("data not a list") << 200 << QByteArray(R"({"data": {}, "current_page": 2})") << "";
    }
    void failuresKeepTheRows() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        testing::SessionBound<OrderProvider> provider;
        loadFirst(provider);
        service().once("GET", "/orders", Response::text(status, body, "application/json"));
        QVERIFY(testing::run(provider.fetchOrders(11, false, {}, std::nullopt)).value);
        QCOMPARE(orderIdsOf(provider), (QList<qint64>{1, 2}));
        QVERIFY(provider.errorMessage());
        QVERIFY(!provider.errorMessage()->isEmpty());
        if (!error.isEmpty())
            QCOMPARE(*provider.errorMessage(), error);
        QVERIFY(!provider.isLoadingMore());
        // A first-page load clears it.
        service().once("GET", "/orders", orderPage({4}, 1, 1));
        QVERIFY(testing::run(provider.fetchOrders(11, true, {}, std::nullopt)).value);
        QVERIFY(!provider.errorMessage());
        QCOMPARE(orderIdsOf(provider), QList<qint64>{4});
    }

    // A status or payment reply carrying the order replaces the first row with its id; one without a
    // readable order is still a success, and the order is read again.
    void changesKeepTheListInStep_data() {
        QTest::addColumn<bool>("payment");
        QTest::addColumn<int>("reply"); // 0: a map without the order, 1: with it, 2: no map at all
        QTest::newRow("status with order") << false << 1;
        QTest::newRow("status without order") << false << 0;
        QTest::newRow("status answered with a list") << false << 2;
        QTest::newRow("payment with order") << true << 1;
        QTest::newRow("payment without order") << true << 0;
        QTest::newRow("payment answered with a text") << true << 2;
    }
    void changesKeepTheListInStep() {
        QFETCH(bool, payment);
        QFETCH(int, reply);
        testing::SessionBound<OrderProvider> provider;
        loadFirst(provider);
        const Json changed = providerOrderJson(2, "Dhamaaday");
        const Json body = reply == 1   ? Json{{"message", "ok"}, {"order", changed}}
                          : reply == 0 ? Json{{"message", "ok"}}
                          : payment    ? Json("ok")
                                       : Json::array();
        service().once(payment ? "POST" : "PATCH", payment ? "/orders/2/payments" : "/orders/2/update-status",
                       Response::json(200, body));
        service().once("GET", "/orders/2", Response::json(200, changed));
        QSignalSpy notified(&provider, &OrderProvider::changed);
        const auto outcome = payment ? testing::run(provider.addPaymentToOrder(2, "5.00", 1))
                                     : testing::run(provider.updateOrderStatus(2, "Dhamaaday"));
        QVERIFY(outcome.value && outcome.value->isSaved());
        QCOMPARE(provider.orders().at(1).status, QString("Dhamaaday"));
        QVERIFY(notified.count() >= 1);
        QCOMPARE(service().count("/orders/2"), reply == 1 ? 0 : 1);
    }

    // A refused change reaches the caller and changes nothing.
    void aRefusedChangeReachesTheCaller() {
        testing::SessionBound<OrderProvider> provider;
        loadFirst(provider);
        service().once("POST", "/orders/1/cancel", Response::json(403, Json{{"message", "Lama ogola"}}));
        const WriteOutcome cancelled = *testing::run(provider.cancelOrder(1)).value;
        QCOMPARE(cancelled.kind, WriteOutcome::Kind::failed);
        QCOMPARE(cancelled.text, QString("Lama ogola"));
        service().once("PATCH", "/orders/1/update-status", Response::json(422, Json{{"message", "Khalad"}}));
        const WriteOutcome changed = *testing::run(provider.updateOrderStatus(1, "Dhamaaday")).value;
        QVERIFY(!changed.isSaved() && changed.kind != WriteOutcome::Kind::unknown);
        QVERIFY2(changed.text.contains("Khalad"), qPrintable(changed.text));
        QCOMPARE(orderIdsOf(provider), (QList<qint64>{1, 2}));
        QCOMPARE(provider.orders().at(0).status, QString("Gacanta lagu hayaa"));
    }

    void cancellingRemovesTheOrder() {
        testing::SessionBound<OrderProvider> provider;
        loadFirst(provider);
        service().once("POST", "/orders/1/cancel", Response::json(200, Json{{"message", "ok"}}));
        QVERIFY(testing::run(provider.cancelOrder(1)).value->isSaved());
        QCOMPARE(orderIdsOf(provider), QList<qint64>{2});
    }

    // An order that is not held is read and given back without telling anyone; a failed read is none.
    void refreshingAnOrderNotHeld() {
        testing::SessionBound<OrderProvider> provider;
        loadFirst(provider);
        service().once("GET", "/orders/9", Response::json(200, providerOrderJson(9)));
        QSignalSpy notified(&provider, &OrderProvider::changed);
        const auto read = testing::run(provider.refreshOrder(9));
        QVERIFY(read.value && *read.value);
        QCOMPARE((*read.value)->id, 9);
        QCOMPARE(notified.count(), 0);
        service().once("GET", "/orders/9", Response::json(404, Json{{"message", "none"}}));
        const auto missing = testing::run(provider.refreshOrder(9));
        QVERIFY(missing.value && !*missing.value);
    }

    // Only the newest read or accepted change of an order lands in the list: the slow answer of an
    // earlier read is handed to its caller but leaves the row alone.
    void aLateReadOfAnOrderLeavesTheListAlone() {
        testing::SessionBound<OrderProvider> provider;
        loadFirst(provider);
        service().once("GET", "/orders/1",
                       Response::json(200, providerOrderJson(1, "Gacanta lagu hayaa")).withDelay(300));
        service().once("GET", "/orders/1", Response::json(200, providerOrderJson(1, "Dhamaaday")));
        QCoro::Task<std::optional<OrderGroup>> slow = provider.refreshOrder(1);
        // The slow read takes the first answer: the newer read goes out once it has arrived.
        QTRY_COMPARE(service().count(QStringLiteral("/orders/1")), 1);
        QVERIFY(testing::run(provider.refreshOrder(1)).value);
        QCOMPARE(provider.orders().first().status, QString("Dhamaaday"));
        const auto late = testing::run(std::move(slow));
        QVERIFY(late.value && *late.value);
        QCOMPARE((*late.value)->status, QString("Gacanta lagu hayaa"));
        QCOMPARE(provider.orders().first().status, QString("Dhamaaday"));

        // A change the service accepted is newer than a read started before it.
        service().once("GET", "/orders/1",
                       Response::json(200, providerOrderJson(1, "Gacanta lagu hayaa")).withDelay(300));
        service().once("PATCH", "/orders/1/update-status",
                       Response::json(200, Json{{"order", providerOrderJson(1, "La Keenay")}}));
        QCoro::Task<std::optional<OrderGroup>> before = provider.refreshOrder(1);
        QVERIFY(testing::run(provider.updateOrderStatus(1, "La Keenay")).value->isSaved());
        QVERIFY(testing::run(std::move(before)).value);
        QCOMPARE(provider.orders().first().status, QString("La Keenay"));
    }

    // A customer's orders: none is a list, a failure is no list at all (never "no orders").
    void searchingACustomersOrders() {
        testing::SessionBound<OrderProvider> provider;
        service().once("GET", "/orders", Response::json(200, Json{{"data", nullptr}}));
        const auto none = testing::run(provider.searchOrders(201));
        QVERIFY(none.value && *none.value && (*none.value)->isEmpty());
        service().once("GET", "/orders", Response::json(500, Json{{"message", "down"}}));
        const auto failed = testing::run(provider.searchOrders(201));
        QVERIFY(failed.value && !*failed.value);
    }

    // Whoever signs in next never sees the previous account's orders, nor an answer meant for it.
    void aChangeOfAccountEmptiesTheList() {
        fake::SeededService demo(service());
        AuthProvider auth;
        testing::SessionBound<OrderProvider> provider;
        provider.bindSession(&auth);
        QVERIFY(testing::run(auth.login(fake::SeededService::ownerPhone(), fake::SeededService::demoPassword))
                    .value);
        QVERIFY(testing::run(provider.fetchOrders(std::nullopt, true, {}, std::nullopt)).value);
        QVERIFY(provider.orders().size() > 5);
        QVERIFY(provider.hasMore());

        QCoro::Task<> late = provider.fetchOrders(11, true, "Cali", std::nullopt);
        QVERIFY(testing::run(auth.logout()).value);
        QVERIFY(provider.orders().isEmpty());
        QVERIFY(!provider.isLoading());
        QVERIFY(provider.search().isEmpty());
        QVERIFY(!provider.branchId());
        QVERIFY(testing::run(std::move(late)).value);
        QVERIFY(provider.orders().isEmpty());
    }

    // The demo service pages through both branches' orders, each once.
    void theDemoOrdersPageThrough() {
        fake::SeededService demo(service());
        AuthProvider auth;
        QVERIFY(testing::run(auth.login(fake::SeededService::ownerPhone(), fake::SeededService::demoPassword))
                    .value);
        testing::SessionBound<OrderProvider> provider;
        provider.bindSession(&auth);
        QVERIFY(testing::run(provider.fetchOrders(12, true, {}, std::nullopt)).value);
        int guard = 0;
        while (provider.hasMore() && ++guard < 20)
            QVERIFY(testing::run(provider.fetchOrders(12, false, {}, std::nullopt)).value);
        QCOMPARE(provider.orders().size(), 40);
        for (const OrderGroup &order : provider.orders())
            QCOMPARE(order.branchId, 12);
    }
};

QUORVANE_TEST(TestOrderProvider)
#include "test_order_provider.moc"
