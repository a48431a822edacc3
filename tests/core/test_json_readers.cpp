// The lenient readers that every record parses service JSON with.
#include "test_main.h"
#include "core/json.h"

#include <QTest>

class TestJsonReaders : public QObject {
    Q_OBJECT
private slots:
    void numbersFromNumbersAndText_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("hasNumber");
        QTest::addColumn<double>("number");
        QTest::addColumn<qint64>("integer");
        QTest::newRow("int") << QByteArray("12") << true << 12.0 << qint64(12);
        QTest::newRow("decimal") << QByteArray("12.75") << true << 12.75 << qint64(12);
        QTest::newRow("negative decimal") << QByteArray("-2.5") << true << -2.5 << qint64(-2);
        QTest::newRow("text int") << QByteArray("\"40\"") << true << 40.0 << qint64(40);
        QTest::newRow("text decimal, spaces") << QByteArray("\" 7.5 \"") << true << 7.5 << qint64(7);
        QTest::newRow("text not a number") << QByteArray("\"abc\"") << false << 0.0 << qint64(0);
        QTest::newRow("empty text") << QByteArray("\"\"") << false << 0.0 << qint64(0);
        QTest::newRow("null") << QByteArray("null") << false << 0.0 << qint64(0);
        QTest::newRow("bool") << QByteArray("true") << false << 0.0 << qint64(0);
        QTest::newRow("object") << QByteArray("{}") << false << 0.0 << qint64(0);
        QTest::newRow("huge") << QByteArray("\"1e300\"") << true << 1e300 << qint64(0);
    }
    void numbersFromNumbersAndText() {
        QFETCH(QByteArray, value);
        QFETCH(bool, hasNumber);
        QFETCH(double, number);
        QFETCH(qint64, integer);
        const Json v = *json::parse(value);
        QCOMPARE(json::optNumber(v).has_value(), hasNumber);
        QCOMPARE(json::number(v, 0), number);
        QCOMPARE(json::integer(v, 0), integer); // out of range falls back
    }

    void textAndBooleans() {
        const Json map = *json::parse(R"({"name":"Cali","id":7,"price":25.0,"flag":"1","off":0,"no":null,
                                          "nested":{"a":1},"list":["x",2,null]})");
        QCOMPARE(json::text(map, "name"), QString("Cali"));
        QCOMPARE(json::text(map, "id"), QString("7"));
        QCOMPARE(json::text(map, "price"), QString("25.0")); // decimals stay decimals
        QCOMPARE(json::text(map, "no", "-"), QString("-"));
        QCOMPARE(json::text(map, "missing", "-"), QString("-"));
        QCOMPARE(json::text(map, "nested", "-"), QString("-"));
        QVERIFY(json::boolean(map, "flag"));
        QVERIFY(!json::boolean(map, "off", true));
        QVERIFY(json::boolean(map, "missing", true));
        QCOMPARE(json::textList(json::field(map, "list")), (QStringList{"x", "2"}));
        QVERIFY(json::field(Json::array(), "x").is_null()); // not a map: no entry, no throw
        QVERIFY(!json::has(map, "no"));
        QVERIFY(json::has(map, "id"));
    }

    void parseAndDumpKeepOrderAndDecimals() {
        QVERIFY(!json::parse("{broken"));
        QVERIFY(!json::parse(""));
        const Json v = *json::parse(R"({"z":1,"a":2.0,"m":"ḥ"})");
        QCOMPARE(json::dump(v), QByteArray(R"({"z":1,"a":2.0,"m":"ḥ"})"));
    }
};

QUORVANE_TEST(TestJsonReaders)
#include "test_json_readers.moc"
