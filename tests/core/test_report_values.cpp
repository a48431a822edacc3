// How the reports read the service's loose values: numbers from numbers and numeric texts (0 for
// anything else, and for what is not finite or absurd), money with two decimals and the minus after
// the dollar, dates as the calendar day (UTC for a value with a zone), and the grouped amounts of the
// stock expenses report.
#include "core/app_date_time.h"
#include "core/json_value.h"
#include "core/report_values.h"
#include "test_main.h"

#include <QTest>

#include <limits>

// A slot whose name ends in _data fills a table, and Qt Test then runs the slot of the same name
// once for each row. The row's name appears in a failure, so it should say what is special about
// the value.
class TestReportValues : public QObject {
    Q_OBJECT
private slots:
    void money_data() {
        QTest::addColumn<QByteArray>("value"); // JSON text; empty: a missing value
        QTest::addColumn<QString>("shown");
        // The inner quotes belong to the JSON, so this is a text; a row without them, such as
        // -7.25, is a JSON number.
        QTest::newRow("text, no separator") << QByteArray(R"("1500")") << "$1500.00";
        QTest::newRow("missing") << QByteArray() << "$0.00";
        QTest::newRow("null") << QByteArray("null") << "$0.00";
        QTest::newRow("negative") << QByteArray("-7.25") << "$-7.25";
        QTest::newRow("decimal text") << QByteArray(R"("12.50")") << "$12.50";
        QTest::newRow("exponent text") << QByteArray(R"("1e3")") << "$1000.00";
        // A text counts only when it is a number as a whole: this one gives 0, not the 12 before
        // the comma.
        QTest::newRow("comma") << QByteArray(R"("12,5")") << "$0.00";
        QTest::newRow("word") << QByteArray(R"("abc")") << "$0.00";
        QTest::newRow("empty text") << QByteArray(R"("")") << "$0.00";
        QTest::newRow("boolean") << QByteArray("true") << "$0.00";
        QTest::newRow("absurd") << QByteArray("1e300") << "$0.00";
        QTest::newRow("absurd text") << QByteArray(R"("1e300")") << "$0.00";
    }
    void money() {
        QFETCH(QByteArray, value);
        QFETCH(QString, shown);
        // An empty text is no JSON and cannot be parsed, so a missing value becomes a default
        // Json, which is null. The row "empty text" holds two quote characters and does go through
        // the parser.
        const Json json = value.isEmpty() ? Json() : Json::parse(value.toStdString());
        QCOMPARE(reportMoney(json), shown);
    }

    void moneyOfDoubles() {
        // JSON has no spelling for NaN or infinity, so these cannot be rows of the table and are
        // passed as doubles.
        QCOMPARE(reportMoney(std::numeric_limits<double>::quiet_NaN()), QString("$0.00"));
        QCOMPARE(reportMoney(std::numeric_limits<double>::infinity()), QString("$0.00"));
        QCOMPARE(reportMoney(1e300), QString("$0.00"));
        QCOMPARE(reportMoney(-7.25), QString("$-7.25"));
        // The text "NaN" must not slip through a conversion to double as a number either.
        QCOMPARE(reportNumber(Json("NaN")), 0.0);
    }

