// The date and time of the service as the program shows it, and the texts that do not read as one.
#include "core/app_date_time.h"
#include "test_main.h"

#include <QTest>

class TestAppDateTime : public QObject {
    Q_OBJECT
private slots:
    void shown_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown"); // "-": none
        QTest::newRow("with a blank") << "2026-01-02 10:05:00" << "02/01/2026 10:05";
        QTest::newRow("with a T, no seconds") << "2026-01-02T10:05" << "02/01/2026 10:05";
        QTest::newRow("a day only") << "2026-01-02" << "-";
        QTest::newRow("no date") << "jana" << "-";
        QTest::newRow("empty") << "" << "-";
        QTest::newRow("month 13") << "2026-13-02 10:05:00" << "-";
    }
    void shown() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(formatAppDateTime(text).value_or("-"), shown);
    }

    // A time with a zone is shown in local time.
    void zoneToLocal() {
        const QDateTime utc(QDate(2026, 1, 2), QTime(10, 5), Qt::UTC);
        QCOMPARE(formatAppDateTime("2026-01-02T10:05:00Z").value_or("-"),
                 utc.toLocalTime().toString("dd/MM/yyyy HH:mm"));
    }
};

QUORVANE_TEST(TestAppDateTime)
#include "test_app_date_time.moc"
