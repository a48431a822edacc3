// The fabric sale records, the history paging with its totals, and one sale, over real HTTP against
// the fake service (scripted, and the seeded demo).
#include "data/account/auth_provider.h"
#include "data/account/auth_service.h"
#include "data/inventory/fabric_sale_provider.h"
#include "data/inventory/fabric_sale_service.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "strict_json.h"
#include "test_main.h"

#include <QSignalSpy>

using fake::Json;
using fake::Response;
using testing::jsonOf;
using testing::jsonText;
using testing::textAt;

namespace {

// A complete row that reads without error; each test bends it through fabricPatchRow. The yards
// are a text and the total a plain number, so both forms of figure pass through the reader: "2.50"
// reads as 2.5 yards and 10 as 1000 cents. `name` goes into the nested inventory map and lets a
// test tell two replies apart.
Json fabricRow(qint64 id, const char *name = "Cudbi") {
    return Json{{"id", id},
                {"business_id", 3},
                {"branch_id", 11},
                {"inventory_id", 1001},
                {"financial_account_id", 1},
                {"buyer_branch_id", nullptr},
                {"yards_sold", "2.50"},
                {"total_amount", 10},
                {"sale_date", "2026-01-02 10:00:00"},
                {"customer_name", "Caasha"},
                {"sale_type", "retail"},
                {"inventory", Json{{"name", name}}},
                {"account", Json{{"account_name", "Khasnadda"}}},
                {"payment", Json{{"payment_method", "cash"}, {"note", nullptr}}}};
}

// Sets the keys of `patch` in `row`; a key whose value is "drop" is taken out.
void fabricPatchRow(Json &row, const QByteArray &patch) {
    // The patch is merged one level deep. A nested map replaces the whole old one, so patching
    // `payment` with only a method also takes out its `note`. A null is stored as null, which
    // keeps "null" and "missing" two separate cases.
    const Json changes = jsonOf(patch);
    for (auto entry = changes.begin(); entry != changes.end(); ++entry) {
        if (entry.value() == "drop")
            row.erase(entry.key());
        else
            row[entry.key()] = entry.value();
    }
}

// Builds the reply of GET /fabric-sales: rows and page numbers sit together under `sales`, with
// the totals beside them under `summary`. Passing the same number as `current` and `last` makes a
// history of one page.
Json fabricHistoryReply(const Json &rows, int current, int last, const Json &summary) {
    Json reply{{"sales", Json{{"data", rows}, {"current_page", current}, {"last_page", last}}}};
    // A null summary leaves the key out altogether instead of sending `"summary": null`. Callers
    // rely on this to script a reply without totals.
    if (!summary.is_null())
        reply["summary"] = summary;
    return reply;
}

// Takes Json values rather than numbers so that a caller can send the totals as texts ("30.25") or
// as numbers (99).
Json fabricSummaryOf(const Json &yards, const Json &revenue) {
    return Json{{"total_yards_sold", yards}, {"total_revenue", revenue}};
}

} // namespace

// Qt Test runs init and cleanup around every test function and around each data row, so each case
// has its own service, seeded state and token. Most tests open a session-bound provider with that
// token, script a reply or let the seeded demo answer, wait for the coroutine, and then compare
// the provider's state with what the service received.
class TestFabricSaleProvider : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    // Built on the fixture's service, so it is created after the fixture and must be gone before
    // it.
    std::unique_ptr<fake::SeededService> demo;
    // Access token of the seeded owner, taken from the login in init and handed to the session
    // stub of each provider.
    QString token;
    fake::FakeService &service() { return fixture->service; }

    // The query of the newest request, fully decoded, so that blanks compare as typed and not as
    // percent codes. It needs at least one logged request, since last() may not be called on an
    // empty list.
    QString lastQuery() const {
        return fixture->service.requests().last().query.toString(QUrl::FullyDecoded);
    }

