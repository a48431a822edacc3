/*
 * Feeds two application-wide signals from window events. One long-lived watcher turns show, hide
 * and state changes of the followed window into the foreground flag; a short-lived one per window
 * reports the first paint and then deletes itself. Both work as event filters and let the events
 * through.
 */
#include "ui/navigation/window_lifecycle.h"

#include "core/app_lifecycle.h"
#include "core/first_frame.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

namespace {
class WindowWatcher : public QObject {
public:
    void watch(QWidget *window) {
        // Without this the window followed before would keep sending its events through this
        // filter.
        if (window_)
            window_->removeEventFilter(this);
        window_ = window;
        // With null the foreground flag keeps its last value, since update() needs a window.
        if (window) {
            window->installEventFilter(this);
            update();
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == window_) {
            switch (event->type()) {
            case QEvent::WindowStateChange:
            case QEvent::Show:
            case QEvent::Hide:
                update();
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void update() {
        // A minimised window still counts as visible in Qt, so both conditions are needed.
        AppLifecycle::instance()->setForeground(window_->isVisible() && !window_->isMinimized());
    }

    QPointer<QWidget> window_;
};

// Deletes itself once the window's first paint has gone by (or the wait has run out).
class FirstPaintWatcher : public QObject {
public:
    explicit FirstPaintWatcher(QWidget *window) : QObject(window) {
        window->installEventFilter(this);
        using namespace std::chrono_literals;
        // With `this` as context the timer is dropped if the watcher is deleted first.
        QTimer::singleShot(1s, this, [this] { release(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == parent() && event->type() == QEvent::Paint)
            release();
        return QObject::eventFilter(watched, event);
    }

private:
    void release() {
        // Another paint or the timer may arrive before the deferred deletion happens; the flag
        // keeps shown() to one call for each watcher.
        if (released_)
            return;
        released_ = true;
        first_frame::shown();
        deleteLater();
    }

    bool released_ = false;
};

WindowWatcher &watcher() {
    static auto *instance = [] {
        auto *made = new WindowWatcher;
        made->setParent(AppLifecycle::instance());
        return made;
    }();
    return *instance;
}
} // namespace

void watchForegroundWindow(QWidget *window) { watcher().watch(window); }

void watchFirstFrame(QWidget *window) {
    if (!window)
        return;
    first_frame::expect();
    new FirstPaintWatcher(window);
}
