/*
 * Keeps one foreground flag for the program and signals only when it really changes.
 */
#include "core/app_lifecycle.h"

#include <QCoreApplication>
#include <QPointer>

AppLifecycle *AppLifecycle::instance() {
    // Turns null when the application deletes its child, so no dangling pointer is returned.
    static QPointer<AppLifecycle> lifecycle;
    if (!lifecycle) {
        lifecycle = new AppLifecycle;
        lifecycle->setParent(QCoreApplication::instance());
    }
    return lifecycle;
}

void AppLifecycle::setForeground(bool foreground) {
    if (foreground_ == foreground)
        return;
    foreground_ = foreground;
    emit foregroundChanged(foreground);
}
