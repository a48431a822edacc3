// The marketplace holder over real HTTP against the seeded demo (answers scripted where a test needs
// them late or odd): the market load and the gender change under their own generations, paging with
// de-duplication by the id as sent, the cart, the favourites in a preference store that can refuse a
// write and across a restart of the holder, and the emptying at a change of account.
#include "data/account/auth_provider.h"
#include "data/marketplace/marketplace_provider.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "strict_json.h"
#include "test_main.h"

#include <QSemaphore>
#include <QSet>
#include <QSignalSpy>
#include <QThread>

#include <atomic>
#include <mutex>
#include <vector>

using fake::Json;
using fake::Response;
using testing::entryAt;
using testing::jsonOf;

namespace {

// Preferences whose next writes succeed or are refused as planned (then every write succeeds), that
// note the thread of every write and can hold the writes until released.
class PlannedWriteStore : public MemoryPreferenceStore {
public:
    QList<bool> plan;
    std::atomic<int> writes = 0;
    bool setValue(const QString &key, const QVariant &value) override {
        {
            const std::lock_guard lock(noteMutex);
            threads.insert(QThread::currentThread());
        }
        ++writes;
        if (held) {
            gate.acquire();
            gate.release();
        }
        if (!plan.isEmpty() && !plan.takeFirst())
            return false;
        return MemoryPreferenceStore::setValue(key, value);
    }
    void hold() { held = true; }
    void release() { gate.release(); }
    QSet<QThread *> writingThreads() {
        const std::lock_guard lock(noteMutex);
        return threads;
    }

private:
    std::atomic<bool> held = false;
    QSemaphore gate;
    std::mutex noteMutex;
    QSet<QThread *> threads;
};

const QString marketFavoritesKey = QStringLiteral("market_favorites_global_customer_3");

Json marketRow(Json id, const char *title = "Khamiis") {
    Json row{{"title", title}, {"price", "10"}};
    if (!id.is_null())
        row["id"] = id;
    return row;
}

Json marketPageOf(Json rows, bool more) {
    Json page{{"data", rows}, {"total", 40}};
    page["next_page_url"] = more ? Json("http://x/api/market/items?page=9") : Json();
    return page;
}

QStringList marketIdentities(const QList<MarketItem> &items) {
    QStringList ids;
    for (const MarketItem &item : items)
        ids << item.id.identity();
    return ids;
}

QStringList favoriteKeys(const MarketplaceProvider &market) {
    QStringList keys;
    for (const MarketItem &item : market.favorites())
        keys << item.id.identity();
    return keys;
}

MarketItem marketItem(Json id, Json price = Json("10")) {
    Json map{{"id", id}, {"title", "Khamiis"}};
    if (!price.is_null())
        map["price"] = price;
    return MarketItem::fromJson(map);
}

// The JSON list stored under the customer's key, as ids.
QStringList storedFavorites(const PreferenceStore &store) {
    QStringList ids;
    const std::optional<QString> text = store.text(marketFavoritesKey);
    if (!text)
        return {QStringLiteral("<none>")};
    const Json list = jsonOf(text->toUtf8());
    if (!list.is_array())
        return {QStringLiteral("<invalid>")};
    for (const Json &item : list)
        ids << MarketId::fromJson(entryAt(item, "id")).identity();
    return ids;
}

} // namespace

class TestMarketplaceProvider : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    std::unique_ptr<fake::SeededService> demo;
    std::unique_ptr<AuthProvider> auth;
    std::shared_ptr<PlannedWriteStore> store;
    fake::FakeService &service() { return fixture->service; }

    void signIn(const QString &phone) {
        QVERIFY(testing::run(auth->login(phone, fake::SeededService::demoPassword)).value);
        QVERIFY(auth->token());
    }
    std::unique_ptr<MarketplaceProvider> makeMarket() {
        auto market = std::make_unique<MarketplaceProvider>();
        market->bindSession(auth.get());
        return market;
    }
    int itemRequests() { return service().count(QStringLiteral("/market/items")); }

