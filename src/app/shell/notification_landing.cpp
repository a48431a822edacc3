#include "shell/notification_landing.h"

#include "data/notifications/notification_router.h"
#include "ui/navigator.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

NotificationLanding::NotificationLanding(QWidget *child, QString key, QWidget *parent)
    : QWidget(parent), child_(child), key_(std::move(key)) {
    setObjectName(QStringLiteral("notificationLanding"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child_);
}

NotificationLanding::~NotificationLanding() { appNotificationRouter().setReady(false); }

void NotificationLanding::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && navigatorKey()->navigator())
            appNotificationRouter().setReady(true);
    });
}