private slots:
    // Fresh objects for every case: a scripted answer left unused, a lowered stock or a booked
    // sale cannot reach the next one.
    void init() {
        fixture = std::make_unique<testing::SessionFixture>();
        demo = std::make_unique<fake::SeededService>(service());
        // This login is itself a request to the service, so the request log is not empty when a
        // test begins. Tests that count requests therefore compare with a number taken beforehand.
        AuthService auth;
        const auto reply =
            testing::run(auth.login(fake::SeededService::ownerPhone(), fake::SeededService::demoPassword));
        token = textAt(*reply.value, "access_token");
    }
    // The demo works on the fixture's service, so it is released first; the other order would
    // leave it holding a destroyed service.
    void cleanup() {
        demo.reset();
        fixture.reset();
    }

    // Each row changes one thing in the good row. The columns hold the expected reading, with "-"
    // standing for an optional that has no value.
    void reading_data() {
        QTest::addColumn<QByteArray>("patch"); // merged into a good row
        QTest::addColumn<double>("yards");
        QTest::addColumn<QString>("inventory"); // "-": none
        QTest::addColumn<QString>("buyer");     // "-": none
        QTest::newRow("yards as text") << QByteArray(R"({"yards_sold":"3.25"})") << 3.25 << "Cudbi"
                                       << "-";
        // Null, junk and missing yards all read as 0 instead of failing the row, unlike the sale
        // date and the id, which failedLoad shows to be strict.
        QTest::newRow("yards null") << QByteArray(R"({"yards_sold":null})") << 0.0 << "Cudbi"
                                    << "-";
        QTest::newRow("yards junk") << QByteArray(R"({"yards_sold":"abc"})") << 0.0 << "Cudbi"
                                    << "-";
        QTest::newRow("yards missing") << QByteArray(R"({"yards_sold":"drop"})") << 0.0 << "Cudbi"
                                       << "-";
        // When both spellings are present, `buyerBranch` wins, so the result is "A" and not "B".
        QTest::newRow("both buyer maps")
            << QByteArray(R"({"buyerBranch":{"name":"A"},"buyer_branch":{"name":"B"}})") << 2.5 << "Cudbi"
            << "A";
        // The choice depends on the name and not on the map being there: a `buyerBranch` whose
        // name is null gives way to `buyer_branch`, hence "B".
        QTest::newRow("buyerBranch without a name")
            << QByteArray(R"({"buyerBranch":{"name":null},"buyer_branch":{"name":"B"}})") << 2.5 << "Cudbi"
            << "B";
        // The inventory name is read only from a map. A bare text in its place gives no name, and
        // no error either.
        QTest::newRow("inventory as text") << QByteArray(R"({"inventory":"Cudbi"})") << 2.5 << "-"
                                           << "-";
    }
    void reading() {
        QFETCH(QByteArray, patch);
        QFETCH(double, yards);
        QFETCH(QString, inventory);
        QFETCH(QString, buyer);
        Json row = fabricRow(1);
        fabricPatchRow(row, patch);
        // Reads the record directly, without a provider or a request, so a failure here points at
        // the parsing alone.
        const FabricSale sale = FabricSale::fromJson(row);
        QCOMPARE(sale.yardsSold, yards);
        // The total is checked in every row, because a patch to the yards or the names must not
        // disturb it: 10 in the reply is 1000 cents.
        QCOMPARE(sale.totalAmount, Money::fromCents(1000));
        QCOMPARE(sale.inventoryName.value_or("-"), inventory);
        QCOMPARE(sale.buyerBranchName.value_or("-"), buyer);
        QCOMPARE(sale.accountName.value_or("-"), QString("Khasnadda"));
    }

    // Each row breaks either the sale or the summary, and gives the full error text expected. The
    // bytes "null" parse to a JSON null, which fabricHistoryReply turns into a reply with no
    // summary.
    void failedLoad_data() {
        QTest::addColumn<QByteArray>("rowPatch");
        QTest::addColumn<QByteArray>("summary");
        QTest::addColumn<QString>("error");
        QTest::newRow("no sale date") << QByteArray(R"({"sale_date":"drop"})") << QByteArray("null")
                                      << "Exception: fabric sale: \"sale_date\" is not a text";
        // The id must be a JSON integer. "5" is refused even though yards sent as text are
        // accepted.
        QTest::newRow("id as text") << QByteArray(R"({"id":"5"})") << QByteArray("null")
                                    << "Exception: fabric sale: \"id\" is not an integer";
        // For a nested field the text names the outer key too, as payment."payment_method", so the
        // message shows where the bad value sits.
        QTest::newRow("payment method a number")
            << QByteArray(R"({"payment":{"payment_method":5}})") << QByteArray("null")
            << "Exception: fabric sale: payment.\"payment_method\" is not a text";
        // The empty patch leaves the row good, so the failure can only come from the null revenue
        // in the summary.
        QTest::newRow("revenue null")
            << QByteArray("{}") << QByteArray(R"({"total_yards_sold":1,"total_revenue":null})")
            << "Exception: fabric sales: \"total_revenue\" is not a number";
    }
    // One bad row or summary fails the whole load with the reading error's text; the rows read before
    // a failed fresh load are gone, and the totals stay.
    void failedLoad() {
        QFETCH(QByteArray, rowPatch);
        QFETCH(QByteArray, summary);
        QFETCH(QString, error);
        testing::SessionBound<FabricSaleProvider> provider;
        provider.stub.open(token);
        // A good load from the seeded history comes first, so there are 20 rows and real totals
        // that the failing load can remove or keep.
        QCoro::waitFor(provider.fetchSalesHistory(true));
        QCOMPARE(provider.sales().size(), 20);
        const Money revenue = provider.totalRevenue();
        // Guards the comparison at the end: if the revenue were zero here, "unchanged" would also
        // hold for totals that had been reset.
        QVERIFY(revenue > Money());
        // The bad row stands second, behind a good one. The later check for an empty list then
        // shows that a row already read from the failing reply is not kept.
        Json bad = fabricRow(2);
        fabricPatchRow(bad, rowPatch);
        service().once(
            "GET", "/fabric-sales",
            Response::json(200, fabricHistoryReply(Json::array({fabricRow(1), bad}), 1, 1, jsonOf(summary))));
        // `true` asks for a fresh load, which starts again at page 1 and clears the old rows. That
        // is why the 20 earlier rows are gone as well.
        QCoro::waitFor(provider.fetchSalesHistory(true));
        QCOMPARE(provider.errorMessage().value_or("-"), error);
        QVERIFY(provider.sales().isEmpty());
        QCOMPARE(provider.totalRevenue(), revenue);
        // A load that fails must still end the loading state, or the screen would wait for ever.
        QVERIFY(!provider.isLoading());
    }

    void missingSummaryKeepsTotals() {
        testing::SessionBound<FabricSaleProvider> provider;
        provider.stub.open(token);
        // The totals come as texts here: "30.25" must become 3025 cents and "7.5" must become 7.5
        // yards.
        service().once("GET", "/fabric-sales",
                       Response::json(200, fabricHistoryReply(Json::array({fabricRow(1)}), 1, 1,
                                                              fabricSummaryOf("7.5", "30.25"))));
        QCoro::waitFor(provider.fetchSalesHistory(true));
        QCOMPARE(provider.totalRevenue(), Money::fromCents(3025));
        // The null pointer becomes a JSON null, so this second reply carries no `summary` key at
        // all.
        service().once("GET", "/fabric-sales",
                       Response::json(200, fabricHistoryReply(Json::array({fabricRow(2)}), 1, 1, nullptr)));
        QCoro::waitFor(provider.fetchSalesHistory(true));
        // The second load really took place: its one row, id 2, replaced the first. Only the
        // totals are carried over from the earlier reply.
        QCOMPARE(provider.sales().size(), 1);
        QCOMPARE(provider.sales().first().id, 2);
        QCOMPARE(provider.totalRevenue(), Money::fromCents(3025));
        QCOMPARE(provider.totalYardsSold(), 7.5);
    }

    // The seeded history: three pages of 20; the last ends the paging, and a further call then
    // returns without a notice or a request.
    void pagesToTheEnd() {
        testing::SessionBound<FabricSaleProvider> provider;
        provider.stub.open(token);
        QCoro::waitFor(provider.fetchSalesHistory(true));
        // currentPage is the page to be asked for next, not the one just read: after page 1 has
        // arrived it is 2.
        QCOMPARE(provider.currentPage(), 2);
        QVERIFY(provider.hasMore());
        // Without arguments the call continues where the last one ended and appends its rows to
        // those already held.
        QCoro::waitFor(provider.fetchSalesHistory());
        QCOMPARE(lastQuery(), QString("page=2&per_page=20"));
        QCOMPARE(provider.currentPage(), 3);
        QCoro::waitFor(provider.fetchSalesHistory());
        // Two full pages and a short one: 20 + 20 + 5 = 45 rows.
        QCOMPARE(provider.sales().size(), 45);
        QVERIFY(!provider.hasMore());
        // Count and spy are set up only after the last page, so the loads above do not show in
        // either of them.
        const int requests = service().requests().size();
        QSignalSpy changed(&provider, &FabricSaleProvider::changed);
        QCoro::waitFor(provider.fetchSalesHistory());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(service().requests().size(), requests);
        // A refresh empties the rows at once.
        auto refresh = provider.fetchSalesHistory(true);
        // Checked before the task is awaited. A QCoro task runs at once up to its first
        // suspension, so rows and loading flag must already have changed while the answer is still
        // on its way.
        QVERIFY(provider.sales().isEmpty());
        QVERIFY(provider.isLoading());
        // Waiting for the refresh lets it finish before the provider goes out of scope, and shows
        // that it refills the list with page 1 alone.
        QCoro::waitFor(std::move(refresh));
        QCOMPARE(provider.sales().size(), 20);
    }

    // The expected texts fix both which parameters are sent and their order, as the whole query is
    // compared.
    void query_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("withFilters");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing") << "" << false << "page=1&per_page=20";
        // Only a truly empty search is left out. Two blanks count as a search and are sent
        // untrimmed.
        QTest::newRow("blanks sent as typed") << "  " << false << "page=1&per_page=20&search_query=  ";
        QTest::newRow("everything")
            << "Cudbi" << true
            << "page=1&per_page=20&search_query=Cudbi&start_date=2026-01-01&end_date=2026-01-31&branch_id=12";
    }
    void query() {
        QFETCH(QString, search);
        QFETCH(bool, withFilters);
        QFETCH(QString, expected);
        testing::SessionBound<FabricSaleProvider> provider;
        provider.stub.open(token);
        // The short call leaves dates and branch at their defaults, which shows that filters not
        // given add no empty parameters to the query.
        if (withFilters)
            QCoro::waitFor(
                provider.fetchSalesHistory(true, search, QString("2026-01-01"), QString("2026-01-31"), 12));
        else
            QCoro::waitFor(provider.fetchSalesHistory(true, search));
        QCOMPARE(lastQuery(), expected);
    }

    // The answer of an overtaken load changes nothing.
    void overtakenLoadIsDropped() {
        testing::SessionBound<FabricSaleProvider> provider;
        provider.stub.open(token);
        // The gate holds back the first answer until release() is called, so the test decides the
        // order of the two answers instead of relying on timing.
        auto gate = std::make_shared<fake::AnswerGate>();
        service().once("GET", "/fabric-sales",
                       Response::json(200, fabricHistoryReply(Json::array({fabricRow(1, "Old")}), 1, 1,
                                                              fabricSummaryOf(1, 99)))
                           .heldBy(gate));
        // Taken before the first load, because the login in init has already been logged.
        const int before = service().requests().size();
        auto first = provider.fetchSalesHistory(true, "old");
        // The first request must have reached the service, and so have taken the "Old" reply,
        // before the next one is scripted. Otherwise the second load could pick up the held
        // answer.
        QVERIFY(service().waitForRequests(before + 1));
        service().once("GET", "/fabric-sales",
                       Response::json(200, fabricHistoryReply(Json::array({fabricRow(2, "New")}), 1, 1,
                                                              fabricSummaryOf(2, 5))));
        // The newer load starts and finishes while the older one is still held.
        QCoro::waitFor(provider.fetchSalesHistory(true, "new"));
        // Only now does the old answer arrive. Waiting for the first task as well makes sure it
        // has been handled before the state is checked; without that wait the checks could pass
        // too early.
        gate->release();
        QCoro::waitFor(std::move(first));
        QCOMPARE(provider.sales().size(), 1);
        QCOMPARE(provider.sales().first().inventoryName.value_or("-"), QString("New"));
        // 5.00 from the newer summary; the overtaken one would have given 99.00.
        QCOMPARE(provider.totalRevenue(), Money::fromCents(500));
        // Being overtaken is not an error, so nothing is reported to the user.
        QVERIFY(!provider.errorMessage());
    }

    // A sale at the seeded demo: the body in its order, the stock lowered and the money booked.
    void saleAtTheDemo() {
        testing::SessionBound<FabricSaleProvider> provider;
        provider.stub.open(token);
        // Looks the material up in the demo's live state at each call. An id that is not there
        // gives an empty text.
        const auto stockOf = [this](qint64 id) {
            for (const Json &item : demo->state().inventoryItems)
                if (item["id"] == id)
                    return item["quantity_on_hand"].get<std::string>();
            return std::string();
        };
        const auto balanceOf = [this](qint64 id) { return demo->state().financeCents.value(id); };
        // Stock and balance are copied before the sale, because the demo changes its own state
        // when it answers.
        const std::string stock = stockOf(1001);
        const qint64 balance = balanceOf(1);
        // 2.5 yards at 4 each is 10.00, which is the 1000 cents expected on account 1 below.
        QVERIFY(QCoro::waitFor(provider.sellFabric(1001, 2.5, 4, 1, QString("Socoto"), std::nullopt)).ok());
        const fake::Request &sent = service().requests().last();
        // Compared byte for byte: the keys keep this order, the price is written as a decimal
        // (4.0), and a missing buyer branch is sent as null rather than left out.
        QCOMPARE(sent.body, QByteArray(R"({"inventory_id":1001,"yards":2.5,"price_per_yard":4.0,)"
                                       R"("account_id":1,"customer_name":"Socoto","buyer_branch_id":null})"));
        // A sale carries a key by which the service can recognise a repeat; droppedSaleIsUnknown
        // shows what it is for.
        QVERIFY(!sent.header("Idempotency-Key").isEmpty());
        // The stock is kept as text, so both sides are turned into numbers and the difference is
        // independent of how many decimals are written.
        QCOMPARE(QString::fromStdString(stockOf(1001)).toDouble(),
                 QString::fromStdString(stock).toDouble() - 2.5);
        QCOMPARE(balanceOf(1), balance + 1000);
        // The submitting flag is down again once the sale has been answered, so another sale can
        // follow.
        QVERIFY(!provider.isSubmitting());
        // Too many yards: the service's field errors.
        const Called<void> refused = QCoro::waitFor(provider.sellFabric(1001, 9999, 4, 1, std::nullopt, 12));
        QVERIFY(!refused.ok());
        const OptionalJson errors = FabricSaleProvider::errorsOf(refused.failure);
        // With no errors at all this compares the text of a null instead of reading an empty
        // optional, so the test fails with a readable difference.
        QCOMPARE(jsonText((errors ? *errors : Json())),
                 QString(R"({"yards":["Stock-ga kuma filna tiradan."]})"));
    }

    // How a refused sale's body becomes the map shown on the form: each field with a list of
    // texts, or one text under `general` when the reply has only a message.
    void refusals_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("errors");
        QTest::newRow("message only")
            << 422 << QByteArray(R"({"message":"Ma suurtowdo"})") << R"({"general":"Ma suurtowdo"})";
        // Once there are field errors, the reply's own message ("x") is not added beside them.
        QTest::newRow("field errors") << 422 << QByteArray(R"({"message":"x","errors":{"yards":["A","B"]}})")
                                      << R"({"yards":["A","B"]})";
        // A field's error may come as one text: it is the field's error all the same.
        QTest::newRow("a text per field")
            << 422 << QByteArray(R"({"errors":{"yards":"Not enough"}})") << R"({"yards":["Not enough"]})";
        // Each field is brought to a list on its own, so both forms may stand in one reply, and
        // the null entry in the price list is dropped.
        QTest::newRow("a text and a list")
            << 422 << QByteArray(R"({"errors":{"yards":"Not enough","price_per_yard":["Too low",null]}})")
            << R"({"yards":["Not enough"],"price_per_yard":["Too low"]})";
    }
    void refusals() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, errors);
        testing::SessionBound<FabricSaleProvider> provider;
        provider.stub.open(token);
        // The scripted answer takes the place of the demo's, so the sale itself may be any; only
        // the status and the body matter here.
        service().once("POST", "/sell-fabric", Response::json(status, jsonOf(body)));
        const Called<void> sold =
            QCoro::waitFor(provider.sellFabric(1001, 1, 1, 1, std::nullopt, std::nullopt));
        QVERIFY(!sold.ok());
        const OptionalJson kept = FabricSaleProvider::errorsOf(sold.failure);
        QCOMPARE(jsonText((kept ? *kept : Json())), errors);
        // A refusal is a definite answer. It must not be reported as unknown, which is kept for a
        // sale that may have been recorded.
        QVERIFY(!sold.unknown());
    }

    // A sale whose answer is lost may have been recorded: it says so, and the very same sale sent
    // again carries the same key, so the service records it once.
    void droppedSaleIsUnknown() {
        testing::SessionBound<FabricSaleProvider> provider;
        provider.stub.open(token);
        // Tells the demo to drop its answer to the sale. The request is still carried out, which
        // the sales count below confirms.
        QVERIFY(!testing::run(ApiClient::post(
                                  "/demo/answer-faults",
                                  Json{{"method", "POST"}, {"path", "/sell-fabric"}, {"faults", {"drop"}}}))
                     .error);
        // Counted before the first attempt, so the final check covers both sends together.
        const qsizetype sales = demo->state().fabricSales.size();
        const Called<void> lost =
            QCoro::waitFor(provider.sellFabric(1001, 1, 3, 1, std::nullopt, std::nullopt));
        QVERIFY(!lost.ok());
        QVERIFY(lost.unknown());
        // The unknown outcome reaches the form as a `general` error, the same place as a refusal
        // that has only a message.
        QCOMPARE(textAt(*FabricSaleProvider::errorsOf(lost.failure), "general"),
                 FabricSaleProvider::unknownOutcomeText);
        // Kept as a copy, because the next sale becomes the last request in the log.
        const QByteArray key = service().requests().last().header("Idempotency-Key");
        // The sale exists at the service although the caller saw a failure. Treating that failure
        // as "not sold" would invite a double sale.
        QCOMPARE(demo->state().fabricSales.size(), sales + 1);
        // The arguments are exactly those of the lost sale; that sameness is what makes the
        // provider use the earlier key again.
        QVERIFY(QCoro::waitFor(provider.sellFabric(1001, 1, 3, 1, std::nullopt, std::nullopt)).ok());
        QCOMPARE(service().requests().last().header("Idempotency-Key"), key);
        // Still one more than at the start: the second request succeeded but was matched by its
        // key to the sale already recorded.
        QCOMPARE(demo->state().fabricSales.size(), sales + 1);
    }

    void emptiesOnSignOut() {
        // A real AuthProvider takes the place of the session stub, as the sign-out has to come
        // from it. It is declared first and so outlives the provider bound to it.
        AuthProvider auth;
        testing::SessionBound<FabricSaleProvider> provider;
        provider.bindSession(&auth);
        QCoro::waitFor(auth.login(fake::SeededService::ownerPhone(), fake::SeededService::demoPassword));
        QCoro::waitFor(provider.fetchSalesHistory(true));
        // Rows and revenue must be there before the sign-out, or the empty state afterwards would
        // prove nothing.
        QVERIFY(!provider.sales().isEmpty());
        QVERIFY(provider.totalRevenue() > Money());
        QCoro::waitFor(auth.logout());
        QVERIFY(provider.sales().isEmpty());
        // Signing out resets the totals too, unlike a failed load or a reply without a summary,
        // both of which keep them.
        QCOMPARE(provider.totalRevenue(), Money());
        QCOMPARE(provider.totalYardsSold(), 0.0);
    }
};

// A Q_OBJECT class declared in a .cpp file needs its generated .moc included after the class, as
// on the next line.
QUORVANE_TEST(TestFabricSaleProvider)
#include "test_fabric_sale_provider.moc"
