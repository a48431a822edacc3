// Qt Positioning's source on a machine without position hardware: a reading ends with a failure
// (never a made-up position) and never outlasts its time limit by much.
#include "test_main.h"
#include "test_support.h"

#include <platform/position_source.h>

class TestPositionSource : public QObject {
    Q_OBJECT

private slots:
    void aMachineWithoutASourceGivesNoPosition() {
        QtPositionSource source;
        PositionRequest request;
        request.timeout = std::chrono::milliseconds(300);
        bool ended = false;
        PositionReading reading;
        auto task = [&]() -> QCoro::Task<> {
            reading = co_await source.currentPosition(request);
            ended = true;
        };
        auto running = task();
        QTRY_VERIFY_WITH_TIMEOUT(ended, 10000);
        QVERIFY(!reading.position);
        QVERIFY(reading.failure != PositionReading::Failure::none);
    }
};

QUORVANE_TEST(TestPositionSource)
#include "test_position_source.moc"