private slots:
    void init() {
        fixture = std::make_unique<testing::SessionFixture>();
        store = std::make_shared<PlannedWriteStore>();
        PlatformRegistry::registerFacility<PreferenceStore>(store);
        demo = std::make_unique<fake::SeededService>(service());
        auth = std::make_unique<AuthProvider>();
        signIn(fake::SeededService::customerPhone());
    }
    void cleanup() {
        auth.reset();
        demo.reset();
        fixture.reset();
        store.reset();
    }

    // The first load reads categories, items and tailors together; the items are then paged to the
    // end, each item once although page 2 repeats the last of page 1, and nothing more is asked.
    void theMarketLoadsTogetherAndPagesToTheEnd() {
        const auto market = makeMarket();
        QSignalSpy changed(market.get(), &MarketplaceProvider::changed);
        const int before = static_cast<int>(service().requests().size());
        QCoro::Task<> load = market->fetchMarketplaceData();
        QVERIFY(market->isLoading());
        QVERIFY(service().waitForRequests(before + 3));
        QVERIFY(testing::run(std::move(load)).value);
        QVERIFY(!market->isLoading());
        QVERIFY(!market->error());
        QCOMPARE(market->categories().size(), 6);
        QCOMPARE(market->items().size(), 15);
        QCOMPARE(market->topTailors().size(), 10);
        QCOMPARE(market->totalTailors(), 25);
        QVERIFY(market->hasMoreItems() && market->hasMoreTailors());
        QVERIFY(changed.count() >= 2);
        QCOMPARE(service().last().header("Authorization"), "Bearer " + auth->token()->toUtf8());

        while (market->hasMoreItems())
            QVERIFY(testing::run(market->loadMoreItems()).value);
        QCOMPARE(market->itemsPage(), 5);
        const QStringList ids = marketIdentities(market->items());
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
        QCOMPARE(ids.size(), 71); // seventy of other workshops and the demo workshop's listed one
        const int asked = itemRequests();
        QVERIFY(testing::run(market->loadMoreItems()).value);
        QCOMPARE(itemRequests(), asked);

        while (market->hasMoreTailors())
            QVERIFY(testing::run(market->loadMoreTailors()).value);
        QCOMPARE(market->topTailors().size(), 25);
        QCOMPARE(market->totalTailors(), 25);
    }

    // A gender change while the market load waits: the market load applies categories and items, the
    // gender change's answer fills the tailors, and the market's own tailors answer is dropped.
    void aGenderChangeWhileTheMarketLoadsKeepsTheTailorsOfTheChange() {
        const auto market = makeMarket();
        const auto gate = std::make_shared<fake::AnswerGate>();
        Json late = marketPageOf(Json::array({Json{{"id", 900}, {"business_name", "Late"}}}), true);
        late["total"] = 99;
        service().once("GET", "/market/top-tailors", Response::json(200, late).heldBy(gate));
        service().once("GET", "/market/items",
                       Response::json(200, marketPageOf(Json::array({marketRow(1)}), true)).heldBy(gate));
        const int before = static_cast<int>(service().requests().size());
        QCoro::Task<> load = market->fetchMarketplaceData();
        QVERIFY(service().waitForRequests(before + 3));
        QVERIFY(testing::run(market->fetchTailorsWithFilter("women")).value);
        QCOMPARE(market->selectedGender(), QStringLiteral("women"));
        QCOMPARE(service().last().rawQuery, QByteArray("page=1&gender=women"));
        const int women = market->totalTailors();
        QVERIFY(women > 0 && women < 25);
        QVERIFY(market->isLoading()); // the market load still waits for its items
        gate->release();
        QVERIFY(testing::run(std::move(load)).value);
        QVERIFY(!market->isLoading());
        QVERIFY(!market->error());
        QCOMPARE(market->categories().size(), 6);
        QCOMPARE(marketIdentities(market->items()), QStringList{"n:1"});
        QCOMPARE(market->totalTailors(), women);
        for (const TopTailor &tailor : market->topTailors())
            QVERIFY(tailor.id != MarketId::number(900));
    }

    // A failure of any of the three reads leaves one text and every list as it was.
    void aFailedMarketLoadKeepsTheLists() {
        const auto market = makeMarket();
        QVERIFY(testing::run(market->fetchMarketplaceData()).value);
        service().once("GET", "/market/categories", Response::json(500, Json{{"message", "Server"}}));
        QVERIFY(testing::run(market->fetchMarketplaceData()).value);
        QCOMPARE(market->error(), std::optional<QString>(MarketplaceProvider::marketFailedText));
        QCOMPARE(market->items().size(), 15);
        QCOMPARE(market->categories().size(), 6);
        QVERIFY(!market->isLoading());

        // A "total" that is no number fails the load that reads it.
        Json tailors = marketPageOf(Json::array(), false);
        tailors["total"] = "many";
        service().once("GET", "/market/top-tailors", Response::json(200, tailors));
        QVERIFY(testing::run(market->fetchTailorsWithFilter("men")).value);
        QCOMPARE(market->error(), std::optional<QString>(MarketplaceProvider::tailorsFailedText));
        QCOMPARE(market->topTailors().size(), 10);
    }

    // No next page during the first load, while a page loads, or after a page without
    // "next_page_url".
    void loadMoreSendsNothingWhileLoadingOrAtTheEnd() {
        const auto market = makeMarket();
        const auto first = std::make_shared<fake::AnswerGate>();
        service().once("GET", "/market/items",
                       Response::json(200, marketPageOf(Json::array({marketRow(1)}), true)).heldBy(first));
        const int before = static_cast<int>(service().requests().size());
        QCoro::Task<> load = market->fetchMarketplaceData();
        QVERIFY(service().waitForRequests(before + 3));
        QVERIFY(testing::run(market->loadMoreItems()).value);
        QCOMPARE(itemRequests(), 1);
        first->release();
        QVERIFY(testing::run(std::move(load)).value);

        const auto second = std::make_shared<fake::AnswerGate>();
        service().once("GET", "/market/items",
                       Response::json(200, marketPageOf(Json::array({marketRow(2)}), false)).heldBy(second));
        const int asked = static_cast<int>(service().requests().size());
        QCoro::Task<> more = market->loadMoreItems();
        QVERIFY(market->isLoadingMoreItems());
        QVERIFY(testing::run(market->loadMoreItems()).value);
        QVERIFY(service().waitForRequests(asked + 1));
        QCOMPARE(itemRequests(), 2);
        QCOMPARE(service().last().rawQuery, QByteArray("page=2"));
        second->release();
        QVERIFY(testing::run(std::move(more)).value);
        QCOMPARE(marketIdentities(market->items()), (QStringList{"n:1", "n:2"}));
        QVERIFY(!market->hasMoreItems());
        QVERIFY(testing::run(market->loadMoreItems()).value);
        QCOMPARE(itemRequests(), 2);
    }

    // Rows repeated on the next page or within it are appended once; 5 and "5" are two rows, and every
    // row without an id counts as one.
    void pagesAppendEachIdOnceAsSent() {
        const auto market = makeMarket();
        service().once("GET", "/market/items",
                       Response::json(200, marketPageOf(Json::array({marketRow(1), marketRow(5),
                                                                     marketRow(Json()), marketRow(Json())}),
                                                        true)));
        QVERIFY(testing::run(market->fetchMarketplaceData()).value);
        QCOMPARE(marketIdentities(market->items()), (QStringList{"n:1", "n:5", "none"}));
        service().once(
            "GET", "/market/items",
            Response::json(200, marketPageOf(Json::array({marketRow(5), marketRow("5"), marketRow(7),
                                                          marketRow(7), marketRow(Json()), marketRow("1")}),
                                             true)));
        QVERIFY(testing::run(market->loadMoreItems()).value);
        QCOMPARE(marketIdentities(market->items()), (QStringList{"n:1", "n:5", "none", "t:5", "n:7", "t:1"}));
    }

    // The holder destroyed while one of its lists loads: the load ends without touching it, and
    // nothing more is asked.
    void aHolderGoneWhileAListLoadsIsLeftAlone_data() {
        QTest::addColumn<QString>("load");
        QTest::newRow("gender change") << "gender";
        QTest::newRow("next items") << "items";
        QTest::newRow("next tailors") << "tailors";
    }
    void aHolderGoneWhileAListLoadsIsLeftAlone() {
        QFETCH(QString, load);
        auto market = makeMarket();
        QVERIFY(testing::run(market->fetchMarketplaceData()).value);
        const auto gate = std::make_shared<fake::AnswerGate>();
        const Response page =
            Response::json(200, marketPageOf(Json::array({marketRow(1)}), true)).heldBy(gate);
        if (load == u"items")
            service().once("GET", "/market/items", page);
        else
            service().once("GET", "/market/top-tailors", page);
        const int before = static_cast<int>(service().requests().size());
        QCoro::Task<> loading = load == u"gender"  ? market->fetchTailorsWithFilter("men")
                                : load == u"items" ? market->loadMoreItems()
                                                   : market->loadMoreTailors();
        QVERIFY(service().waitForRequests(before + 1));
        market.reset();
        gate->release();
        QVERIFY(testing::run(std::move(loading)).value);
        QCOMPARE(static_cast<int>(service().requests().size()), before + 1);
    }

    // A failed page keeps its number: the next call asks for the same page.
    void aFailedPageIsAskedAgain() {
        const auto market = makeMarket();
        QVERIFY(testing::run(market->fetchMarketplaceData()).value);
        service().once("GET", "/market/items", Response::json(500, Json{{"message", "Server"}}));
        QVERIFY(testing::run(market->loadMoreItems()).value);
        QCOMPARE(market->error(), std::optional<QString>(MarketplaceProvider::marketFailedText));
        QCOMPARE(market->itemsPage(), 1);
        QVERIFY(market->hasMoreItems());
        QCOMPARE(market->items().size(), 15);
        QVERIFY(testing::run(market->loadMoreItems()).value);
        QCOMPARE(service().last().rawQuery, QByteArray("page=2"));
        QVERIFY(!market->error());
        QCOMPARE(market->itemsPage(), 2);
        QCOMPARE(market->items().size(), 30);
    }

    void theCartCountsLinesByIdAsSent() {
        const auto market = makeMarket();
        QSignalSpy changed(market.get(), &MarketplaceProvider::changed);
        market->addToCart(marketItem(5, "12.5"));
        market->addToCart(marketItem(5, "12.5"));
        market->addToCart(marketItem("5", Json()));
        QCOMPARE(market->cart().size(), 2);
        QCOMPARE(market->cart().at(0).quantity, 2);
        QCOMPARE(market->cartCount(), 3);
        QCOMPARE(market->cartTotal(), Money::fromCents(2500));
        QCOMPARE(changed.count(), 3);

        market->updateQuantity(MarketId::number(77), 4);
        QCOMPARE(changed.count(), 3);
        market->updateQuantity(MarketId::textId("5"), 4);
        QCOMPARE(market->cartCount(), 6);
        market->updateQuantity(MarketId::number(5), 0);
        QCOMPARE(market->cart().size(), 1);
        QCOMPARE(market->cart().at(0).item.id, MarketId::textId("5"));
        QCOMPARE(changed.count(), 5);
    }

    // An unreadable stored text is no favourites and no error; the next toggle stores a valid list.
    void anUnreadableStoredListCountsAsNone() {
        store->setValue(marketFavoritesKey, QStringLiteral("[{\"id\": 4,"));
        const auto market = makeMarket();
        QVERIFY(testing::run(market->loadFavorites()).value);
        QVERIFY(market->favorites().isEmpty());
        QVERIFY(testing::run(market->toggleFavorite(marketItem(9))).value);
        QCOMPARE(storedFavorites(*store), QStringList{"n:9"});
    }

    // Two quick toggles whose first write is refused: the second toggle's state stays and is stored;
    // the first toggle fails without undoing the second.
    void aRefusedWriteDoesNotUndoALaterToggle() {
        const auto market = makeMarket();
        QVERIFY(testing::run(market->loadFavorites()).value);
        store->plan = {false, true};
        QSignalSpy changed(market.get(), &MarketplaceProvider::changed);
        std::optional<int> writesWhenChanged;
        connect(market.get(), &MarketplaceProvider::changed, this, [&] {
            if (!writesWhenChanged)
                writesWhenChanged = store->writes.load();
        });
        QCoro::Task<> first = market->toggleFavorite(marketItem(1));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(writesWhenChanged, 0); // the heart changes before anything is stored
        QCoro::Task<> second = market->toggleFavorite(marketItem(2));
        const auto failed = testing::run(std::move(first));
        QVERIFY(failed.errorAs<FavoritesSaveError>());
        QCOMPARE(QString::fromUtf8(failed.errorAs<FavoritesSaveError>()->what()),
                 QStringLiteral("Local save failed"));
        QVERIFY(testing::run(std::move(second)).value);
        QCOMPARE(favoriteKeys(*market), (QStringList{"n:1", "n:2"}));
        QCOMPARE(storedFavorites(*store), (QStringList{"n:1", "n:2"}));
        QCOMPARE(store->writes, 2);

        // Refused with nothing changed since: the favourite comes back.
        store->plan = {false};
        const auto refused = testing::run(market->toggleFavorite(marketItem(1)));
        QVERIFY(refused.errorAs<FavoritesSaveError>());
        QCOMPARE(favoriteKeys(*market), (QStringList{"n:1", "n:2"}));
        QCOMPARE(storedFavorites(*store), (QStringList{"n:1", "n:2"}));
    }

    // The favourites are kept by the id's text, in the order they were added, for their account alone,
    // and a new holder on the same store shows them again; a write still queued when the holder ends
    // is made.
    void favouritesOutliveTheHolderInTheirOrder() {
        auto market = makeMarket();
        QVERIFY(testing::run(market->toggleFavorite(marketItem(7))).value);
        QVERIFY(market->isFavorite(MarketId::textId("7")));
        QVERIFY(testing::run(market->toggleFavorite(marketItem("7"))).value);
        QVERIFY(!market->isFavorite(MarketId::number(7)));
        for (const Json &id : {Json(3), Json("b"), Json(1), Json(7)})
            QVERIFY(testing::run(market->toggleFavorite(marketItem(id))).value);
        QVERIFY(testing::run(market->toggleFavorite(marketItem(1))).value);
        QCoro::Task<> queued = market->toggleFavorite(marketItem(8, "3.5"));
        market.reset(); // the program ends before the last write's turn
        QVERIFY(testing::run(std::move(queued)).value);
        QCOMPARE(storedFavorites(*store), (QStringList{"n:3", "t:b", "n:7", "n:8"}));

        const auto restarted = makeMarket();
        QVERIFY(restarted->favorites().isEmpty()); // not loaded yet
        QVERIFY(testing::run(restarted->loadFavorites()).value);
        QCOMPARE(favoriteKeys(*restarted), (QStringList{"n:3", "t:b", "n:7", "n:8"}));
        QCOMPARE(restarted->favorites().last().shownPrice(), QStringLiteral("3.5"));
        QVERIFY(restarted->isFavorite(MarketId::number(3)));

        // Another account sees none of them, and the customer's cart is gone.
        restarted->addToCart(marketItem(3));
        signIn(fake::SeededService::ownerPhone());
        QVERIFY(restarted->cart().isEmpty());
        QVERIFY(testing::run(restarted->loadFavorites()).value);
        QVERIFY(restarted->favorites().isEmpty());
        QVERIFY(!restarted->isFavorite(MarketId::number(3)));
    }

    // The store's writes run on a worker: while one is held the toggles go on changing the hearts, and
    // every toggle made meanwhile is stored by one more write with the last list. A holder that ends
    // while a write runs and another waits loses neither.
    void favouriteWritesAreCoalescedOffTheInterfaceThread() {
        auto market = makeMarket();
        QVERIFY(testing::run(market->loadFavorites()).value);
        store->hold();
        std::vector<QCoro::Task<>> toggles;
        toggles.push_back(market->toggleFavorite(marketItem(1)));
        QTRY_COMPARE(store->writes.load(), 1); // the first write waits on the worker
        for (const int id : {2, 3, 4, 2, 5})
            toggles.push_back(market->toggleFavorite(marketItem(id)));
        QCOMPARE(favoriteKeys(*market), (QStringList{"n:1", "n:3", "n:4", "n:5"}));
        QCOMPARE(store->writes.load(), 1);
        store->release();
        for (QCoro::Task<> &toggle : toggles)
            QVERIFY(testing::run(std::move(toggle)).value);
        QCOMPARE(store->writes.load(), 2);
        QCOMPARE(storedFavorites(*store), (QStringList{"n:1", "n:3", "n:4", "n:5"}));
        QVERIFY(!store->writingThreads().isEmpty());
        QVERIFY(!store->writingThreads().contains(QThread::currentThread()));

        QCoro::Task<> running = market->toggleFavorite(marketItem(6));
        QCoro::Task<> waiting = market->toggleFavorite(marketItem(1));
        market.reset(); // the program ends
        QCOMPARE(storedFavorites(*store), (QStringList{"n:3", "n:4", "n:5", "n:6"}));
        QVERIFY(testing::run(std::move(running)).value);
        QVERIFY(testing::run(std::move(waiting)).value);
        QCOMPARE(store->writes.load(), 4);
    }

    // A refused write shared by several toggles puts back the list the store held before the first of
    // them.
    void aRefusedSharedWriteRestoresTheStoredList() {
        const auto market = makeMarket();
        QVERIFY(testing::run(market->toggleFavorite(marketItem(9))).value);
        store->hold();
        QCoro::Task<> first = market->toggleFavorite(marketItem(1));
        QTRY_COMPARE(store->writes.load(), 2);
        QCoro::Task<> second = market->toggleFavorite(marketItem(2));
        QCoro::Task<> third = market->toggleFavorite(marketItem(9));
        store->plan = {true, false};
        store->release();
        QVERIFY(testing::run(std::move(first)).value);
        QVERIFY(testing::run(std::move(second)).errorAs<FavoritesSaveError>());
        QVERIFY(testing::run(std::move(third)).errorAs<FavoritesSaveError>());
        QCOMPARE(favoriteKeys(*market), (QStringList{"n:9", "n:1"}));
        QCOMPARE(storedFavorites(*store), (QStringList{"n:9", "n:1"}));
    }

    // A stored value that cannot be a list fails the load, and the next call loads again.
    void aFailedLoadIsRepeatedByTheNextCall() {
        store->setValue(marketFavoritesKey, QStringLiteral("{\"id\": 1}"));
        const auto market = makeMarket();
        QVERIFY(testing::run(market->loadFavorites()).error);
        store->setValue(marketFavoritesKey,
                        QStringLiteral("[{\"id\": 1}, {\"title\": \"no id\"}, {\"id\": 1}]"));
        QVERIFY(testing::run(market->loadFavorites()).value);
        QCOMPARE(favoriteKeys(*market), QStringList{"n:1"});
        store->setValue(marketFavoritesKey, QStringLiteral("[]"));
        QVERIFY(testing::run(market->loadFavorites()).value); // loaded once
        QCOMPARE(favoriteKeys(*market), QStringList{"n:1"});
    }

    // Whoever signs in next sees none of the previous account's market, cart or favourites, nor an
    // answer meant for it.
    void aChangeOfAccountEmptiesTheMarketplace() {
        const auto market = makeMarket();
        QVERIFY(testing::run(market->fetchMarketplaceData()).value);
        market->addToCart(marketItem(101));
        QVERIFY(testing::run(market->toggleFavorite(marketItem(101))).value);
        const auto gate = std::make_shared<fake::AnswerGate>();
        service().once("GET", "/market/categories", Response::json(200, Json::array()).heldBy(gate));
        QCoro::Task<> late = market->fetchMarketplaceData();
        QSignalSpy changed(market.get(), &MarketplaceProvider::changed);
        QVERIFY(testing::run(auth->logout()).value);
        QVERIFY(changed.count() >= 1);
        QVERIFY(market->items().isEmpty() && market->topTailors().isEmpty() &&
                market->categories().isEmpty());
        QVERIFY(market->cart().isEmpty());
        QVERIFY(market->favorites().isEmpty());
        QVERIFY(!market->isLoading());
        gate->release();
        QVERIFY(testing::run(std::move(late)).value);
        QVERIFY(market->items().isEmpty());
    }
};

QUORVANE_TEST(TestMarketplaceProvider)
#include "test_marketplace_provider.moc"
