// Qt Positioning's source on a machine without position hardware (no plug-in, or a plug-in whose
// location service is not running): a reading ends at once as unavailable (never a made-up position),
// not at the end of its 25-second limit, and it knows no last position either. Distances are Qt
// Positioning's, from the module that is loaded on first use.
#include "test_main.h"
#include "test_support.h"

#include <platform/position_source.h>

#include <cmath>
#include <optional>

class TestPositionSource : public QObject {
    Q_OBJECT

private slots:
    void aMachineWithoutASourceGivesNoPosition() {
        QtPositionSource source;
        PositionRequest request;
        request.timeout = std::chrono::seconds(25);
        bool ended = false;
        PositionReading reading;
        auto task = [&]() -> QCoro::Task<> {
            reading = co_await source.currentPosition(request);
            ended = true;
        };
        auto running = task();
        QTRY_VERIFY_WITH_TIMEOUT(ended, 8000);
        QVERIFY(!reading.position);
        QCOMPARE(int(reading.failure), int(PositionReading::Failure::unavailable));
        std::optional<Position> last{Position{1, 1}};
        bool lastEnded = false;
        auto lastTask = [&]() -> QCoro::Task<> {
            last = co_await source.lastKnownPosition();
            lastEnded = true;
        };
        auto lastRunning = lastTask();
        QTRY_VERIFY_WITH_TIMEOUT(lastEnded, 8000);
        QVERIFY(!last);
    }

    void distancesAreMetresOverTheEarthsSurface() {
        // One degree of longitude on the equator, and Mogadishu to Hargeisa (about 870 km).
        const std::optional<double> degree = distanceMetres({0, 0}, {0, 1});
        QVERIFY(degree);
        QVERIFY2(std::abs(*degree - 111195) < 200, qPrintable(QString::number(*degree)));
        const std::optional<double> cities = distanceMetres({2.0469, 45.3182}, {9.5600, 44.0650});
        QVERIFY(cities);
        QVERIFY2(*cities > 830000 && *cities < 860000, qPrintable(QString::number(*cities)));
        QCOMPARE(distanceMetres({2, 45}, {2, 45}), std::optional<double>(0));
        // No valid coordinate: no distance.
        QVERIFY(!distanceMetres({95, 0}, {0, 0}));
    }
};

QUORVANE_TEST(TestPositionSource)
#include "test_position_source.moc"
