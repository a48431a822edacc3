#include "test_main.h"

#include "core/first_frame.h"
#include "ui/navigation/window_lifecycle.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>

// Start work the first frame does not need waits for that frame, and only when a frame is coming.
class TestFirstFrame : public QObject {
    Q_OBJECT

private slots:
    void init() { first_frame::resetForTesting(); }
    void cleanup() { first_frame::resetForTesting(); }

    void withoutAFrameComingWorkRunsAtOnce() {
        QObject context;
        int runs = 0;
        first_frame::runWhenShown(&context, [&] { ++runs; });
        QCOMPARE(runs, 1);
    }

    void heldWorkRunsAfterTheFrameInOrderUnlessItsOwnerIsGone() {
        QObject kept;
        auto dropped = std::make_unique<QObject>();
        QStringList ran;
        first_frame::expect();
        first_frame::runWhenShown(&kept, [&] { ran << QStringLiteral("first"); });
        first_frame::runWhenShown(dropped.get(), [&] { ran << QStringLiteral("dropped"); });
        first_frame::runWhenShown(&kept, [&] { ran << QStringLiteral("second"); });
        dropped.reset();
        QCoreApplication::processEvents();
        QVERIFY(ran.isEmpty());

        first_frame::shown();
        QVERIFY(ran.isEmpty()); // never inside the paint that reports the frame
        QTRY_COMPARE(ran, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));

        // Asked for after the frame: from the event loop, not inside the caller.
        first_frame::runWhenShown(&kept, [&] { ran << QStringLiteral("later"); });
        QCOMPARE(ran.size(), 2);
        QTRY_COMPARE(ran.size(), 3);
    }

    void aWindowsFirstPaintReleasesTheHeldWork() {
        QWidget window;
        window.resize(200, 100);
        watchFirstFrame(&window);
        int runs = 0;
        first_frame::runWhenShown(&window, [&] { ++runs; });
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(runs, 1);
    }
};

QUORVANE_TEST(TestFirstFrame)
#include "test_first_frame.moc"