    void date_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date and time") << QByteArray(R"("2026-01-05 10:00:00")") << "2026-01-05";
        // 01:30 at +03:00 is 22:30 UTC on the day before, hence the 4th. The same clock time
        // without a zone, two rows on, stays on the 5th.
        QTest::newRow("offset goes to UTC") << QByteArray(R"("2026-01-05T01:30:00+03:00")") << "2026-01-04";
        QTest::newRow("Z") << QByteArray(R"("2026-01-05T23:30:00.000000Z")") << "2026-01-05";
        QTest::newRow("no zone: as written") << QByteArray(R"("2026-01-05T01:30:00")") << "2026-01-05";
        QTest::newRow("date") << QByteArray(R"("2026-01-05")") << "2026-01-05";
        QTest::newRow("other text") << QByteArray(R"("pending")") << "pending";
        QTest::newRow("empty") << QByteArray(R"("")") << "—";
        QTest::newRow("missing") << QByteArray() << "—";
        QTest::newRow("24:00 keeps its day") << QByteArray(R"("2026-01-02T24:00:00")") << "2026-01-02";
        QTest::newRow("24:00 with a blank") << QByteArray(R"("2026-01-02 24:00")") << "2026-01-02";
        // 24:00 closes the day it is written with, so the year's last day does not become 1
        // January.
        QTest::newRow("24:00 in UTC") << QByteArray(R"("2026-12-31T24:00:00.000000Z")") << "2026-12-31";
        // With an offset the moment is converted: the end of the 2nd at -05:00 is 05:00 UTC on the
        // 3rd.
        QTest::newRow("24:00 west of UTC") << QByteArray(R"("2026-01-02T24:00:00-05:00")") << "2026-01-03";
        // One second past 24:00 is no time of day, so the text comes back whole instead of being
        // cut to its first ten characters.
        QTest::newRow("past 24:00: as sent") << QByteArray(R"("2026-01-02T24:00:01")")
                                              << "2026-01-02T24:00:01";
        // Near misses of the plain forms: each is read the general way or shown as sent.
        QTest::newRow("no such day") << QByteArray(R"("2026-02-30")") << "2026-02-30";
        QTest::newRow("no such day, with a time") << QByteArray(R"("2026-02-30 10:00:00")")
                                                  << "2026-02-30 10:00:00";
        QTest::newRow("leap day") << QByteArray(R"("2024-02-29 23:59:59")") << "2024-02-29";
        QTest::newRow("hour 25") << QByteArray(R"("2026-01-05 25:00:00")") << "2026-01-05 25:00:00";
        QTest::newRow("minute 60") << QByteArray(R"("2026-01-05 10:60:00")") << "2026-01-05 10:60:00";
        QTest::newRow("other separator") << QByteArray(R"("2026/01/05")") << "2026/01/05";
        // The leading zero of the year is kept, and the time is still dropped.
        QTest::newRow("year before 1000") << QByteArray(R"("0999-01-05 10:00:00")") << "0999-01-05";
        QTest::newRow("month 13") << QByteArray(R"("2026-13-05")") << "2026-13-05";
    }
    void date() {
        QFETCH(QByteArray, value);
        QFETCH(QString, shown);
        const Json json = value.isEmpty() ? Json() : Json::parse(value.toStdString());
        QCOMPARE(reportDate(json), shown);
    }

    // A service time keeps the day and the time of day it was written with; 24:00 is the end of its
    // own day, not the next day's midnight.
    void serviceTimes_data() {
        QTest::addColumn<QString>("text");
        // An invalid QDateTime stands for "not read". The others are built without a zone, so the
        // test compares day and time separately rather than the whole moments.
        QTest::addColumn<QDateTime>("read");
        const QDate second(2026, 1, 2);
        QTest::newRow("plain") << "2026-01-02 10:05:00" << QDateTime(second, QTime(10, 5));
        // The Z moves nothing here, and the zone is not converted as it is for a report's date.
        QTest::newRow("zone kept as written") << "2026-01-02T10:05:00Z" << QDateTime(second, QTime(10, 5));
        // QTime cannot hold 24:00, so the last millisecond of the day stands for it.
        QTest::newRow("24:00") << "2026-01-02T24:00:00" << QDateTime(second, QTime(23, 59, 59, 999));
        QTest::newRow("24:00 without seconds")
            << "2026-01-02 24:00" << QDateTime(second, QTime(23, 59, 59, 999));
        QTest::newRow("24:00 at the year's end")
            << "2026-12-31T24:00:00.000Z" << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999));
        QTest::newRow("24:00:01") << "2026-01-02T24:00:01" << QDateTime();
        // A day alone is no service time, although reportDate accepts it.
        QTest::newRow("no time") << "2026-01-02" << QDateTime();
    }
    void serviceTimes() {
        QFETCH(QString, text);
        QFETCH(QDateTime, read);
        const std::optional<QDateTime> moment = readServiceDateTime(text);
        QCOMPARE(moment.has_value(), read.isValid());
        // The rows that expect nothing end here; an empty optional must not be dereferenced below.
        if (!moment)
            return;
        // The written day and time of day, in UTC's frame (the machine's zone is never read).
        QCOMPARE(moment->date(), read.date());
        QCOMPARE(moment->time(), read.time());
        QCOMPARE(moment->timeSpec(), Qt::UTC);
    }

    void groupedAmount_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        // Thousands are parted by commas and only the decimals needed are shown: 1000.0 becomes
        // "1,000", and 0.123456 is rounded at the fourth decimal to 0.1235.
        QTest::newRow("thousands and a decimal") << 1234.5 << "1,234.5";
        QTest::newRow("whole") << 1000.0 << "1,000";
        QTest::newRow("four decimals at most") << 0.123456 << "0.1235";
        QTest::newRow("millions") << 1234567.25 << "1,234,567.25";
        QTest::newRow("zero") << 0.0 << "0";
    }
    void groupedAmount() {
        QFETCH(double, value);
        QFETCH(QString, shown);
        QCOMPARE(reportGroupedAmount(value), shown);
    }

    void quantities() {
        // Unlike the grouped amounts, a whole quantity keeps one decimal.
        QCOMPARE(reportQuantity(3), QString("3.0"));
        QCOMPARE(reportQuantity(2.5), QString("2.5"));
        QCOMPARE(reportDay(QDate(2026, 1, 5)), QString("2026-01-05"));
    }
};

QUORVANE_TEST(TestReportValues)
#include "test_report_values.moc"
