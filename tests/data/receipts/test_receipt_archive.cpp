// The business name printed on receipts, the archive entries read from the service's pages, and the
// archive service over real HTTP: its query, the seeded demo's two pages and the answers it refuses.
#include "core/reply_shape_error.h"
#include "data/account/auth_service.h"
#include "data/receipts/receipt_archive.h"
#include "data/receipts/receipt_business_name.h"
#include "seeded_service.h"
#include "strict_json.h"
#include "test_main.h"
#include "test_support.h"

using fake::Json;
using fake::Response;
using testing::textAt;

namespace {
// A session token of a seeded demo account.
QString seededArchiveToken(const QString &phone) {
    // Signs in over HTTP, so a SeededService must already be set up on the running service.
    AuthService auth;
    const auto outcome =
        testing::run(auth.login(phone, QString::fromLatin1(fake::SeededService::demoPassword)));
    // QVERIFY returns without a value and cannot be used in a function that returns a QString, so
    // a failed sign-in ends the whole run here.
    if (!outcome.value)
        qFatal("cannot sign in");
    return textAt(*outcome.value, "access_token");
}
} // namespace

// There is no shared fixture: the first tests only read JSON, and those that need HTTP create
// their own ServiceFixture, which lasts for one run.
class TestReceiptArchive : public QObject {
    Q_OBJECT

private slots:
    void businessNameFallsBackInOrder_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("receipt"); // empty: no receipt map
        QTest::addColumn<QString>("expected");
        // The padded " Hodan " shows trimming, and the different "name" shows which of the user's
        // two keys was used.
        const QString user = R"({"business":{"business_name":" Hodan ","name":"Hodan Ltd"}})";
        // The receipt's own name wins over both businesses and loses its outer spaces, while the
        // space inside "Tolmo 1" stays.
        QTest::newRow("the receipt's own name first")
            << user << R"({"receipt_business_name":"  Tolmo 1 ","business":{"business_name":"B"}})"
            << "Tolmo 1";
        // A name made of spaces counts as missing, so the search moves on.
        QTest::newRow("then the receipt's business name")
            << user << R"({"receipt_business_name":"  ","business":{"business_name":"B","name":"N"}})"
            << "B";
        // Only texts qualify: the number 12 is not turned into "12", and null is passed over as
        // well.
        QTest::newRow("then the receipt's business's name")
            << user << R"({"receipt_business_name":12,"business":{"business_name":null,"name":"N"}})"
            << "N";
        // A business that is a plain text is not taken as a name; the receipt then offers nothing
        // and the user's business is asked.
        QTest::newRow("then the user's business name") << user << R"({"business":"Tolmo"})"
                                                       << "Hodan";
        QTest::newRow("no receipt") << user << ""
                                    << "Hodan";
        QTest::newRow("then the user's business's name")
            << R"({"business":{"business_name":{"a":1},"name":" Hodan Ltd"}})"
            << ""
            << "Hodan Ltd";
        // An empty text, a number and a list in place of a map all fail to qualify, which leaves
        // the fixed default name.
        QTest::newRow("nothing qualifies") << R"({"business":{"business_name":"","name":5}})"
                                           << R"({"business":[]})"
                                           << "Quorvane";
        QTest::newRow("no user") << "null"
                                 << ""
                                 << "Quorvane";
    }
    void businessNameFallsBackInOrder() {
        QFETCH(QString, user);
        QFETCH(QString, receipt);
        QFETCH(QString, expected);
        const Json userMap = Json::parse(user.toStdString());
        // An empty column means calling without a receipt at all, which is a different case from a
        // receipt with no usable name.
        const QString name = receipt.isEmpty() ? receiptBusinessName(SessionUser::fromJson(userMap))
                                               : receiptBusinessName(SessionUser::fromJson(userMap),
                                                                     Json::parse(receipt.toStdString()));
        QCOMPARE(name, expected);
    }

    void entriesReadTheirReceiptTitleAndBatch_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("batch");
        // The title joins the customer's name and the receipt id, and the batch label is the part
        // before the first dash: "3f2a9c1e-7b4d-..." gives "3f2a9c1e".
        QTest::newRow("full") << R"({"receipt":{"id":901,"customer":{"name":"Xaliimo"}},"created_at":)"
                                 R"("2025-03-01 08:30:00","batch_id":"3f2a9c1e-7b4d-4e2a-9c1e-5d6f7a8b9c0d"})"
                              << true << "Xaliimo · #901"
                              << "2025-03-01 08:30:00"
                              << "3f2a9c1e";
        // Each part falls back on its own: no customer gives "Macmiil", an id written as text is
        // accepted, the number 17 becomes a text and a null batch gives a long dash.
        QTest::newRow("no customer, no batch")
            << R"({"receipt":{"id":"77"},"created_at":17,"batch_id":null})" << true << "Macmiil · #77"
            << "17"
            << "—";
        // A batch without a dash is shown whole, and a missing creation time is an empty text.
        QTest::newRow("customer without name")
            << R"({"receipt":{"id":5,"customer":{}},"batch_id":"plain"})" << true << "Macmiil · #5"
            << ""
            << "plain";
        // The batch is read even when there is no receipt, so "x-y" still gives "x".
        QTest::newRow("no receipt") << R"({"receipt":null,"batch_id":"x-y"})" << false << ""
                                    << ""
                                    << "x";
        QTest::newRow("receipt that is no map") << R"({"receipt":[1]})" << false << ""
                                                << ""
                                                << "—";
        QTest::newRow("entry that is no map") << R"(3)" << false << ""
                                              << ""
                                              << "—";
    }
    void entriesReadTheirReceiptTitleAndBatch() {
        QFETCH(QString, entry);
        QFETCH(bool, shown);
        QFETCH(QString, title);
        QFETCH(QString, createdAt);
        QFETCH(QString, batch);
        const ReceiptArchiveEntry read = ReceiptArchiveEntry::fromJson(Json::parse(entry.toStdString()));
        QCOMPARE(read.hasReceipt(), shown);
        // The title is compared only for entries that have a receipt; in the other rows its column
        // is just a filler.
        if (shown)
            QCOMPARE(read.title(), title);
        QCOMPARE(read.createdAt, createdAt);
        QCOMPARE(read.batchLabel(), batch);
    }

    // A page number of the wrong type costs only that number: the text "2" leaves currentPage
    // empty, while lastPage and both entries are kept. The entry with a null receipt counts too.
    void pagesKeepTheirEntriesEvenWithBadPageNumbers() {
        const ReceiptArchivePage page = ReceiptArchivePage::fromJson(
            Json{{"data", Json::array({Json{{"receipt", nullptr}}, Json{{"receipt", {{"id", 1}}}}})},
                 {"current_page", "2"},
                 {"last_page", 3}});
        QCOMPARE(page.entries.size(), 2);
        QVERIFY(!page.currentPage);
        QCOMPARE(page.lastPage, 3);
        // The list itself is not optional: data that is no list, or a reply that is no map, throws
        // instead of passing for an empty page.
        QVERIFY_THROWS_EXCEPTION(ReplyShapeError, ReceiptArchivePage::fromJson(
                                                      Json{{"data", Json::object()}, {"current_page", 1}}));
        QVERIFY_THROWS_EXCEPTION(ReplyShapeError, ReceiptArchivePage::fromJson(Json::array()));
    }

    void theServiceAsksForThePageAndBranch_data() {
        QTest::addColumn<int>("branch");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("branch") << 11 << QByteArray("page=2&branch_id=11");
        // In this table 0 means no branch. The test turns it into an empty optional, and the query
        // then has no branch_id instead of branch_id=0.
        QTest::newRow("every branch") << 0 << QByteArray("page=2");
    }
    void theServiceAsksForThePageAndBranch() {
        QFETCH(int, branch);
        QFETCH(QByteArray, query);
        testing::ServiceFixture fixture;
        fixture.service.once(
            "GET", "/workflow/receipts",
            Response::json(200, Json{{"data", Json::array()}, {"current_page", 2}, {"last_page", 2}}));
        ReceiptArchiveService service;
        const auto outcome =
            testing::run(service.page("tok", branch ? std::optional<qint64>(branch) : std::nullopt, 2));
        QVERIFY(outcome.value);
        // The raw query is compared, so the page has to come before the branch.
        QCOMPARE(fixture.service.last().rawQuery, query);
        QCOMPARE(fixture.service.last().header("Authorization"), QByteArray("Bearer tok"));
        QCOMPARE(outcome.value->currentPage, 2);
    }

    void theSeededArchiveHasTwoPagesAndAnEntryWithoutReceipt() {
        testing::ServiceFixture fixture;
        // Set up before the token is fetched, because the sign-in is answered by this demo.
        fake::SeededService demo(fixture.service);
        ReceiptArchiveService service;
        const QString token = seededArchiveToken(fake::SeededService::ownerPhone());
        const auto first = testing::run(service.page(token, std::nullopt, 1));
        QVERIFY(first.value);
        QCOMPARE(first.value->currentPage, 1);
        QCOMPARE(first.value->lastPage, 2);
        QCOMPARE(first.value->entries.size(), 10);
        // The second page is asked for with branch 11 and the first without a branch; both report
        // two pages in all.
        const auto second = testing::run(service.page(token, 11, 2));
        QVERIFY(second.value);
        QCOMPARE(second.value->lastPage, 2);
        int withoutReceipt = 0;
        // Counts over both pages, so the check holds whichever page has the entry without a
        // receipt. The braces copy the two pages, which is harmless for reading.
        for (const auto &page : {*first.value, *second.value})
            for (const ReceiptArchiveEntry &entry : page.entries)
                withoutReceipt += entry.hasReceipt() ? 0 : 1;
        QCOMPARE(withoutReceipt, 1);
    }
};

QUORVANE_TEST(TestReceiptArchive)
#include "test_receipt_archive.moc"
