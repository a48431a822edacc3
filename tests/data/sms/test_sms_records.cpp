// The SMS records' readers and the list answer rule: lenient text forms, strict ids, and a list read
// whole or not at all.
#include "core/reply_shape_error.h"
#include "data/sms/sms_records.h"
#include "fake_service.h"
#include "strict_json.h"
#include "test_main.h"

#include <QTest>

using fake::Json;
using testing::jsonBytes; // table rows carry their JSON as text
using testing::jsonOf;

// Feeds JSON written in the test to the SMS record readers and to readSmsList, then checks the
// fields or the exception that comes out; no service is contacted. A method ending in _data fills
// a table, and Qt Test runs the method of the same name once per row. The rows hold JSON as bytes
// that jsonBytes writes and jsonOf reads back, so an integer 250 and a real 250.0 have to stay
// distinct on the way. A malformed optional value is expected to become a default, while a bad id
// is expected to throw ReplyShapeError.
class TestSmsRecords : public QObject {
    Q_OBJECT

private slots:
    void bundles_data() {
        QTest::addColumn<QByteArray>("mapText");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("smsCount");
        QTest::addColumn<double>("price");
        // Lays the given fields over a valid base map, so a row states only what it changes. A key
        // the base already has is replaced: {"name", nullptr} gives id 4 with a null name.
        const auto bundle = [](Json fields) {
            Json map{{"id", 4}, {"name", "Xirmada"}};
            for (auto it = fields.begin(); it != fields.end(); ++it)
                map[it.key()] = it.value();
            return map;
        };
        QTest::newRow("count 250") << jsonBytes(bundle({{"sms_count", 250}})) << "Xirmada" << qint64(250)
                                   << 0.0;
        QTest::newRow("count text 250")
            << jsonBytes(bundle({{"sms_count", "250"}})) << "Xirmada" << qint64(250) << 0.0;
        // A count has to be a JSON integer or the text of one. A real number falls back to 0
        // instead of being cut to 250, and the rest of the record is still read.
        QTest::newRow("count 250.0") << jsonBytes(bundle({{"sms_count", 250.0}})) << "Xirmada" << qint64(0)
                                     << 0.0;
        QTest::newRow("count text 250.0")
            << jsonBytes(bundle({{"sms_count", "250.0"}})) << "Xirmada" << qint64(0) << 0.0;
        // Text is not read up to its first bad letter: "25a" gives 0, not 25.
        QTest::newRow("count letters")
            << jsonBytes(bundle({{"sms_count", "25a"}})) << "Xirmada" << qint64(0) << 0.0;
        QTest::newRow("price text 12.50")
            << jsonBytes(bundle({{"price", "12.50"}})) << "Xirmada" << qint64(0) << 12.5;
        QTest::newRow("price number")
            << jsonBytes(bundle({{"price", 7.25}})) << "Xirmada" << qint64(0) << 7.25;
        // A price that is no number becomes zero and does not fail the record.
        QTest::newRow("price abc") << jsonBytes(bundle({{"price", "abc"}})) << "Xirmada" << qint64(0) << 0.0;
        // The fallback name "Xirmo" differs from the base map's "Xirmada", so this row can tell a
        // default from a name that was read.
        QTest::newRow("no name") << jsonBytes(Json{{"id", 4}}) << "Xirmo" << qint64(0) << 0.0;
        QTest::newRow("null name") << jsonBytes(bundle({{"name", nullptr}})) << "Xirmo" << qint64(0) << 0.0;
        // A number sent as the name becomes its JSON text, so the ".0" must survive both the table
        // bytes and the reader.
        QTest::newRow("number name") << jsonBytes(bundle({{"name", 500.0}})) << "500.0" << qint64(0) << 0.0;
    }
    void bundles() {
        QFETCH(QByteArray, mapText);
        Json map = jsonOf(mapText);
        QFETCH(QString, name);
        QFETCH(qint64, smsCount);
        QFETCH(double, price);
        const SmsPackage package = SmsPackage::fromJson(map);
        // Both the base map and the row without a name carry id 4, so the id needs no column.
        QCOMPARE(package.id, 4);
        QCOMPARE(package.name, name);
        QCOMPARE(package.smsCount, smsCount);
        // The double goes through Money::of so that amounts are compared as Money and not as
        // floating-point numbers.
        QCOMPARE(package.price, Money::of(price));
    }

    // Every record is named by a JSON integer "id"; anything else fails its reader.
    void idsMustBeIntegers_data() {
        QTest::addColumn<QByteArray>("idText");
        QTest::newRow("text of digits") << jsonBytes(Json("5"));
        QTest::newRow("real") << jsonBytes(Json(5.0));
        QTest::newRow("null") << jsonBytes(Json());
        // This text is a marker, not an id under test: the test body recognises it and leaves the
        // key out. The null row above differs, since there the key is present.
        QTest::newRow("absent") << jsonBytes(Json("absent"));
    }
    void idsMustBeIntegers() {
        QFETCH(QByteArray, idText);
        const Json id = jsonOf(idText);
        // A null package is accepted by the purchase reader, as purchases() shows, so the id is
        // what makes that reader throw here.
        Json map{{"package", nullptr}};
        if (id != Json("absent"))
            map["id"] = id;
        QVERIFY_THROWS_EXCEPTION(ReplyShapeError, SmsPackage::fromJson(map));
        QVERIFY_THROWS_EXCEPTION(ReplyShapeError, SmsPurchaseHistory::fromJson(map));
        QVERIFY_THROWS_EXCEPTION(ReplyShapeError, SenderName::fromJson(map));
    }

