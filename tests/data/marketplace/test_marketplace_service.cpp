// The marketplace's records and its service, over real HTTP: the request of every operation at the
// scripted fake (paths, queries, bodies, multipart parts), the replies of the wrong shape, the lenient
// reading of items and tailors, and the seeded demo's market, reviews and shop items.
#include "core/json.h"
#include "core/reply_shape_error.h"
#include "data/account/auth_provider.h"
#include "data/marketplace/marketplace_service.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "strict_json.h"
#include "test_main.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

using fake::Json;
using fake::Response;
using testing::entryAt;
using testing::textAt;

namespace {

// The smallest page that reads without an error: no rows and a null link to a next page. It serves
// the tests that look at the request and not at the rows.
Json marketEmptyPage() { return Json{{"data", Json::array()}, {"next_page_url", nullptr}}; }

// Files to upload, named as a picker would give them.
QStringList marketPictures(const QTemporaryDir &dir, const QStringList &names) {
    // The caller owns the directory, and QTemporaryDir deletes its files when it is destroyed, so
    // it has to outlive every upload that uses these paths.
    QStringList paths;
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // The content repeats the name, so an uploaded part shows which file its bytes came from:
        // "a.jpg" holds "picture a.jpg". The QFile closes at the end of each pass, which puts the
        // bytes on disk before the path is used.
        file.write("picture " + name.toUtf8());
        paths << path;
    }
    return paths;
}

// Five text fields and no file. The publish test counts exactly five parts for an upload without
// pictures, so a field added here changes that count. The price is text, so "12.50" has to arrive
// with its last zero.
FormFields marketItemFields() {
    return FormFields{{QStringLiteral("title"), QStringLiteral("Khamiis")},
                      {QStringLiteral("description"), QStringLiteral("Cudbi")},
                      {QStringLiteral("price"), QStringLiteral("12.50")},
                      {QStringLiteral("whatsapp_number"), QStringLiteral("0612345678")},
                      {QStringLiteral("category_id"), QStringLiteral("2")}};
}

} // namespace

// Each test scripts the fake's replies with on(), runs one operation to its end through
// testing::run, and then checks two sides: the outcome's value or typed error, and the requests
// that the fake recorded. A function ending in _data gives the rows for the test of the same name,
// and its column names and types must match the QFETCH lines there.
class TestMarketplaceService : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    // Reaches through the fixture, so it may be called only between init() and cleanup().
    fake::FakeService &service() { return fixture->service; }

