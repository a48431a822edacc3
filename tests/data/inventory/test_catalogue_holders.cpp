// The catalogue holders over real HTTP: the product and labour-rate readers, the optimistic deletions
// that put a refused row back in its place, writes the service stored but whose reply cannot be read,
// the item groups' generations, and the emptying on a change of account.
#include "core/api_client.h"
#include "core/error_text.h"
#include "data/account/auth_provider.h"
#include "data/account/whole_list_read.h"
#include "data/finance/commission_provider.h"
#include "data/finance/commission_rate.h"
#include "data/inventory/inventory_category_provider.h"
#include "data/inventory/inventory_provider.h"
#include "data/inventory/product.h"
#include "data/inventory/product_provider.h"
#include "data/inventory/stock_item_row.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "strict_json.h"
#include "test_main.h"

#include <QSignalSpy>

#include <stdexcept>

using fake::Json;
using fake::Response;

Q_DECLARE_METATYPE(Json)

namespace {

Json catalogueGroupsPage(std::initializer_list<qint64> ids, int page, int lastPage) {
    Json rows = Json::array();
    for (const qint64 id : ids)
        rows.push_back(Json{{"id", id}, {"business_id", 3}, {"name", "Qayb " + std::to_string(id)}});
    return Json{{"data", rows}, {"current_page", page}, {"last_page", lastPage}};
}

QList<qint64> catalogueGroupIds(const InventoryCategoryProvider &provider) {
    QList<qint64> ids;
    for (const InventoryCategory &group : provider.categories())
        ids.append(group.id);
    return ids;
}

QList<qint64> catalogueMapIds(const QList<Json> &maps) {
    QList<qint64> ids;
    for (const Json &map : maps)
        ids.append(map.value("id", qint64(-1)));
    return ids;
}

template <typename Row>
QList<qint64> catalogueMapIds(const QList<Row> &rows) {
    QList<qint64> ids;
    for (const Row &row : rows)
        ids.append(row.id);
    return ids;
}

QList<qint64> catalogueMapIds(const QList<StockItemRow> &rows) {
    QList<Json> maps;
    for (const StockItemRow &row : rows)
        maps.append(*row.map);
    return catalogueMapIds(maps);
}

} // namespace

class TestCatalogueHolders : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    fake::FakeService &service() { return fixture->service; }

