// Dates and times of the service as list lines show them, in both languages, and the texts that do
// not read as one.
#include "test_main.h"
#include "ui_kit_fixture.h"

#include "core/app_date_time.h"
#include "ui/localization/app_date_time_text.h"

#include <QLabel>
#include <QTest>

using kit_testing::KitFrame;

class TestAppDateTimeText : public QObject {
    Q_OBJECT
private slots:
    void shown_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("use24Hour");
        QTest::addColumn<QString>("shown"); // "-": none
        QTest::newRow("somali, a blank") << "so" << "2026-01-05 14:05:00" << false << "5 Jan, 2:05 PM";
        QTest::newRow("english, a blank") << "en" << "2026-01-05 14:05:00" << false << "Jan 5, 2:05 PM";
        QTest::newRow("24-hour clock") << "en" << "2026-01-05 09:05:00" << true << "Jan 5, 09:05";
        QTest::newRow("a T, no seconds") << "so" << "2026-12-31T00:30" << false << "31 Dis, 12:30 AM";
        // The time of day stays as written whatever zone the text names.
        QTest::newRow("utc") << "en" << "2026-01-05T23:10:00Z" << true << "Jan 5, 23:10";
        QTest::newRow("an offset") << "en" << "2026-01-05T23:10:00+03:00" << true << "Jan 5, 23:10";
        QTest::newRow("a day only") << "en" << "2026-01-05" << false << "-";
        QTest::newRow("no date") << "so" << "jana" << false << "-";
        QTest::newRow("empty") << "so" << "" << false << "-";
        QTest::newRow("month 13") << "so" << "2026-13-02 10:05:00" << false << "-";
    }
    void shown() {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(bool, use24Hour);
        QFETCH(QString, shown);
        KitFrame frame;
        auto *label = frame.place(new QLabel);
        frame.theme->setLanguage(language);
        QCOMPARE(formatAppDateTime(label, text, use24Hour).value_or("-"), shown);
    }
};

QUORVANE_TEST(TestAppDateTimeText)
#include "test_app_date_time_text.moc"
