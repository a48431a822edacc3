#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

// For the start benchmark: installed on the application, it waits for the first paint of a widget of
// `window`; once that paint has been drawn and flushed, it prints the monotonic clock in nanoseconds
// ("first-frame <ns>") and quits. The host and the benchmark's minimal window use the same probe.
class FirstFrameProbe : public QObject {
public:
    explicit FirstFrameProbe(QWidget *window) : window_(window) {}

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!done_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == window_) {
            done_ = true;
            // Runs once the paint in progress has been drawn and flushed.
            QTimer::singleShot(0, [] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::printf("first-frame %lld\n",
                            static_cast<long long>(std::chrono::nanoseconds(now).count()));
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    QWidget *window_;
    bool done_ = false;
};
