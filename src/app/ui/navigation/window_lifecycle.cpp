#include "ui/navigation/window_lifecycle.h"

#include "core/app_lifecycle.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {
class WindowWatcher : public QObject {
public:
    void watch(QWidget *window) {
        if (window_)
            window_->removeEventFilter(this);
        window_ = window;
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
        AppLifecycle::instance()->setForeground(window_->isVisible() && !window_->isMinimized());
    }

    QPointer<QWidget> window_;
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
