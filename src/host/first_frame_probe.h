#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <utility>

// Installed on the application, it waits for the first paint of a widget of `window` and, once that
// paint has been drawn and flushed, runs `work` from the event loop (nothing when the window is gone
// by then). With a `fallback`, the work runs after that time if no paint has come (a window that starts
// minimised). Application filters see an event before the widget's own filters, and the filter
// installed last first: work held this way runs before what the window's own filters start on that
// paint.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget *window, std::function<void()> work,
                    std::optional<std::chrono::milliseconds> fallback = std::nullopt)
        : window_(window), work_(std::move(work)) {
        if (fallback)
            QTimer::singleShot(*fallback, this, [this] { release(); });
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!done_ && window_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == window_)
            release();
        return false;
    }

private:
    void release() {
        if (done_ || !window_)
            return;
        done_ = true;
        QTimer::singleShot(0, window_, std::move(work_));
    }

    QPointer<QWidget> window_;
    std::function<void()> work_;
    bool done_ = false;
};

// For the start benchmark: once the first frame of `window` has been painted and flushed, it prints the
// monotonic clock and the processor time the process has used, in nanoseconds ("first-frame <ns> cpu
// <ns>"), and quits. The host and the benchmark's minimal window use the same probe.
class FirstFrameProbe : public FirstPaintWatch {
public:
    explicit FirstFrameProbe(QWidget *window)
        : FirstPaintWatch(window, [] {
              const auto now = std::chrono::steady_clock::now().time_since_epoch();
              timespec cpu{};
              clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
              std::printf("first-frame %lld cpu %lld\n",
                          static_cast<long long>(std::chrono::nanoseconds(now).count()),
                          static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec);
              std::fflush(stdout);
              QCoreApplication::quit();
          }) {}
};
