#include "core/app_lifecycle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

AppLifecycle *AppLifecycle::instance() {
    static QPointer<AppLifecycle> lifecycle;
    if (!lifecycle) {
        lifecycle = new AppLifecycle;
        lifecycle->setParent(QCoreApplication::instance());
    }
    return lifecycle;
}

void AppLifecycle::watchWindow(QWidget *window) {
    if (window_)
        window_->removeEventFilter(this);
    window_ = window;
    if (!window)
        return;
    window->installEventFilter(this);
    setForeground(window->isVisible() && !window->isMinimized());
}

void AppLifecycle::setForeground(bool foreground) {
    if (foreground_ == foreground)
        return;
    foreground_ = foreground;
    emit foregroundChanged(foreground);
}

bool AppLifecycle::eventFilter(QObject *watched, QEvent *event) {
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::WindowStateChange:
        case QEvent::Show:
        case QEvent::Hide:
            setForeground(window_->isVisible() && !window_->isMinimized());
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