private slots:
    void init() { fixture = std::make_unique<testing::SessionFixture>(); }
    void cleanup() { fixture.reset(); }

    void productReader_data() {
        QTest::addColumn<Json>("map");
        QTest::addColumn<bool>("active");
        QTest::addColumn<qint64>("cost"); // cents
        QTest::newRow("1") << Json{{"is_active", 1}, {"consumables_cost", "12.5"}} << true << qint64(1250);
        QTest::newRow("1.0") << Json{{"is_active", 1.0}, {"consumables_cost", 12.5}} << true << qint64(1250);
        QTest::newRow("true") << Json{{"is_active", true}, {"consumables_cost", " 3 "}} << true
                              << qint64(300);
        QTest::newRow("text 1") << Json{{"is_active", "1"}, {"consumables_cost", "junk"}} << false
                                << qint64(0);
        QTest::newRow("0") << Json{{"is_active", 0}, {"consumables_cost", nullptr}} << false << qint64(0);
        QTest::newRow("false") << Json{{"is_active", false}} << false << qint64(0);
        QTest::newRow("missing") << Json::object() << false << qint64(0);
    }
    void productReader() {
        QFETCH(Json, map);
        QFETCH(bool, active);
        QFETCH(qint64, cost);
        const Product product = Product::fromJson(map);
        QCOMPARE(product.isActive, active);
        QCOMPARE(product.consumablesCost.cents(), cost);
    }

    void rateReader_data() {
        QTest::addColumn<Json>("map");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("no branch object")
            << Json{{"id", 1}, {"product", {{"name", "Khamiis"}}}, {"commission_amount", "2.50"}} << "Khamiis"
            << "Dhammaan Laamaha" << qint64(250);
        QTest::newRow("branch null") << Json{{"id", 2}, {"branch", nullptr}, {"commission_amount", nullptr}}
                                     << ""
                                     << "Dhammaan Laamaha" << qint64(0);
        QTest::newRow("branch object")
            << Json{{"id", 3}, {"branch_id", 11}, {"branch", {{"name", "Dhexe"}}}, {"commission_amount", 4}}
            << ""
            << "Dhexe" << qint64(400);
    }
    void rateReader() {
        QFETCH(Json, map);
        QFETCH(QString, product);
        QFETCH(QString, branch);
        QFETCH(qint64, cents);
        const CommissionRate rate = CommissionRate::fromJson(map);
        QCOMPARE(rate.productName.value_or(QString()), product);
        QCOMPARE(rate.branchName.value_or(QString()), branch);
        QCOMPARE(rate.commissionAmount.cents(), cents);
    }

    // A rate whose id is a text is left out; the others are still read.
    void anUnreadableRateIsLeftOut() {
        const Json maps =
            Json::array({Json{{"id", 1}, {"task_type", "Tolmo"}}, Json{{"id", "2"}, {"task_type", "Tolmo"}},
                         Json{{"id", 3}, {"task_type", "Feynuus"}}});
        const QList<CommissionRate> rates = readEachRecord<CommissionRate>(maps);
        QCOMPARE(rates.size(), 2);
        QCOMPARE(rates.at(0).id, 1);
        QCOMPARE(rates.at(1).id, 3);
    }

    // Deleting the only product empties the list at once; a refusal brings it back and raises the
    // text without any "Exception: ".
    void aRefusedProductDeleteComesBack() {
        testing::SessionBound<ProductProvider> provider;
        service().once("GET", "/products",
                       Response::json(200, Json::array({Json{{"id", 4}, {"name", "Dirac"}}})));
        QVERIFY(testing::run(provider.fetchProducts()).value);
        service().once("DELETE", "/products/4",
                       Response::json(422, Json{{"message", "Exception: boom"}}).withDelay(100));
        QCoro::Task<WriteOutcome> deletion = provider.deleteProduct(4);
        QVERIFY(provider.products().isEmpty());
        const WriteOutcome outcome = *testing::run(std::move(deletion)).value;
        QVERIFY(!outcome.isSaved());
        QCOMPARE(catalogueMapIds(provider.products()), (QList<qint64>{4}));
        QVERIFY(provider.errorMessage());
        QVERIFY(!provider.errorMessage()->contains(QStringLiteral("Exception: ")));
        QCOMPARE(outcome.text, *provider.errorMessage());
    }

    // A product the service stored (2xx) is a success even when the reply holds no product map: the
    // catalogue is read again instead, so that a retry does not create it twice.
    void aStoredProductWithAnUnreadableReplyIsASuccess() {
        testing::SessionBound<ProductProvider> provider;
        service().once("POST", "/products", Response::json(201, Json{{"data", "stored"}}));
        service().once("GET", "/products",
                       Response::json(200, Json::array({Json{{"id", 9}, {"name", "Koofi"}}})));
        const auto outcome = testing::run(provider.addProduct("Koofi", Money::fromCents(150)));
        QVERIFY(outcome.value->isSaved());
        QCOMPARE(catalogueMapIds(provider.products()), (QList<qint64>{9}));
        QVERIFY(!provider.errorMessage());
        QCOMPARE(service().count("/products"), 2);
    }

    // A refused product keeps its field errors and its message.
    void aRefusedProductKeepsItsFieldErrors() {
        testing::SessionBound<ProductProvider> provider;
        service().once(
            "POST", "/products",
            Response::json(422, Json{{"message", "Taken"}, {"errors", {{"name", Json::array({"Taken"})}}}}));
        const WriteOutcome outcome = *testing::run(provider.addProduct("Khamiis", Money())).value;
        QCOMPARE(outcome.kind, WriteOutcome::Kind::refused);
        QCOMPARE(outcome.fieldErrors.value("name"), QStringLiteral("Taken"));
        QCOMPARE(outcome.text, QStringLiteral("Fadlan sax xogta:"));
    }

    // The created rate is sent with "branch_id": null, keys in their order; the stored rate is appended.
    void aNewRateIsSentForEveryBranch() {
        testing::SessionBound<CommissionProvider> provider;
        service().once("POST", "/commission-rates",
                       Response::json(201, Json{{"data", {{"id", 5}, {"task_type", "Tolmo"}}}}));
        const auto outcome = testing::run(provider.addRate(2, "Tolmo", Money::fromCents(250)));
        QVERIFY(outcome.value->isSaved());
        QCOMPARE(
            service().last().body,
            QByteArray(R"({"product_id":2,"task_type":"Tolmo","commission_amount":2.5,"branch_id":null})"));
        QCOMPARE(catalogueMapIds(provider.rates()), (QList<qint64>{5}));
    }

    // A rate the service stored (2xx) whose reply holds no rate is a success: the list is read again
    // instead of appending, so that a retry does not store it twice. When that read fails too, the
    // list held stays and no error is shown: the rate was stored.
    void aStoredRateWithAnUnreadableReplyIsASuccess_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("reply");
        QTest::addColumn<bool>("readAgain");
        QTest::newRow("data is a text") << 201 << Json{{"data", "stored"}} << true;
        QTest::newRow("data is a list") << 201 << Json{{"data", Json::array({Json{{"id", 9}}})}} << true;
        QTest::newRow("a list") << 201 << Json::array() << true;
        QTest::newRow("null") << 200 << Json() << true;
        QTest::newRow("read again fails") << 201 << Json{{"data", "stored"}} << false;
    }
    void aStoredRateWithAnUnreadableReplyIsASuccess() {
        QFETCH(int, status);
        QFETCH(Json, reply);
        QFETCH(bool, readAgain);
        testing::SessionBound<CommissionProvider> provider;
        service().once("GET", "/commission-rates", Response::json(200, Json::array({Json{{"id", 1}}})));
        QVERIFY(testing::run(provider.fetchRates()).value);
        service().once("POST", "/commission-rates", Response::json(status, reply));
        service().once("GET", "/commission-rates",
                       readAgain ? Response::json(200, Json::array({Json{{"id", 1}}, Json{{"id", 9}}}))
                                 : Response::json(500, Json{{"message", "Server Error"}}));
        QSignalSpy notified(&provider, &CommissionProvider::changed);
        const auto outcome = testing::run(provider.addRate(2, "Tolmo", Money::fromCents(250)));
        QVERIFY(outcome.value->isSaved());
        QCOMPARE(catalogueMapIds(provider.rates()), readAgain ? (QList<qint64>{1, 9}) : (QList<qint64>{1}));
        QCOMPARE(service().count("/commission-rates"), 3);
        QCOMPARE(service().requests().at(1).method, QByteArray("POST"));
        QCOMPARE(service().last().method, QByteArray("GET"));
        QVERIFY(!provider.isLoading());
        QVERIFY(!provider.errorMessage());
        QVERIFY(outcome.value->fieldErrors.isEmpty());
        QVERIFY(!notified.isEmpty());
    }

    // A delete while the service cannot be reached puts the rate back in its place.
    void aRateDeleteThatCannotReachTheServiceComesBack() {
        testing::SessionBound<CommissionProvider> provider;
        service().once("GET", "/commission-rates",
                       Response::json(200, Json::array({Json{{"id", 1}}, Json{{"id", 2}}, Json{{"id", 3}}})));
        QVERIFY(testing::run(provider.fetchRates()).value);
        service().once("DELETE", "/commission-rates/2", Response::dropped());
        // The delete went out and no answer came back: it may have been applied, so the list is read
        // again; here the service had applied it.
        service().once("GET", "/commission-rates",
                       Response::json(200, Json::array({Json{{"id", 1}}, Json{{"id", 3}}})));
        QList<QList<qint64>> seen;
        QObject::connect(&provider, &CommissionProvider::changed, &provider,
                         [&] { seen.append(catalogueMapIds(provider.rates())); });
        QCoro::Task<WriteOutcome> deletion = provider.deleteRate(2);
        QCOMPARE(catalogueMapIds(provider.rates()), (QList<qint64>{1, 3}));
        const WriteOutcome outcome = *testing::run(std::move(deletion)).value;
        QVERIFY(!outcome.isSaved());
        const QString said = outcome.text;
        QVERIFY(!said.contains(QStringLiteral("Exception")));
        QVERIFY(seen.contains(QList<qint64>{1, 2, 3})); // put back first
        QCOMPARE(service().requestsTo("/commission-rates").size(), 2);
        QCOMPARE(catalogueMapIds(provider.rates()), (QList<qint64>{1, 3}));
        QVERIFY(!provider.isLoading());
    }

    // The first page's readings: no "data" keeps the last page known; "data" without "last_page" is
    // the only page.
    void itemPagesWithoutTheirPagingKeys() {
        testing::SessionBound<InventoryProvider> provider;
        service().once("GET", "/inventory-items",
                       Response::json(200, Json{{"data", Json::array({Json{{"id", 1}}})}, {"last_page", 3}}));
        QVERIFY(testing::run(provider.fetchItems(11)).value);
        QCOMPARE(provider.lastPage(), 3);
        service().once("GET", "/inventory-items", Response::json(200, Json{{"current_page", 1}}));
        QVERIFY(testing::run(provider.fetchItems(11)).value);
        QVERIFY(provider.items().isEmpty());
        QCOMPARE(provider.lastPage(), 3);
        service().once("GET", "/inventory-items",
                       Response::json(200, Json{{"data", Json::array({Json{{"id", 1}}})}}));
        QVERIFY(testing::run(provider.fetchItems(11)).value);
        QCOMPARE(provider.lastPage(), 1);
        QVERIFY(!provider.hasMore());
    }

    // A next page without "last_page" still appends its rows, and paging goes on to the last page known.
    void aNextItemPageWithoutLastPageAppends() {
        testing::SessionBound<InventoryProvider> provider;
        service().once("GET", "/inventory-items",
                       Response::json(200, Json{{"data", Json::array({Json{{"id", 1}}})}, {"last_page", 3}}));
        service().once("GET", "/inventory-items",
                       Response::json(200, Json{{"data", Json::array({Json{{"id", 2}}})}}));
        service().once("GET", "/inventory-items",
                       Response::json(200, Json{{"data", Json::array({Json{{"id", 3}}})}, {"last_page", 3}}));
        QVERIFY(testing::run(provider.fetchItems(11, "Maro")).value);
        QVERIFY(testing::run(provider.loadMoreItems()).value);
        QVERIFY(testing::run(provider.loadMoreItems()).value);
        QVERIFY(testing::run(provider.loadMoreItems()).value);
        QCOMPARE(catalogueMapIds(provider.items()), (QList<qint64>{1, 2, 3}));
        QCOMPARE(service().count("/inventory-items"), 3);
        QCOMPARE(service().last().query.queryItemValue("page"), QString("3"));
        QCOMPARE(service().last().query.queryItemValue("search"), QString("Maro"));
    }

    // An older search's late answer changes nothing.
    void anOvertakenItemSearchIsDropped() {
        testing::SessionBound<InventoryProvider> provider;
        // Each search its own answer, the older one late.
        service().setFallback([](const fake::Request &request) {
            const bool older = request.query.queryItemValue("search") == "Ma";
            const Response answer =
                Response::json(200, Json{{"data", Json::array({Json{{"id", older ? 1 : 2}}})}});
            return older ? answer.withDelay(300) : answer;
        });
        QCoro::Task<> older = provider.fetchItems(11, "Ma");
        QVERIFY(testing::run(provider.fetchItems(11, "Maro")).value);
        QVERIFY(testing::run(std::move(older)).value);
        QCOMPARE(catalogueMapIds(provider.items()), (QList<qint64>{2}));
    }

    // What the item list and its form read from a row: the group with "category_id" over its id (a
    // text id is not taken), no group without a "category" map, and no id for a row whose id is no
    // whole number.
    void itemRowsReadWhatTheFormShows() {
        const StockItemRow grouped =
            StockItemRow::fromJson(Json{{"id", 5},
                                        {"name", "Maro"},
                                        {"unit", "yard"},
                                        {"category_id", 41},
                                        {"category", Json{{"id", 40}, {"name", "Dhar"}}},
                                        {"branch", Json{{"id", 11}}}});
        QCOMPARE(grouped.key(), 5);
        QVERIFY(grouped.group);
        QCOMPARE(grouped.group->id, 41);
        QCOMPARE(grouped.groupName, std::optional<QString>("Dhar"));
        QVERIFY(grouped.hasBranchMap);
        QVERIFY(!grouped.branchName);
        const StockItemRow textGroupId = StockItemRow::fromJson(
            Json{{"id", 6}, {"category_id", "41"}, {"category", Json{{"id", 40}, {"name", "Dhar"}}}});
        QCOMPARE(textGroupId.group->id, 40);
        const StockItemRow loose =
            StockItemRow::fromJson(Json{{"id", "7"}, {"name", 12}, {"category_id", 41}, {"branch_id", "11"}});
        QVERIFY(!loose.id);
        QCOMPARE(loose.name, QString("12"));
        QVERIFY(!loose.group && !loose.groupName);
        QVERIFY(!loose.branchId && !loose.hasBranchMap);
    }

    // An update writes the reply's keys over the row; an update of a row not held reloads page 1 of
    // the same branch and search.
    void itemUpdates() {
        testing::SessionBound<InventoryProvider> provider;
        service().once(
            "GET", "/inventory-items",
            Response::json(200,
                           Json{{"data", Json::array({Json{{"id", 5}, {"name", "A"}, {"unit", "yard"}}})}}));
        QVERIFY(testing::run(provider.fetchItems(12, "A")).value);
        service().once("PUT", "/inventory-items/5", Response::json(200, Json{{"name", "B"}, {"extra", 1}}));
        QVERIFY(
            testing::run(provider.updateItem(
                             StockItemChange{.name = "B", .groupId = 41, .branchId = 12, .unit = "yard"}, 5))
                .value->isSaved());
        QCOMPARE(service().last().body,
                 QByteArray(R"({"name":"B","category_id":41,"branch_id":12,"unit":"yard"})"));
        QVERIFY(*provider.items().at(0).map ==
                (Json{{"id", 5}, {"name", "B"}, {"unit", "yard"}, {"extra", 1}}));
        QCOMPARE(provider.items().at(0).name, QString("B"));
        service().once("PUT", "/inventory-items/9", Response::json(200, Json{{"id", 9}}));
        service().once("GET", "/inventory-items",
                       Response::json(200, Json{{"data", Json::array({Json{{"id", 9}}})}}));
        QVERIFY(
            testing::run(provider.updateItem(
                             StockItemChange{.name = "C", .groupId = 41, .branchId = 12, .unit = "yard"}, 9))
                .value->isSaved());
        QCOMPARE(service().last().query.queryItemValue("branch_id"), QString("12"));
        QCOMPARE(service().last().query.queryItemValue("search"), QString("A"));
        QCOMPARE(catalogueMapIds(provider.items()), (QList<qint64>{9}));
    }

    // A failed update returns false and leaves the row as it was: a refused field gives the field
    // errors as sent; a refusal without field errors, or no answer, gives its text under "general".
    void itemUpdateFailures_data() {
        QTest::addColumn<int>("status"); // 0: the connection drops
        QTest::addColumn<Json>("reply");
        QTest::addColumn<Json>("errors");
        const Json nameRequired{{"name", Json::array({"The name field is required."})}};
        QTest::newRow("field errors")
            << 422 << Json{{"message", "Invalid"}, {"errors", nameRequired}} << nameRequired;
        QTest::newRow("server error")
            << 500 << Json{{"message", "Server Error"}} << Json{{"general", "Server Error"}};
        QTest::newRow("refused") << 409 << Json{{"message", "In use"}} << Json{{"general", "In use"}};
        QTest::newRow("dropped") << 0 << Json()
                                 << Json{{"general", ApiClient::outcomeUnknownText.toStdString()}};
    }
    void itemUpdateFailures() {
        QFETCH(int, status);
        QFETCH(Json, reply);
        QFETCH(Json, errors);
        testing::SessionBound<InventoryProvider> provider;
        const Json row{{"id", 5}, {"name", "A"}, {"unit", "yard"}};
        service().once("GET", "/inventory-items", Response::json(200, Json{{"data", Json::array({row})}}));
        QVERIFY(testing::run(provider.fetchItems(12)).value);
        service().once("PUT", "/inventory-items/5",
                       status ? Response::json(status, reply) : Response::dropped());
        const auto outcome = testing::run(provider.updateItem(
            StockItemChange{.name = "B", .groupId = 41, .branchId = 12, .unit = "yard"}, 5));
        QVERIFY(!outcome.value->isSaved());
        // The service's field errors under their fields (the first message of each), else the text.
        if (errors.contains("general")) {
            QCOMPARE(outcome.value->text, QString::fromStdString(errors.at("general").get<std::string>()));
            QVERIFY(outcome.value->fieldErrors.isEmpty());
        }
        for (const auto &[field, messages] : errors.items())
            if (field != "general")
                QCOMPARE(outcome.value->fieldErrors.value(QString::fromStdString(field)),
                         QString::fromStdString(messages.at(0).get<std::string>()));
        QCOMPARE(outcome.value->fieldErrors.size(),
                 errors.contains("general") ? 0 : qsizetype(errors.size()));
        QVERIFY(!provider.isLoading());
        QCOMPARE(provider.items().size(), 1);
        QVERIFY(*provider.items().at(0).map == row);
        QCOMPARE(service().count("/inventory-items/5"), 1);
        QCOMPARE(service().count("/inventory-items"), 1); // nothing read again
    }

    // A refused delete keeps the row and raises "Lama tirtiri karin agabka".
    void aRefusedItemDeleteKeepsTheRow() {
        testing::SessionBound<InventoryProvider> provider;
        service().once("GET", "/inventory-items",
                       Response::json(200, Json{{"data", Json::array({Json{{"id", 5}}, Json{{"id", 6}}})}}));
        QVERIFY(testing::run(provider.fetchItems(11)).value);
        service().once("DELETE", "/inventory-items/5", Response::json(409, Json{{"message", "In use"}}));
        const WriteOutcome outcome = *testing::run(provider.deleteItem(5)).value;
        QVERIFY(!outcome.isSaved());
        QCOMPARE(outcome.text, QString("Lama tirtiri karin agabka"));
        QCOMPARE(catalogueMapIds(provider.items()), (QList<qint64>{5, 6}));
        service().once("DELETE", "/inventory-items/6", Response::empty(204));
        QVERIFY(testing::run(provider.deleteItem(6)).value->isSaved());
        QCOMPARE(catalogueMapIds(provider.items()), (QList<qint64>{5}));
    }

    // The material picker's page read: no "data" is an empty page, a "data" that is no list a failure.
    void pickerPagesNeedAListOfRows_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("rows"); // -1: the read fails
        QTest::newRow("rows") << QByteArray(R"({"data":[{"id":1},{"id":2}],"last_page":1})") << 2;
        QTest::newRow("no data") << QByteArray(R"({"current_page":1})") << 0;
        QTest::newRow("data null") << QByteArray(R"({"data":null})") << 0;
        QTest::newRow("data a map") << QByteArray(R"({"data":{"1":{"id":1}}})") << -1;
        QTest::newRow("data a text") << QByteArray(R"({"data":"none"})") << -1;
    }
    void pickerPagesNeedAListOfRows() {
        QFETCH(QByteArray, reply);
        QFETCH(int, rows);
        service().once("GET", "/inventory-items", Response::json(200, Json::parse(reply.toStdString())));
        testing::SessionBound<InventoryProvider> provider;
        const auto read = testing::run(provider.fetchInventoryItemsWithPagination(11, 1, QString()));
        QCOMPARE(bool(read.error), rows < 0);
        if (rows >= 0)
            QCOMPARE(read.value->items.size(), rows);
    }

    // Rows without a whole-number id are kept as sent, each its own row; rows with one are still held
    // once across pages.
    void itemRowsWithoutAnIdAreAppendedAsSent() {
        testing::SessionBound<InventoryProvider> provider;
        const Json first = Json::array({Json{{"name", "A"}}, Json{{"id", "x"}, {"name", "B"}},
                                        Json{{"id", 1.5}, {"name", "C"}}, Json{{"id", 4}, {"name", "D"}}});
        const Json second = Json::array(
            {Json{{"name", "A"}}, Json{{"id", 4}, {"name", "D again"}}, Json{{"id", 5}, {"name", "E"}}});
        service().once("GET", "/inventory-items",
                       Response::json(200, Json{{"data", first}, {"current_page", 1}, {"last_page", 2}}));
        service().once("GET", "/inventory-items",
                       Response::json(200, Json{{"data", second}, {"current_page", 2}, {"last_page", 2}}));
        QVERIFY(testing::run(provider.fetchItems(11)).value);
        QCOMPARE(provider.items().size(), 4);
        QVERIFY(testing::run(provider.loadMoreItems()).value);
        QStringList names;
        for (const StockItemRow &row : provider.items())
            names.append(row.name);
        QCOMPARE(names, (QStringList{"A", "B", "C", "D", "A", "E"}));
    }

    // The group list's page numbers: whole numbers only (any other value fails the read, the groups
    // held stay), 1 when absent, so that a reply without "last_page" is the only page.
    void groupPageNumbers_data() {
        QTest::addColumn<QByteArray>("paging");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("more");
        QTest::newRow("whole numbers") << QByteArray(R"({"current_page":1,"last_page":2})") << false << true;
        QTest::newRow("no last page")
            << QByteArray(R"({"current_page":1,"next_page_url":"/p2"})") << false << false;
        QTest::newRow("null last page")
            << QByteArray(R"({"current_page":1,"last_page":null})") << false << false;
        QTest::newRow("no numbers at all") << QByteArray("{}") << false << false;
        QTest::newRow("a fraction") << QByteArray(R"({"current_page":1,"last_page":2.5})") << true << false;
        QTest::newRow("text") << QByteArray(R"({"current_page":1,"last_page":"2"})") << true << false;
        QTest::newRow("current page a fraction")
            << QByteArray(R"({"current_page":1.5,"last_page":2})") << true << false;
    }
    void groupPageNumbers() {
        QFETCH(QByteArray, paging);
        QFETCH(bool, fails);
        QFETCH(bool, more);
        Json reply = Json::parse(paging.toStdString());
        reply["data"] = catalogueGroupsPage({1, 2}, 1, 1)["data"];
        service().once("GET", "/inventory-categories", Response::json(200, reply));
        testing::SessionBound<InventoryCategoryProvider> provider;
        QVERIFY(testing::run(provider.fetchCategories(true)).value);
        QCOMPARE(provider.errorMessage().has_value(), fails);
        QCOMPARE(provider.categories().size(), fails ? 0 : 2);
        if (!fails)
            QCOMPARE(provider.hasMore(), more);
    }

    // A next page for another search than the loaded one does nothing.
    void aNextPageOfAnotherSearchDoesNothing() {
        testing::SessionBound<InventoryCategoryProvider> provider;
        service().once("GET", "/inventory-categories",
                       Response::json(200, catalogueGroupsPage({1, 2}, 1, 2)));
        QVERIFY(testing::run(provider.fetchCategories(true, "ma")).value);
        QVERIFY(testing::run(provider.loadMoreCategories("mar")).value);
        QCOMPARE(service().count("/inventory-categories"), 1);
        service().once("GET", "/inventory-categories", Response::json(200, catalogueGroupsPage({3}, 2, 2)));
        QVERIFY(testing::run(provider.loadMoreCategories("ma")).value);
        QCOMPARE(catalogueGroupIds(provider), (QList<qint64>{1, 2, 3}));
        QCOMPARE(service().last().query.queryItemValue("page"), QString("2"));
    }

    // A refused delete after a new search has started does not put the row back, but keeps the error.
    void aRefusedDeleteAfterANewSearchStaysOut() {
        testing::SessionBound<InventoryCategoryProvider> provider;
        service().once("GET", "/inventory-categories",
                       Response::json(200, catalogueGroupsPage({1, 2}, 1, 1)));
        QVERIFY(testing::run(provider.fetchCategories(true)).value);
        service().once("DELETE", "/inventory-categories/1",
                       Response::json(409, Json{{"message", "In use"}}).withDelay(200));
        service().once("GET", "/inventory-categories", Response::json(200, catalogueGroupsPage({2}, 1, 1)));
        QCoro::Task<WriteOutcome> deletion = provider.deleteCategory(1);
        QVERIFY(testing::run(provider.fetchCategories(true, "Q")).value);
        const WriteOutcome outcome = *testing::run(std::move(deletion)).value;
        QCOMPARE(catalogueGroupIds(provider), (QList<qint64>{2}));
        QCOMPARE(outcome.text, QStringLiteral("In use"));
    }

    // A refused delete with no newer request brings the row back in its place.
    void aRefusedDeleteComesBackInPlace() {
        testing::SessionBound<InventoryCategoryProvider> provider;
        service().once("GET", "/inventory-categories",
                       Response::json(200, catalogueGroupsPage({1, 2, 3}, 1, 1)));
        QVERIFY(testing::run(provider.fetchCategories(true)).value);
        service().once("DELETE", "/inventory-categories/2", Response::json(409, Json{{"message", "In use"}}));
        const WriteOutcome outcome = *testing::run(provider.deleteCategory(2)).value;
        QCOMPARE(catalogueGroupIds(provider), (QList<qint64>{1, 2, 3}));
        QCOMPARE(outcome.text, QStringLiteral("In use"));
    }

    // A refused save tells its failure through its outcome only: the list behind it is neither busy
    // while the save runs nor failed after it, and keeps its rows.
    void aRefusedSaveLeavesTheListAlone() {
        testing::SessionBound<InventoryCategoryProvider> provider;
        service().once("GET", "/inventory-categories", Response::json(200, catalogueGroupsPage({1}, 1, 1)));
        QVERIFY(testing::run(provider.fetchCategories(true)).value);
        service().once("POST", "/inventory-categories",
                       Response::json(422, Json{{"message", "Fadlan sax xogta:"},
                                                {"errors", {{"name", Json::array({"Taken", "Short"})}}}})
                           .withDelay(100));
        QCoro::Task<WriteOutcome> saving = provider.createCategory("Dhar");
        QVERIFY(!provider.isLoading());
        const WriteOutcome outcome = *testing::run(std::move(saving)).value;
        QCOMPARE(outcome.kind, WriteOutcome::Kind::refused);
        QCOMPARE(outcome.text,
                 QStringLiteral("Fadlan sax xogta:")); // the field messages stay under the field
        QCOMPARE(outcome.fieldErrors, (QMap<QString, QString>{{"name", "Taken"}}));
        QVERIFY(!provider.isLoading());
        QVERIFY(!provider.errorMessage());
        QCOMPARE(catalogueGroupIds(provider), (QList<qint64>{1}));
        QCOMPARE(service().count("/inventory-categories"), 2); // nothing read again
    }

    // A saved group reloads page 1 of every group, also when the reply cannot be read.
    void aSaveReloadsTheFirstPage() {
        testing::SessionBound<InventoryCategoryProvider> provider;
        service().once("POST", "/inventory-categories", Response::json(201, Json::array()));
        service().once("GET", "/inventory-categories", Response::json(200, catalogueGroupsPage({7}, 1, 1)));
        const auto outcome = testing::run(provider.createCategory(" Dhar "));
        QVERIFY(outcome.value->isSaved());
        QCOMPARE(service().requests().at(0).json().dump(), Json({{"name", " Dhar "}}).dump());
        QVERIFY(!service().last().query.hasQueryItem("search"));
        QCOMPARE(catalogueGroupIds(provider), (QList<qint64>{7}));
        QVERIFY(!provider.isLoading());
    }

    // Whoever signs in next sees none of the previous account's groups or rates.
    void aChangeOfAccountEmptiesTheCatalogues() {
        fake::SeededService demo(service());
        AuthProvider auth;
        testing::SessionBound<InventoryCategoryProvider> groups;
        testing::SessionBound<CommissionProvider> rates;
        groups.bindSession(&auth);
        rates.bindSession(&auth);
        QVERIFY(testing::run(auth.login(fake::SeededService::ownerPhone(), fake::SeededService::demoPassword))
                    .value);
        QVERIFY(testing::run(groups.fetchCategories(true)).value);
        QVERIFY(testing::run(rates.fetchRates()).value);
        QCOMPARE(groups.categories().size(), 15);
        QVERIFY(groups.hasMore());
        QCOMPARE(rates.rates().size(), 12);
        QVERIFY(testing::run(auth.logout()).value);
        QVERIFY(groups.categories().isEmpty());
        QVERIFY(rates.rates().isEmpty());
    }
};

QUORVANE_TEST(TestCatalogueHolders)
#include "test_catalogue_holders.moc"
