// A tailor's profile holder over real HTTP: which item rows it keeps (its own business only, each id as
// sent once across pages), where the items end, the texts of a failed read, the reviews' figures, and
// the rating it sends - against scripted answers where a test needs them odd, and the seeded demo for
// the rating's round trip (the recomputed figures, the second review refused).
#include "data/account/auth_provider.h"
#include "data/marketplace/tailor_profile.h"
#include "fake_service.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "test_main.h"

using fake::Json;
using fake::Response;

namespace {

TopTailor tailorOf(Json id, Json rating = Json()) {
    Json map{{"business_name", "Dukaanka Tolmada Sahra"}};
    if (!id.is_null())
        map["id"] = id;
    if (!rating.is_null())
        map["average_rating"] = rating;
    return TopTailor::fromJson(map);
}

} // namespace

class TestTailorProfile : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    std::unique_ptr<fake::SeededService> demo;
    std::unique_ptr<AuthProvider> auth;
    fake::FakeService &service() { return fixture->service; }

    std::unique_ptr<TailorProfile> profileOf(TopTailor tailor) {
        auto profile = std::make_unique<TailorProfile>(std::move(tailor));
        profile->bindSession(auth.get());
        return profile;
    }

private slots:
    void init() {
        fixture = std::make_unique<testing::SessionFixture>();
        demo = std::make_unique<fake::SeededService>(service());
        auth = std::make_unique<AuthProvider>();
        QVERIFY(
            testing::run(auth->login(fake::SeededService::customerPhone(), fake::SeededService::demoPassword))
                .value);
    }
    void cleanup() {
        auth.reset();
        demo.reset();
        fixture.reset();
    }

    // Rows of another business (by "business_id", else "business"."id", numbers and texts alike) are
    // dropped, and an id seen before - on the same page or an earlier one - is taken once; 5 and "5"
    // are two ids.
    void itemRowsAreKeptOrDropped_data() {
        QTest::addColumn<QString>("page1");
        QTest::addColumn<QString>("page2");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("own rows by either key")
            << R"([{"id":1,"business_id":21},{"id":2,"business":{"id":21}},
            {"id":3,"business_id":"21"},{"id":4,"business":{"id":"21"}}])"
            << "[]" << QStringList{"n:1", "n:2", "n:3", "n:4"};
        QTest::newRow("another business") << R"([{"id":1,"business_id":22},{"id":2,"business":{"id":22}},
            {"id":3},{"id":4,"business_id":"abc"},{"id":5,"business_id":21}])"
                                          << "[]" << QStringList{"n:5"};
        QTest::newRow("business_id before business") << R"([{"id":1,"business_id":22,"business":{"id":21}},
            {"id":2,"business_id":21,"business":{"id":22}}])"
                                                     << "[]" << QStringList{"n:2"};
        QTest::newRow("a repeat within a page") << R"([{"id":1,"business_id":21},{"id":1,"business_id":21},
            {"id":"1","business_id":21}])"
                                                << "[]" << QStringList{"n:1", "t:1"};
        QTest::newRow("a repeat across pages")
            << R"([{"id":1,"business_id":21},{"id":2,"business_id":21}])"
            << R"([{"id":2,"business_id":21},{"id":3,"business_id":21}])" << QStringList{"n:1", "n:2", "n:3"};
    }
    void itemRowsAreKeptOrDropped() {
        QFETCH(QString, page1);
        QFETCH(QString, page2);
        QFETCH(QStringList, kept);
        const Json first = Json::parse(page1.toStdString());
        const Json second = Json::parse(page2.toStdString());
        service().once("GET", "/market/tailors/21/items",
                       Response::json(200, Json{{"data", first}, {"last_page", 2}}));
        service().once("GET", "/market/tailors/21/items",
                       Response::json(200, Json{{"data", second}, {"last_page", 2}}));
        const auto profile = profileOf(tailorOf(21));
        QVERIFY(testing::run(profile->loadItems()).value);
        QVERIFY(testing::run(profile->loadMoreItems()).value);
        QCOMPARE(service().count("/market/tailors/21/items"), 2);
        QCOMPARE(service().last().query.queryItemValue("page"), QStringLiteral("2"));
        QCOMPARE(profile->items().size(), kept.size());
        for (int i = 0; i < kept.size(); ++i) {
            const MarketId &id = profile->items().at(i).id;
            QCOMPARE((id.kind == MarketId::Kind::Number ? QStringLiteral("n:") : QStringLiteral("t:")) +
                         id.key(),
                     kept.at(i));
        }
    }

    // The last page: "last_page" when given, else one more while a "next_page_url" comes, else the
    // page read; no request after it.
    void theLastPageIsRead_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("more");
        QTest::addColumn<int>("lastPage");
        QTest::newRow("last_page 3") << R"({"last_page":3})" << true << 3;
        QTest::newRow("last_page as text") << R"({"last_page":"3"})" << true << 3;
        QTest::newRow("only next_page_url") << R"({"next_page_url":"http://x/?page=2"})" << true << 2;
        QTest::newRow("last_page 1 beside next_page_url")
            << R"({"last_page":1,"next_page_url":"http://x/?page=2"})" << false << 1;
        QTest::newRow("neither") << R"({})" << false << 1;
    }
    void theLastPageIsRead() {
        QFETCH(QString, reply);
        QFETCH(bool, more);
        QFETCH(int, lastPage);
        Json answer = Json::parse(reply.toStdString());
        answer["data"] = Json::array({Json{{"id", 1}, {"business_id", 21}}});
        service().on("GET", "/market/tailors/21/items", Response::json(200, answer));
        const auto profile = profileOf(tailorOf(21));
        QVERIFY(testing::run(profile->loadItems()).value);
        QCOMPARE(profile->itemList().hasMore(), more);
        QCOMPARE(profile->itemList().lastPage(), lastPage);
        if (!more) {
            QVERIFY(testing::run(profile->loadMoreItems()).value);
            QCOMPARE(service().count("/market/tailors/21/items"), 1);
        }
    }

    // A failed read says why in one of two texts; the next page keeps what it had and asks again for
    // the same page.
    void aFailedItemsReadSaysWhy_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("404") << 404 << TailorProfile::serverOutdatedText;
        QTest::newRow("500") << 500 << TailorProfile::loadFailedText;
        QTest::newRow("403") << 403 << TailorProfile::loadFailedText;
    }
    void aFailedItemsReadSaysWhy() {
        QFETCH(int, status);
        QFETCH(QString, text);
        service().once("GET", "/market/tailors/21/items",
                       Response::json(200, Json{{"data", Json::array({Json{{"id", 1}, {"business_id", 21}}})},
                                                {"last_page", 2}}));
        service().on("GET", "/market/tailors/21/items",
                     Response::json(status, Json{{"message", "Not found"}}));
        const auto profile = profileOf(tailorOf(21));
        QVERIFY(testing::run(profile->loadItems()).value);
        QVERIFY(testing::run(profile->loadMoreItems()).value);
        QCOMPARE(profile->itemList().error(), std::optional<QString>(text));
        QCOMPARE(profile->items().size(), 1);
        QVERIFY(profile->itemList().hasMore());
        QVERIFY(testing::run(profile->loadMoreItems()).value);
        QCOMPARE(service().last().query.queryItemValue("page"), QStringLiteral("2"));
        // The first page failing alike: the same texts.
        const auto fresh = profileOf(tailorOf(21));
        QVERIFY(testing::run(fresh->loadItems()).value);
        QCOMPARE(fresh->itemList().error(), std::optional<QString>(text));
    }

    // A record without a usable id: the reviews are asked for business 0, the items are not asked at
    // all and say the general failure; signed out, neither is asked.
    void aTailorWithoutAnIdOrASession_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("absent") << "null";
        QTest::newRow("a text that is no number") << R"("abc")";
        QTest::newRow("zero") << "0";
    }
    void aTailorWithoutAnIdOrASession() {
        QFETCH(QString, id);
        const auto profile = profileOf(tailorOf(Json::parse(id.toStdString())));
        QCOMPARE(profile->businessId(), 0);
        QVERIFY(testing::run(profile->loadReviews()).value);
        QCOMPARE(service().last().path, QStringLiteral("/businesses/0/reviews"));
        const int before = static_cast<int>(service().requests().size());
        QVERIFY(testing::run(profile->loadItems()).value);
        QCOMPARE(static_cast<int>(service().requests().size()), before);
        QCOMPARE(profile->itemList().error(), std::optional<QString>(TailorProfile::loadFailedText));

        QVERIFY(testing::run(auth->logout()).value);
        const int signedOutBefore = static_cast<int>(service().requests().size());
        const auto signedOut = profileOf(tailorOf(21));
        QVERIFY(testing::run(signedOut->loadReviews()).value);
        QVERIFY(testing::run(signedOut->loadItems()).value);
        QVERIFY(!signedOut->isLoadingReviews());
        QVERIFY(!signedOut->reviewsError());
        QCOMPARE(signedOut->itemList().error(), std::optional<QString>(TailorProfile::loadFailedText));
        QCOMPARE(testing::run(signedOut->submitReview(5, QString())).value->kind,
                 WriteOutcome::Kind::dropped);
        QCOMPARE(static_cast<int>(service().requests().size()), signedOutBefore);
    }

    // The average: from the record at first, then from each answer whose figure is a number (a text
    // of one too); a figure that is no number keeps the one shown, a missing one is 0.
    void theAverageFollowsTheReviewsAnswers_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<double>("average");
        QTest::addColumn<int>("total");
        QTest::newRow("a number") << R"({"average_rating":4.5,"total_reviews":2})" << 4.5 << 2;
        QTest::newRow("a text of a number")
            << R"({"average_rating":"3.25","total_reviews":"4"})" << 3.25 << 4;
        QTest::newRow("no number") << R"({"average_rating":"abc","total_reviews":1})" << 3.8 << 1;
        QTest::newRow("missing") << R"({})" << 0.0 << 0;
    }
    void theAverageFollowsTheReviewsAnswers() {
        QFETCH(QString, answer);
        QFETCH(double, average);
        QFETCH(int, total);
        service().on("GET", "/businesses/21/reviews", Response::json(200, Json::parse(answer.toStdString())));
        const auto profile = profileOf(tailorOf(21, Json("3.8")));
        QCOMPARE(profile->averageRating(), 3.8);
        QVERIFY(testing::run(profile->loadReviews()).value);
        QCOMPARE(profile->averageRating(), average);
        QCOMPARE(profile->totalReviews(), total);
        QVERIFY(profile->reviews().isEmpty());
        QVERIFY(!profile->reviewsError());
    }

    // A failed reviews read keeps the average and says the general failure.
    void aFailedReviewsReadKeepsTheAverage() {
        service().on("GET", "/businesses/21/reviews", Response::json(500, Json{{"message", "Server Error"}}));
        const auto profile = profileOf(tailorOf(21, Json(4.8)));
        QVERIFY(testing::run(profile->loadReviews()).value);
        QCOMPARE(profile->reviewsError(), std::optional<QString>(TailorProfile::loadFailedText));
        QCOMPARE(profile->averageRating(), 4.8);
        QVERIFY(!profile->isLoadingReviews());
    }

    // The rating goes out as the service expects it, byte for byte; the demo then counts it in the
    // figures, and a second review of the same customer is refused without changing them.
    void theRatingIsSentAndCountedOnce() {
        const auto profile = profileOf(tailorOf(22));
        QVERIFY(testing::run(profile->loadReviews()).value);
        QCOMPARE(profile->totalReviews(), 1);
        QCOMPARE(profile->averageRating(), 3.0);
        const auto sent = testing::run(profile->submitReview(5, QString()));
        QVERIFY(sent.value && sent.value->isSaved());
        const fake::Request &post = service().last();
        QCOMPARE(post.method, QByteArray("POST"));
        QCOMPARE(post.path, QStringLiteral("/businesses/22/reviews"));
        QCOMPARE(post.body, QByteArray(R"({"rating":5,"comment":""})"));
        QVERIFY(testing::run(profile->loadReviews()).value);
        QCOMPARE(profile->totalReviews(), 2);
        QCOMPARE(profile->averageRating(), 4.0);
        QCOMPARE(profile->reviews().first().customerName, QStringLiteral("Faadumo Maxamed"));
        QCOMPARE(profile->reviews().first().rating, 5.0);
        QVERIFY(profile->reviews().first().comment);

        const auto again = testing::run(profile->submitReview(1, QStringLiteral("  mar kale ")));
        QVERIFY(again.value);
        QCOMPARE(again.value->kind, WriteOutcome::Kind::refused);
        QVERIFY(service().last().json() == Json({{"rating", 1}, {"comment", "  mar kale "}}));
        QVERIFY(testing::run(profile->loadReviews()).value);
        QCOMPARE(profile->totalReviews(), 2);
        QCOMPARE(profile->averageRating(), 4.0);
    }
};

QUORVANE_TEST(TestTailorProfile)
#include "test_tailor_profile.moc"