    void purchases() {
        const SmsPurchaseHistory bare = SmsPurchaseHistory::fromJson(Json{{"id", 1}, {"package", nullptr}});
        // A null package gives the default name and a zero count. The absent amounts become the
        // text "0.00", as this record keeps its amounts as strings.
        QCOMPARE(bare.packageName, "Unknown");
        QCOMPARE(bare.smsCount, 0);
        QCOMPARE(bare.amount, "0.00");
        QCOMPARE(bare.taxAmount, "0.00");
        QCOMPARE(bare.status, "pending");
        QCOMPARE(bare.transactionId, QString());

        const SmsPurchaseHistory full =
            SmsPurchaseHistory::fromJson(Json{{"id", 2},
                                              {"package", {{"name", "Weyn"}, {"sms_count", "1000"}}},
                                              {"amount", 500.0},
                                              {"tax_amount", "25.00"},
                                              {"status", "completed"},
                                              {"transaction_id", 77},
                                              {"created_at", "2026-11-02T09:14:00Z"}});
        // Name and count come from the nested package map, where the count may again be text:
        // "1000" is read as 1000.
        QCOMPARE(full.packageName, "Weyn");
        QCOMPARE(full.smsCount, 1000);
        QCOMPARE(full.amount, "500.0"); // the text form keeps the writing of a real number
        QCOMPARE(full.taxAmount, "25.00");
        // The integer 77 is kept as text; a missing transaction id gave an empty string above.
        QCOMPARE(full.transactionId, "77");
        QCOMPARE(full.createdAt, "2026-11-02T09:14:00Z");

        // A package may be null but not of another kind: a plain text there fails the whole
        // record.
        QVERIFY_THROWS_EXCEPTION(ReplyShapeError,
                                 SmsPurchaseHistory::fromJson(Json{{"id", 3}, {"package", "Weyn"}}));
    }

    void senderNames_data() {
        QTest::addColumn<QByteArray>("mapText");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("reason"); // "-" for none
        QTest::newRow("bare") << jsonBytes(Json{{"id", 1}}) << "pending"
                              << "-";
        // A null under rejected_reason counts as no reason, so the reader goes on to
        // rejection_reason. The status keeps its capital letter as sent.
        QTest::newRow("the second key") << jsonBytes(Json{{"id", 1},
                                                          {"status", "Rejected"},
                                                          {"rejected_reason", nullptr},
                                                          {"rejection_reason", "Shati la'aan"}})
                                        << "Rejected"
                                        << "Shati la'aan";
        QTest::newRow("the first key wins")
            << jsonBytes(Json{
                   {"id", 1}, {"status", "rejected"}, {"rejected_reason", "A"}, {"rejection_reason", "B"}})
            << "rejected"
            << "A";
        // A rejected status does not bring a reason with it; with no text under either key the
        // field stays empty.
        QTest::newRow("neither") << jsonBytes(
                                        Json{{"id", 1}, {"status", "rejected"}, {"rejected_reason", nullptr}})
                                 << "rejected"
                                 << "-";
    }
    void senderNames() {
        QFETCH(QByteArray, mapText);
        Json map = jsonOf(mapText);
        QFETCH(QString, status);
        QFETCH(QString, reason);
        map["license_document"] = "licenses/a.pdf";
        const SenderName sender = SenderName::fromJson(map);
        QCOMPARE(sender.status, status);
        // An empty optional is turned into the table's "-", so one string column covers both
        // cases.
        QCOMPARE(sender.rejectionReason.value_or("-"), reason);
    }

    void listAnswers_data() {
        QTest::addColumn<QByteArray>("answerText");
        QTest::addColumn<int>("count");
        // The second entry has no name and still counts, because only the id is required.
        const Json rows = Json::array({Json{{"id", 1}, {"name", "A"}}, Json{{"id", 2}}});
        QTest::newRow("a list") << jsonBytes(rows) << 2;
        QTest::newRow("data list") << jsonBytes(Json{{"data", rows}, {"total", 2}}) << 2;
        // A null data means an empty list; the reader does not go looking for rows under another
        // key.
        QTest::newRow("data null") << jsonBytes(Json{{"data", nullptr}, {"items", rows}}) << 0;
        QTest::newRow("map without data") << jsonBytes(Json{{"items", rows}}) << 0;
        QTest::newRow("null") << jsonBytes(Json()) << 0;
        // A JSON string is not a list even when its characters spell one; it gives no records and
        // does not throw.
        QTest::newRow("a text") << jsonBytes(Json("[]")) << 0;
    }
    void listAnswers() {
        QFETCH(QByteArray, answerText);
        const Json answer = jsonOf(answerText);
        QFETCH(int, count);
        const QList<SmsPackage> read = readSmsList<SmsPackage>(answer);
        QCOMPARE(read.size(), count);
        // Calling first() on an empty QList is not allowed, so the name is checked only for rows
        // that expect entries.
        if (count)
            QCOMPARE(read.first().name, "A");
    }

    // One entry that cannot be read fails the whole list.
    void aListIsReadWhole() {
        // The first entry is valid, so returning just the readable part would not throw and would
        // fail this check.
        const Json badId = Json::array({Json{{"id", 1}}, Json{{"id", "2"}}});
        QVERIFY_THROWS_EXCEPTION(ReplyShapeError, readSmsList<SmsPackage>(badId));
        // The same rule for a list under "data", with another record type and an entry that is a
        // number instead of a map.
        const Json notMap = Json{{"data", Json::array({Json{{"id", 1}}, 2})}};
        QVERIFY_THROWS_EXCEPTION(ReplyShapeError, readSmsList<SenderName>(notMap));
    }
};

QUORVANE_TEST(TestSmsRecords)
#include "test_sms_records.moc"
