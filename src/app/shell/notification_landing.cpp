#include "shell/notification_landing.h"

#include "data/notifications/notification_router.h"
#include "ui/navigation/navigator.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

NotificationLanding::NotificationLanding(const std::function<QWidget *(QWidget *parent)> &makeChild,
                                         QString key, QWidget *parent)
    : QWidget(parent), key_(std::move(key)) {
    setObjectName(QStringLiteral("notificationLanding"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    child_ = makeChild(this);
    layout->addWidget(child_);
    // A change of the session that keeps this landing (the same user and token told again, a role
    // read anew) leaves the router waiting: while the landing is on screen it is ready again.
    connect(&appNotificationRouter(), &NotificationRouter::changed, this, [this] {
        if (!appNotificationRouter().isReady() && isVisible())
            arm();
    });
}

NotificationLanding::~NotificationLanding() {
    disconnect(&appNotificationRouter(), nullptr, this, nullptr);
    appNotificationRouter().setReady(false);
}

void NotificationLanding::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    arm();
}

// At the next turn of the event loop, once the frame is up: the router may open taps.
void NotificationLanding::arm() {
    if (armed_)
        return;
    armed_ = true;
    QTimer::singleShot(0, this, [this] {
        armed_ = false;
        if (isVisible() && navigatorKey()->navigator())
            appNotificationRouter().setReady(true);
    });
}