private slots:
    // Qt Test runs init() and cleanup() around each test function and each data row. The fake
    // therefore starts every row with no routes and no recorded requests, which the exact request
    // counts below depend on.
    void init() { fixture = std::make_unique<testing::SessionFixture>(); }
    void cleanup() { fixture.reset(); }

    // The gender travels as a query parameter: the same bytes as "?page=1&gender=women" for a plain
    // gender, and a text that would add a parameter stays one value.
    void topTailorsSendThePageAndTheGenderUnlessAll_data() {
        QTest::addColumn<QString>("gender");
        QTest::addColumn<int>("page");
        QTest::addColumn<QByteArray>("query");
        // "all" and the empty text both mean no filter, so the parameter is left out altogether
        // and not sent with an empty value.
        QTest::newRow("all") << "all" << 1 << QByteArray("page=1");
        QTest::newRow("empty") << "" << 2 << QByteArray("page=2");
        QTest::newRow("women") << "women" << 1 << QByteArray("page=1&gender=women");
        QTest::newRow("men") << "men" << 3 << QByteArray("page=3&gender=men");
        // The "&" must become %26 and the "=" %3D. Unescaped, "x&page=9" would put a second page
        // parameter into the query.
        QTest::newRow("no parameter slips in") << "x&page=9" << 1 << QByteArray("page=1&gender=x%26page%3D9");
    }
    void topTailorsSendThePageAndTheGenderUnlessAll() {
        QFETCH(QString, gender);
        QFETCH(int, page);
        QFETCH(QByteArray, query);
        // The route is given by method and path alone; the query is checked afterwards on the
        // recorded request.
        service().on("GET", "/market/top-tailors", Response::json(200, marketEmptyPage()));
        MarketplaceService market;
        QVERIFY(testing::run(market.getTopTailors(QStringLiteral("tok"), gender, page)).value);
        const fake::Request &request = service().last();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, QStringLiteral("/market/top-tailors"));
        // The raw bytes are compared because they show the escaping and the order of the
        // parameters, which a decoded query would hide.
        QCOMPARE(request.rawQuery, query);
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));
    }

    // Every read: its path and query, one request each.
    void readsAskTheirPathsWithTheirQueries() {
        // Each route answers with a small reply in the shape its read accepts: a map with "data"
        // for pages, a bare list for the categories and the own items, a map for the reviews.
        service().on("GET", "/market/items", Response::json(200, marketEmptyPage()));
        service().on("GET", "/market/tailors/12/items", Response::json(200, marketEmptyPage()));
        // The outer braces are the list, the next pair is its one row, and the inner ones are that
        // row's keys and values.
        service().on("GET", "/market/categories",
                     Response::json(200, Json::array({{{"id", 7}, {"name", "Dirac"}}})));
        service().on("GET", "/market/my-items", Response::json(200, Json::array()));
        service().on("GET", "/businesses/12/reviews", Response::json(200, Json::object()));
        MarketplaceService market;

        QVERIFY(testing::run(market.getItems(QStringLiteral("t"), 1)).value);
        QCOMPARE(service().last().rawQuery, QByteArray("page=1"));
        // The optional third argument is the category. It adds category_id after the page, while
        // the call above, made without it, sends the page alone.
        QVERIFY(testing::run(market.getItems(QStringLiteral("t"), 2, 7)).value);
        QCOMPARE(service().last().rawQuery, QByteArray("page=2&category_id=7"));
        QCOMPARE(service().last().query.queryItemValue("category_id"), QStringLiteral("7"));

        QVERIFY(testing::run(market.getTailorItems(QStringLiteral("t"), 12, 1)).value);
        QCOMPARE(service().last().path, QStringLiteral("/market/tailors/12/items"));
        QCOMPARE(service().last().rawQuery, QByteArray("page=1"));

        const auto categories = testing::run(market.getCategories(QStringLiteral("t")));
        QVERIFY(categories.value);
        QCOMPARE(categories.value->size(), 1);
        QCOMPARE(categories.value->constFirst().id, std::optional<qint64>(7));
        QCOMPARE(categories.value->constFirst().name, QStringLiteral("Dirac"));
        QVERIFY(testing::run(market.getMyItems(QStringLiteral("t"))).value);
        // An empty map is enough for the reviews to read as a success, so none of their keys is
        // required.
        QVERIFY(testing::run(market.getTailorReviews(QStringLiteral("t"), 12)).value);
        QCOMPARE(service().last().path, QStringLiteral("/businesses/12/reviews"));
        // Two item pages, one tailor's items, the categories, the own items and the reviews make
        // six. A read that sent a second request would break the count.
        QCOMPARE(service().requests().size(), 6);
        for (const fake::Request &request : service().requests())
            QCOMPARE(request.method, QByteArray("GET"));
    }

    // A tailor's items for no business fail at once, naming the argument, without a request.
    void tailorItemsRefuseABusinessIdOfZeroOrLess_data() {
        QTest::addColumn<qint64>("businessId");
        // Zero is the boundary and -3 stands for the values below it, so a check for zero alone
        // would fail the second row.
        QTest::newRow("0") << qint64(0);
        QTest::newRow("-3") << qint64(-3);
    }
    void tailorItemsRefuseABusinessIdOfZeroOrLess() {
        QFETCH(qint64, businessId);
        MarketplaceService market;
        // No route is scripted, because the call has to fail before anything is sent. The empty
        // request list at the end proves that it did.
        const auto outcome = testing::run(market.getTailorItems(QStringLiteral("t"), businessId, 1));
        const auto error = outcome.errorAs<MarketArgumentError>();
        QVERIFY(error);
        QCOMPARE(error->name, QStringLiteral("businessId"));
        // The error carries the refused value along with the argument's name, so a caller can
        // report both.
        QCOMPARE(error->value, businessId);
        QVERIFY(service().requests().isEmpty());
    }

    // Replies of the wrong shape fail: lists that are maps, and pages that are lists.
    void repliesOfTheWrongShapeFail() {
        // A map around the rows is the right shape for a page but not for these two reads, which
        // take a bare list. The rows inside "data" are not looked for.
        service().on("GET", "/market/categories", Response::json(200, Json{{"data", Json::array()}}));
        service().on("GET", "/market/my-items", Response::json(200, Json{{"data", Json::array()}}));
        service().on("GET", "/market/items", Response::json(200, Json::array()));
        // Here the shape is right and only the key is absent, which reads as an empty page. The
        // items route above gets a list instead, and that fails.
        service().on("GET", "/market/top-tailors", Response::json(200, Json::object()));
        MarketplaceService market;
        // errorAs asks for the exact kind of failure, so a refused connection or an HTTP error
        // would not pass as a wrong shape.
        QVERIFY(testing::run(market.getCategories(QStringLiteral("t"))).errorAs<ReplyShapeError>());
        QVERIFY(testing::run(market.getMyItems(QStringLiteral("t"))).errorAs<ReplyShapeError>());
        QVERIFY(testing::run(market.getItems(QStringLiteral("t"), 1)).errorAs<ReplyShapeError>());
        // A page without "data" has no rows.
        const auto tailors = testing::run(market.getTopTailors(QStringLiteral("t"), "all", 1));
        QVERIFY(tailors.value);
        QVERIFY(tailors.value->items.isEmpty());
    }

    // The publish sends the fields and one file part per picture, "images[0]".. in list order, each
    // named by its file alone; the change is the same multipart POST on the item's path.
    void publishingAndChangingSendMultipartPosts() {
        // Declared before the uploads and kept to the end of the test, since the picture files
        // live in it.
        QTemporaryDir dir;
        // The names are out of alphabetical order, so an upload that sorted its files would put
        // a.jpg at images[0] and fail.
        const QStringList pictures = marketPictures(dir, {"b.jpg", "a.jpg", "c.png"});
        service().on("POST", "/market/items", Response::json(201, Json{{"message", "La gudbiyay"}}));
        service().on("POST", "/market/items/41", Response::json(200, Json{{"message", "La beddelay"}}));
        MarketplaceService market;

        // With no pictures the publish is still multipart, made of the five text fields and
        // nothing else.
        const auto bare = testing::run(market.uploadMarketItem(QStringLiteral("t"), marketItemFields(), {}));
        QVERIFY(bare.value);
        QCOMPARE(textAt(*bare.value, "message"), QStringLiteral("La gudbiyay"));
        // A reference to the latest request, read before the next upload is sent.
        const fake::Request &plain = service().last();
        QCOMPARE(plain.parts.size(), 5);
        for (const fake::Part &part : plain.parts)
            QVERIFY(!part.isFile());
        QCOMPARE(QString::fromUtf8(plain.part("price")->data), QStringLiteral("12.50"));

        QVERIFY(
            testing::run(market.uploadMarketItem(QStringLiteral("t"), marketItemFields(), pictures)).value);
        // This one is copied, so it stays as it is while later requests are recorded.
        const fake::Request upload = service().last();
        // Joining each file part as "name=fileName" lets a single comparison check the index, the
        // order and the absence of a directory. The second picture, for example, gives
        // "images[1]=a.jpg".
        QStringList files;
        for (const fake::Part &part : upload.parts)
            if (part.isFile())
                files << part.name + u'=' + part.fileName;
        QCOMPARE(files, (QStringList{"images[0]=b.jpg", "images[1]=a.jpg", "images[2]=c.png"}));
        // Ties the part's name to its content: index 1 must hold the bytes of a.jpg, not just its
        // name.
        QCOMPARE(upload.part("images[1]")->data, QByteArray("picture a.jpg"));
        QCOMPARE(QString::fromUtf8(upload.part("title")->data), QStringLiteral("Khamiis"));

        // mid(0, 1) passes b.jpg alone, so images[0] must be present and images[1] absent in the
        // change.
        QVERIFY(testing::run(
                    market.updateMarketItem(QStringLiteral("t"), 41, marketItemFields(), pictures.mid(0, 1)))
                    .value);
        const fake::Request &change = service().last();
        QCOMPARE(change.method, QByteArray("POST"));
        QCOMPARE(change.path, QStringLiteral("/market/items/41"));
        // Only the start is compared, because a multipart header goes on with a boundary that
        // differs between requests.
        QVERIFY(change.header("Content-Type").startsWith("multipart/form-data"));
        QCOMPARE(change.part("images[0]")->fileName, QStringLiteral("b.jpg"));
        QVERIFY(!change.part("images[1]"));
    }

    // A 204 carries no body, so the delete must succeed without reading any JSON from the reply.
    void deleteTakesTheEmptyAnswerAsSuccess() {
        service().on("DELETE", "/market/items/41", Response::empty(204));
        MarketplaceService market;
        QVERIFY(testing::run(market.deleteMarketItem(QStringLiteral("t"), 41)).value);
        QCOMPARE(service().last().method, QByteArray("DELETE"));
        QCOMPARE(service().last().path, QStringLiteral("/market/items/41"));
    }

    // The rating is a JSON number; the comment goes as it was written.
    void aReviewSendsItsRatingAsANumber() {
        service().on("POST", "/businesses/12/reviews", Response::json(201, Json{{"message", "Mahadsanid"}}));
        MarketplaceService market;
        // Leading spaces, a final newline and a character outside the basic plane, which QString
        // stores as two units. Trimming the text or encoding it wrongly would show in the
        // comparison below.
        const QString comment = QStringLiteral("  Aad u fiican \U0001F44D\n");
        QVERIFY(testing::run(market.submitReview(QStringLiteral("t"), 12, 4, comment)).value);
        const Json body = service().last().json();
        // This is false for the text "4" and for 4.0, so it pins the JSON type as well as the
        // value.
        QVERIFY(body["rating"].is_number_integer());
        QCOMPARE(body["rating"].get<int>(), 4);
        QCOMPARE(QString::fromStdString(body["comment"].get<std::string>()), comment);
        // The rating and the comment are the whole body; the business is named by the path alone.
        QCOMPARE(body.size(), std::size_t(2));
    }

    // An id keeps the text it was sent as (a number its JSON digits) and reads as a whole number only
    // when that text is one, however long or padded.
    void idsReadAsSent_data() {
        QTest::addColumn<QByteArray>("sent");
        // The prefix tells the kind: "n:" for a number, "t:" for a text and "none" for null. Thus
        // 7 and "7" have different identities even though both read as the whole number 7.
        QTest::addColumn<QString>("identity");
        QTest::addColumn<std::optional<qint64>>("integer");
        using Whole = std::optional<qint64>;
        QTest::newRow("number") << QByteArray("7") << "n:7" << Whole(7);
        QTest::newRow("negative number") << QByteArray("-7") << "n:-7" << Whole(-7);
        // This is 2^64 - 1, beyond what qint64 holds. The digits are kept in the identity, and the
        // whole number is empty instead of wrapping to -1.
        QTest::newRow("largest unsigned")
            << QByteArray("18446744073709551615") << "n:18446744073709551615" << Whole();
        // 2^63 - 1 is the largest value that still reads as a whole number.
        QTest::newRow("largest whole")
            << QByteArray("9223372036854775807") << "n:9223372036854775807" << Whole(9223372036854775807LL);
        QTest::newRow("decimal") << QByteArray("7.5") << "n:7.5" << Whole();
        // The identity keeps the leading zeros, while the whole number drops them: "0042" reads as
        // 42.
        QTest::newRow("text of digits") << QByteArray("\"0042\"") << "t:0042" << Whole(42);
        QTest::newRow("eighteen digits")
            << QByteArray("\"999999999999999999\"") << "t:999999999999999999" << Whole(999999999999999999LL);
        // Nineteen digits can fit, as the largest whole number above does, but this one is greater
        // than it. The limit is therefore the value and not the length of the text.
        QTest::newRow("nineteen digits, too large")
            << QByteArray("\"9999999999999999999\"") << "t:9999999999999999999" << Whole();
        QTest::newRow("padded text") << QByteArray("\" 12 \"") << "t: 12 " << Whole(12);
        QTest::newRow("signed text") << QByteArray("\"+12\"") << "t:+12" << Whole(12);
        QTest::newRow("text") << QByteArray("\"a1\"") << "t:a1" << Whole();
        // An empty text is still a text id, "t:", and so differs from a missing one, although
        // neither has a whole number.
        QTest::newRow("empty text") << QByteArray("\"\"") << "t:" << Whole();
        QTest::newRow("missing") << QByteArray("null") << "none" << Whole();
    }
    void idsReadAsSent() {
        QFETCH(QByteArray, sent);
        QFETCH(QString, identity);
        QFETCH(std::optional<qint64>, integer);
        // The bytes go through the application's own parser, so digits lost in parsing would show
        // here as well. The result is dereferenced unchecked, so every row must be valid JSON.
        const MarketId id = MarketId::fromJson(*json::parse(sent));
        QCOMPARE(id.identity(), identity);
        QCOMPARE(id.integer(), integer);
    }

    // Ids keep their kind, prices read as decimal amounts, designs are true or 1, pictures follow the
    // storage rule, and the shop's pictures may come as a JSON text.
    void itemsAreReadKeyByKey() {
        // Two sources for the seller's id disagree on purpose, 21 in "business" and 22 in
        // "business_id". The nested one must win.
        const MarketItem item =
            MarketItem::fromJson(Json{{"id", 5},
                                      {"title", "Khamiis"},
                                      {"price", "12.5"},
                                      {"images", Json::array({"market/a.png", "market/b.png"})},
                                      {"is_template", 1},
                                      {"business", {{"id", 21}, {"business_name", "Sahra"}}},
                                      {"business_id", 22},
                                      {"tailor_name", "Cabdi"}});
        QCOMPARE(item.id, MarketId::number(5));
        QVERIFY(item.id != MarketId::textId("5"));
        // Equality separates the number 5 from the text "5", but key() is the same for both, so it
        // cannot tell the two kinds apart.
        QCOMPARE(item.id.key(), MarketId::textId("5").key());
        QCOMPARE(item.amount(), Money::fromCents(1250));
        QVERIFY(item.isTemplate);
        QCOMPARE(item.sellerName(), std::optional<QString>("Sahra"));
        QCOMPARE(item.businessId, std::optional<QString>("21"));
        // A relative path gets the storage base in front, and the first of the two pictures is the
        // one used.
        QCOMPARE(item.pictureUrl(), std::optional<QString>(AppConfig::storageBase() + "market/a.png"));
        // The item also keeps the map it was read from, so keys that gave way to others, such as
        // tailor_name here, can still be looked up.
        QCOMPARE(textAt(*item.map, "tailor_name"), QStringLiteral("Cabdi"));

        // The same keys in less regular forms: a text id, a price that is no number, pictures as a
        // JSON text and the design flag as text.
        const MarketItem odd = MarketItem::fromJson(Json{{"id", "5"},
                                                         {"price", "qiimo"},
                                                         {"images", "[\"http://x/storage/market/c.png\"]"},
                                                         {"is_template", "1"}});
        QCOMPARE(odd.id, MarketId::textId("5"));
        QVERIFY(!odd.price);
        // An unreadable price counts as zero in sums, while shownPrice() still gives the text as
        // it was sent.
        QCOMPARE(odd.amount(), Money());
        // The number 1 marks a design but the text "1" does not.
        QVERIFY(!odd.isTemplate);
        QCOMPARE(odd.shownPrice(), QStringLiteral("qiimo"));
        // A picture that is already a full address is passed on without the storage base.
        QCOMPARE(odd.pictureUrl(), std::optional<QString>("http://x/storage/market/c.png"));
        QVERIFY(!MarketItem::fromJson(Json{{"images", Json::array()}}).pictureUrl());
        // A zero price is enough here, as this item has no is_template key.
        QVERIFY(MarketItem::fromJson(Json{{"price", "0.00"}}).isDesignOrFree());
        // A list where a map belongs gives an item with a null id and no exception.
        QVERIFY(MarketItem::fromJson(Json::array()).id.isNull());
    }

    // The seeded market: its categories, five pages of items with a repeat, tailors by gender, reviews
    // and a customer's review, and the owner's own items from publishing to deletion.
    void theSeededMarketplaceAnswersAsTheServiceWould() {
        // The demo has to be installed on the fake before the first login, because its replies
        // include the accounts used below.
        fake::SeededService demo(service());
        AuthProvider auth;
        QVERIFY(
            testing::run(auth.login(fake::SeededService::customerPhone(), fake::SeededService::demoPassword))
                .value);
        // A copy of the token, so the customer's stays at hand when the owner signs in later
        // through the same AuthProvider.
        const QString customer = *auth.token();
        MarketplaceService market;
        QCOMPARE(testing::run(market.getCategories(customer)).value->size(), 6);
        int pages = 0;
        QSet<QString> seen;
        int rows = 0;
        // The loop has no upper bound of its own. It ends at the page whose next link is not a
        // string, and a failed read leaves the test through QVERIFY.
        for (int page = 1;; ++page) {
            const auto read = testing::run(market.getItems(customer, page));
            QVERIFY(read.value);
            ++pages;
            for (const MarketItem &item : read.value->items) {
                // Counted by identity, so an item that comes twice adds to the rows but not to the
                // set: 70 different items with one repeat would give 71 rows.
                seen.insert(item.id.identity());
                ++rows;
            }
            if (!entryAt(read.value->reply, "next_page_url").is_string()) // null on the last page
                break;
        }
        QCOMPARE(pages, 5);
        QCOMPARE(rows, static_cast<int>(seen.size()) + 1); // one item comes again on page 2
        QVERIFY(seen.size() >= 70);
        const auto designs = testing::run(market.getItems(customer, 1, 6));
        for (const MarketItem &item : designs.value->items)
            QVERIFY(item.isTemplate);

        const auto women = testing::run(market.getTopTailors(customer, "women", 1));
        const auto all = testing::run(market.getTopTailors(customer, "all", 1));
        // Compares the totals over all pages, so the filter must narrow the whole result and not
        // just the first page.
        QVERIFY(*women.value->total < *all.value->total);
        QCOMPARE(all.value->lastPage, std::optional<int>(3));

        QVERIFY(testing::run(market.submitReview(customer, 22, 5, "Fiican")).value);
        // Read after the submit, so the total of 2 and the first row describe the reviews with the
        // new one among them.
        const auto reviews = testing::run(market.getTailorReviews(customer, 22));
        QCOMPARE(reviews.value->totalReviews, qint64(2));
        QCOMPARE(reviews.value->reviews.items.constFirst().customerName, QStringLiteral("Faadumo Maxamed"));
        // A customer's token is refused for the own items, and the refusal arrives as an
        // AuthException.
        QVERIFY(testing::run(market.getMyItems(customer)).errorAs<AuthException>());

        QVERIFY(testing::run(auth.login(fake::SeededService::ownerPhone(), fake::SeededService::demoPassword))
                    .value);
        const QString owner = *auth.token();
        // The starting point for the rest of the test: four items here, five after the publish and
        // four again after the delete.
        const auto before = testing::run(market.getMyItems(owner));
        QCOMPARE(before.value->size(), 4);
        QCOMPARE(before.value->at(1).images, QStringList{"market/shop-302.png"});
        QTemporaryDir dir;
        const auto published = testing::run(
            market.uploadMarketItem(owner, marketItemFields(), marketPictures(dir, {"p.jpg", "q.jpg"})));
        QVERIFY(published.value);
        // The id comes from the publish reply, and the change and the delete below both use it.
        const Json &publishedId = entryAt(entryAt(*published.value, "item"), "id");
        QVERIFY(publishedId.is_number_integer());
        const qint64 id = publishedId.get<qint64>();
        // Sends the price alone and no pictures. The later read must show 1400 cents and still two
        // pictures, so a change without files keeps the old ones.
        QVERIFY(testing::run(market.updateMarketItem(owner, id, {{"price", "14"}}, {})).value);
        const auto after = testing::run(market.getMyItems(owner));
        QCOMPARE(after.value->size(), 5);
        // The new item is expected at the end of the owner's list.
        QCOMPARE(after.value->last().amount(), Money::fromCents(1400));
        QCOMPARE(after.value->last().images.size(), 2);
        QVERIFY(testing::run(market.deleteMarketItem(owner, id)).value);
        QCOMPARE(testing::run(market.getMyItems(owner)).value->size(), 4);
        QVERIFY(testing::run(market.deleteMarketItem(owner, 101)).errorAs<AuthException>()); // not its own
    }
};

// The class is declared in a .cpp file, so the moc output must be included after it for the
// Q_OBJECT members to be defined.
QUORVANE_TEST(TestMarketplaceService)
#include "test_marketplace_service.moc"
