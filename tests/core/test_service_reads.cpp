// Reading service replies into records, over real HTTP against the scripted fake.
#include "core/json.h"
#include "test_main.h"
#include "core/service_reads_json.h"
#include "test_support.h"

using fake::Json;
using fake::Response;

namespace {
// A record that refuses anything but a map with an integer id, as strict records do.
struct Row {
    qint64 id = 0;
    // Checks the JSON type before converting, so an id sent as the text "2" throws ReplyShapeError
    // instead of being read as 2. The bad-row case below depends on this.
    static Row fromJson(const ::Json &map) {
        if (!json::field(map, "id").is_number_integer())
            throw ReplyShapeError("row without id");
        return Row{json::integer(map, "id")};
    }
};

QList<qint64> idsOf(const QList<Row> &rows) {
    QList<qint64> ids;
    for (const Row &row : rows)
        ids.append(row.id);
    return ids;
}
} // namespace

class TestServiceReads : public QObject {
    Q_OBJECT
private slots:
    void listsComeFromTheReplyOrItsData_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("top-level list") << QByteArray(R"([{"id":1},{"id":2}])") << true << QList<qint64>{1, 2};
        QTest::newRow("data list") << QByteArray(R"({"data":[{"id":3}],"last_page":1})") << true
                                   << QList<qint64>{3};
        QTest::newRow("empty data") << QByteArray(R"({"data":[]})") << true << QList<qint64>{};
        // A null under "data" makes the reply unreadable, while an empty list there is a valid
        // answer with no rows.
        QTest::newRow("data null") << QByteArray(R"({"data":null})") << false << QList<qint64>{};
        QTest::newRow("no data") << QByteArray(R"({"rows":[{"id":1}]})") << false << QList<qint64>{};
        QTest::newRow("a text") << QByteArray(R"("x")") << false << QList<qint64>{};
        QTest::newRow("a bad row fails the reply") << QByteArray(R"([{"id":1},{"id":"2"}])") << false
                                                   << QList<qint64>{};
    }
    void listsComeFromTheReplyOrItsData() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, readable);
        QFETCH(QList<qint64>, ids);
        try {
            // The parse result is dereferenced without a check, so each reply in the table has to
            // be valid JSON. The cases vary the shape, not the syntax.
            const QList<Row> rows = service::list<Row>(*json::parse(reply));
            // Reaching this line means that list() did not throw, so a reply marked unreadable
            // fails here. The ids are compared just for readable replies.
            QVERIFY(readable);
            QCOMPARE(idsOf(rows), ids);
        } catch (const ReplyShapeError &) {
            QVERIFY(!readable);
        }
    }

    void pagesCarryTheirPosition() {
        // The caller asks for page 7 but the reply says "2", as text. The reply's number wins and
        // is converted.
        const auto read = service::page<Row>(
            *json::parse(R"({"data":[{"id":5}],"current_page":"2","last_page":4,"total":31,"sum":9})"), 7);
        QCOMPARE(read.currentPage, 2);
        QCOMPARE(read.lastPage, std::optional<int>(4));
        QCOMPARE(read.total, std::optional<int>(31));
        // The page keeps the whole reply, so values beside the rows, such as this sum, stay within
        // reach of the caller.
        QCOMPARE(json::integer(read.reply, "sum"), 9);
        const auto bare = service::page<Row>(*json::parse(R"([{"id":5}])"), 3);
        QCOMPARE(bare.currentPage, 3); // the page asked for
        // A bare list says nothing about paging, so the last page stays unset rather than being
        // guessed.
        QVERIFY(!bare.lastPage);
        // 64-bit and negative paging numbers are clamped, never cut down to another int.
        const auto huge = service::page<Row>(
            *json::parse(R"({"data":[],"current_page":9223372036854775807,"last_page":4294967297,)"
                         R"("total":-4})"),
            1);
        // 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits, a believable but false last
        // page. Clamping gives maxPagingNumber instead, and the total of -4 becomes 0.
        QCOMPARE(huge.currentPage, service::maxPagingNumber);
        QCOMPARE(huge.lastPage, std::optional<int>(service::maxPagingNumber));
        QCOMPARE(huge.total, std::optional<int>(0));
    }

    void objectsMustBeMaps() {
        QCOMPARE(service::object<Row>(*json::parse(R"({"id":8})")).id, 8);
        QVERIFY_THROWS_EXCEPTION(ReplyShapeError, service::object<Row>(*json::parse("[1]")));
    }

    // The page number leads the query; the rest follows in the caller's order.
    void getPageSendsThePageFirst() {
        testing::ServiceFixture fixture;
        fixture.service.on("GET", "/rows", Response::json(200, Json{{"data", Json::array({{{"id", 1}}})},
                                                                     {"current_page", 2},
                                                                     {"last_page", 2}}));
        FormFields query;
        query.append({QStringLiteral("search"), QStringLiteral("a b")});
        query.append({QStringLiteral("branch_id"), QStringLiteral("11")});
        const auto outcome = testing::run(service::getPage<Row>("/rows", "t", 2, query));
        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->items.size(), 1);
        QCOMPARE(outcome.value->lastPage, std::optional<int>(2));
        // The query is compared in its encoded form: the space travels as %20, and page=2 comes
        // from the argument, as the caller's fields do not hold it.
        QCOMPARE(fixture.service.last().rawQuery, QByteArray("page=2&search=a%20b&branch_id=11"));
        QCOMPARE(fixture.service.last().header("Authorization"), QByteArray("Bearer t"));
    }
};

QUORVANE_TEST(TestServiceReads)
#include "test_service_reads.moc"
