#include "data/notifications/notification_router.h"

void NotificationRouter::setBlocked(bool blocked, const QString &reason) {
    const qsizetype before = blockers_.size();
    if (blocked)
        blockers_.insert(reason);
    else
        blockers_.remove(reason);
    if (blockers_.size() != before)
        emit changed();
}

void NotificationRouter::setReady(bool ready) {
    if (ready_ == ready)
        return;
    ready_ = ready;
    emit changed();
}

NotificationRouter &appNotificationRouter() {
    static NotificationRouter router;
    return router;
}
