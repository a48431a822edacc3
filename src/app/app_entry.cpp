/*
 * Gives the host's window a single empty frame as its central widget and returns 0, or 1 when the
 * window is null.
 */
#include "app_entry.h"

#include <QFrame>
#include <QMainWindow>

extern "C" Q_DECL_EXPORT int quorvane_app_main(QMainWindow *window, const QStringList *arguments) {
    Q_UNUSED(arguments);
    if (!window)
        return 1;
    auto *frame = new QFrame(window);
    frame->setObjectName(QStringLiteral("appFrame"));
    frame->setAutoFillBackground(true);
    window->setCentralWidget(frame);
    return 0;
}
