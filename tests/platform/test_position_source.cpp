// Qt Positioning's source on a machine without position hardware (no plug-in, or a plug-in whose
// location service is not running): a reading ends at once as unavailable (never a made-up position),
// not at the end of its 25-second limit.
#include "test_main.h"
#include "test_support.h"

#include <platform/position_source.h>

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
    }
};

QUORVANE_TEST(TestPositionSource)
#include "test_position_source.moc"
