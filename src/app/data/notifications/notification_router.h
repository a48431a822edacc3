#pragma once

#include <QObject>
#include <QSet>
#include <QString>

// Holds tapped notifications back until it is safe to open them: the signed-in home is on screen and no
// access gate blocks. The gates report their blocking under the reasons "account" and "maintenance";
// the signed-in home's landing reports that it is on screen.
class NotificationRouter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void setBlocked(bool blocked, const QString &reason);
    void setReady(bool ready);

    bool isBlocked() const { return !blockers_.isEmpty(); }
    bool isReady() const { return ready_; }
    QSet<QString> blockers() const { return blockers_; }

signals:
    void changed();

private:
    QSet<QString> blockers_;
    bool ready_ = false;
};

// The application's one router.
NotificationRouter &appNotificationRouter();
