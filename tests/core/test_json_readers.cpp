// The lenient readers that every record parses service JSON with.
#include "core/json.h"
#include "core/json_reply.h"
#include "test_main.h"

#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <QCoroTask>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

QByteArray wideObject(int keys) {
    QByteArray text = "{";
    for (int i = 0; i < keys; ++i)
        text += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":" + QByteArray::number(i);
    return text + "}";
}

// A list of `count` rows, each with its place and `name`: past the size parsed inline.
QByteArray rowList(int count, const char *name) {
    QByteArray text = "[";
    for (int i = 0; i < count; ++i)
        text += (i ? ",{\"id\":" : "{\"id\":") + QByteArray::number(i) + ",\"name\":\"" + name + "\"}";
    return text + "]";
}

} // namespace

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
        // Decimal texts: the plain forms and their near misses.
        QTest::newRow("text negative, trailing 0") << QByteArray("\"-7.50\"") << true << -7.5 << qint64(-7);
        QTest::newRow("text leading zeros") << QByteArray("\"0012\"") << true << 12.0 << qint64(12);
        QTest::newRow("text many digits")
            << QByteArray("\"12345678901234567890.5\"") << true << 12345678901234567890.5 << qint64(0);
        QTest::newRow("text tenth") << QByteArray("\"0.1\"") << true << 0.1 << qint64(0);
        QTest::newRow("text sign only") << QByteArray("\"-\"") << false << 0.0 << qint64(0);
        QTest::newRow("text point, no fraction") << QByteArray("\"12.\"") << true << 12.0 << qint64(12);
        QTest::newRow("text two points") << QByteArray("\"1.2.3\"") << false << 0.0 << qint64(0);
        QTest::newRow("text trailing letters") << QByteArray("\"12abc\"") << false << 0.0 << qint64(0);
        QTest::newRow("text plus sign") << QByteArray("\"+5\"") << true << 5.0 << qint64(5);
        QTest::newRow("text exponent") << QByteArray("\"25e-1\"") << true << 2.5 << qint64(2);
        QTest::newRow("text too large") << QByteArray("\"1e400\"") << false << 0.0 << qint64(0);
        QTest::newRow("text tab and newline") << QByteArray("\"\\t9\\n\"") << true << 9.0 << qint64(9);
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
        // As shown: texts as they are, null empty, anything else its JSON.
        QCOMPARE(json::shownText(json::field(map, "name")), QString("Cali"));
        QCOMPARE(json::shownText(json::field(map, "no")), QString());
        QCOMPARE(json::shownText(json::field(map, "price")), QString("25.0"));
        QCOMPARE(json::shownText(json::field(map, "nested")), QString(R"({"a":1})"));
    }

    void parseAndDumpKeepOrderAndDecimals() {
        QVERIFY(!json::parse("{broken"));
        QVERIFY(!json::parse(""));
        const Json v = *json::parse(R"({"z":1,"a":2.0,"m":"ḥ"})");
        QCOMPARE(json::dump(v), QByteArray(R"({"z":1,"a":2.0,"m":"ḥ"})"));
        // A repeated key keeps its first place and its last value, as before.
        QCOMPARE(json::dump(*json::parse(R"({"b":1,"a":2,"b":3})")), QByteArray(R"({"b":3,"a":2})"));
    }

    // The reader takes a NUL byte for the end of the text: whatever follows it must not be dropped
    // silently, and the text is refused.
    void textsWithANulByteAreRefused_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("accepted");
        using namespace Qt::StringLiterals;
        QTest::newRow("object, NUL, page") << "{\"id\":1}\0<html>"_ba << false;
        QTest::newRow("NUL alone after a value") << "[1]\0"_ba << false;
        QTest::newRow("NUL inside a text") << "[\"a\0b\"]"_ba << false;
        QTest::newRow("NUL first") << "\0{}"_ba << false;
        QTest::newRow("escaped NUL inside a text") << R"(["a\u0000b"])"_ba << true;
    }

    void textsWithANulByteAreRefused() {
        QFETCH(QByteArray, text);
        QFETCH(bool, accepted);
        const std::optional<Json> parsed = json::parse(text);
        QCOMPARE(parsed.has_value(), accepted);
        if (accepted)
            QCOMPARE(parsed->at(0).get<std::string>(), std::string("a\0b", 3));
    }

    // Large texts are read off the interface thread, one after the other: several asked for at once
    // each come back whole and to their own caller (a broken one as nothing), and a large value
    // dropped before them is freed without holding them up.
    void largeTextsReadAtOnceComeBackWhole() {
        const QByteArray first = rowList(4000, "kow");
        const QByteArray second = rowList(6000, "laba");
        QVERIFY(first.size() > json::inlineParseBytes && second.size() > json::inlineParseBytes);
        json::releaseInBackground(*json::parse(second));
        QThread *const interface = QThread::currentThread();
        const auto read = [interface](QByteArray text) -> QCoro::Task<std::pair<std::optional<Json>, bool>> {
            std::optional<Json> value = co_await json::parseInBackground(std::move(text));
            co_return std::pair{std::move(value), QThread::currentThread() == interface};
        };
        QCoro::Task<std::pair<std::optional<Json>, bool>> one = read(first);
        QCoro::Task<std::pair<std::optional<Json>, bool>> broken = read(first.chopped(1));
        QCoro::Task<std::pair<std::optional<Json>, bool>> two = read(second);
        const auto [oneValue, oneHome] = QCoro::waitFor(std::move(one));
        const auto [brokenValue, brokenHome] = QCoro::waitFor(std::move(broken));
        const auto [twoValue, twoHome] = QCoro::waitFor(std::move(two));
        QVERIFY(oneHome && brokenHome && twoHome); // each caller goes on on its own thread
        QVERIFY(!brokenValue);
        QVERIFY(oneValue && twoValue);
        QCOMPARE(oneValue->size(), std::size_t(4000));
        QCOMPARE(twoValue->size(), std::size_t(6000));
        QCOMPARE(json::integer(oneValue->back(), "id", -1), qint64(3999));
        QCOMPARE(json::text(json::field(oneValue->back(), "name")), QStringLiteral("kow"));
        QCOMPARE(json::text(json::field(twoValue->back(), "name")), QStringLiteral("laba"));
    }

    // Every value counts, at any depth (keys do not), and the limit is exact: a text past it is
    // refused as a whole. (The real limit is tried over the fake, in the client's tests.)
    void valuesPastTheLimitAreRefused_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("values");
        QTest::newRow("flat list") << QByteArray("[1,2]") << 3;
        QTest::newRow("nested, keys not counted") << QByteArray(R"({"a":[1,{"b":null}],"c":"x"})") << 6;
        QTest::newRow("empty map") << QByteArray("{}") << 1;
        QTest::newRow("lone number") << QByteArray("7") << 1;
    }

    void valuesPastTheLimitAreRefused() {
        QFETCH(QByteArray, text);
        QFETCH(int, values);
        QVERIFY(json::parse(text, values));
        QVERIFY(!json::parse(text, values - 1));
    }

    // A wide object reads in linear time (a scan per key takes most of a minute here under the
    // sanitizers), keeps its order, and finds every key.
    void wideObjectsKeepOrderAndFindEveryKey() {
        const int keys = 40000;
        const std::optional<Json> parsed = json::parse(wideObject(keys));
        QVERIFY(parsed);
        QCOMPARE(parsed->size(), std::size_t(keys));
        int expected = 0;
        for (auto entry = parsed->begin(); entry != parsed->end(); ++entry, ++expected)
            QCOMPARE(entry.key(), "k" + std::to_string(expected));
        for (const int key : {0, 1, 12, 13, 4095, keys / 2, keys - 1})
            QCOMPARE(json::integer(*parsed, "k" + std::to_string(key), -1), qint64(key));
        QVERIFY(!parsed->contains("k" + std::to_string(keys)));
        QCOMPARE(json::dump(Json(*parsed)), json::dump(*parsed)); // copies keep order and index
    }

    // The object map against a plain list of pairs, through random additions, removals, look-ups,
    // copies and moves, across the size where the hash index starts.
    void objectMapMatchesAPlainList() {
        QRandomGenerator random(7);
        for (int round = 0; round < 40; ++round) {
            Json map = Json::object();
            std::vector<std::pair<std::string, int>> model;
            const int span = 4 + static_cast<int>(random.bounded(60));
            for (int step = 0; step < 400; ++step) {
                const std::string key = "k" + std::to_string(random.bounded(span));
                const int value = static_cast<int>(random.bounded(1000));
                auto inModel = std::find_if(model.begin(), model.end(),
                                            [&](const auto &entry) { return entry.first == key; });
                switch (random.bounded(6)) {
                case 0:
                case 1:
                    map[key] = value;
                    if (inModel == model.end())
                        model.emplace_back(key, value);
                    else
                        inModel->second = value;
                    break;
                case 2:
                    QCOMPARE(map.erase(key), std::size_t(inModel == model.end() ? 0 : 1));
                    if (inModel != model.end())
                        model.erase(inModel);
                    break;
                case 3:
                    map.emplace(key, value); // a present key keeps its value
                    if (inModel == model.end())
                        model.emplace_back(key, value);
                    break;
                case 4: {
                    Json copy = map;
                    map = std::move(copy);
                    break;
                }
                default:
                    if (!model.empty()) {
                        // Removes the first entries through iterators.
                        const std::size_t count = random.bounded(3);
                        const std::size_t removed = std::min(count, model.size());
                        map.erase(map.begin(), std::next(map.begin(), static_cast<std::ptrdiff_t>(removed)));
                        model.erase(model.begin(), model.begin() + static_cast<std::ptrdiff_t>(removed));
                    }
                }
                QCOMPARE(map.size(), model.size());
                const bool present = std::any_of(model.begin(), model.end(),
                                                 [&](const auto &entry) { return entry.first == key; });
                QCOMPARE(map.contains(key), present);
            }
            std::size_t i = 0;
            for (auto entry = map.begin(); entry != map.end(); ++entry, ++i) {
                QCOMPARE(entry.key(), model[i].first);
                QCOMPARE(entry.value().get<int>(), model[i].second);
                QCOMPARE(json::integer(map, model[i].first, -1), qint64(model[i].second));
            }
        }
    }
};

QUORVANE_TEST(TestJsonReaders)
#include "test_json_readers.moc"
