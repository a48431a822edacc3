#pragma once

#include "core/json_fwd.h"
#include "core/optional_json.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

// The pages a tapped notification can open, in this order.
enum class NotificationDestination { marketItem, customerOrders, accounts, inventory, suppliers };
Q_DECLARE_METATYPE(NotificationDestination)

struct NotificationTarget {
    NotificationDestination destination = NotificationDestination::marketItem;
    qint64 itemId = 0; // marketItem only
    bool operator==(const NotificationTarget &) const = default;
};
Q_DECLARE_METATYPE(std::optional<NotificationTarget>)

// A tapped notification: its data and the session that received it (user id and access token, each
// none when unknown).
struct NotificationTap {
    OptionalJson data; // none reads as null
    std::optional<QString> userId;
    std::optional<QString> accessToken;
};

// Holds tapped notifications back until it is safe to open them: only for the session that received
// them, only once the signed-in home is on screen, and never while an access gate blocks. The gates
// report their blocking under the reasons "account" and "maintenance"; the signed-in home's landing
// reports that it is on screen. Taps wait in a queue, oldest first, and are opened one at a time
// through the navigate callback.
class NotificationRouter : public QObject {
    Q_OBJECT
public:
    // Answers true while the tap being opened is still wanted: the router not blocked, ready, and the
    // session unchanged since the tap was taken.
    using IsCurrent = std::function<bool()>;
    using Navigate = std::function<QCoro::Task<>(NotificationTarget, IsCurrent)>;

    explicit NotificationRouter(Navigate navigate = {}, QObject *parent = nullptr);

    // The application's router gets its callback from the frame, which knows the pages.
    void setNavigate(Navigate navigate) { navigate_ = std::move(navigate); }

    void setBlocked(bool blocked, const QString &reason);
    void setReady(bool ready);
    void updateSession(std::optional<QString> userId, std::optional<QString> role,
                       std::optional<QString> accessToken);
    // A tap handed over by a notification source: queued, then opened when the router may.
    void addTap(NotificationTap tap);

    // The destination of a notification's data for a role; none when the role may not go there.
    static std::optional<NotificationTarget> target(const Json &data, const std::optional<QString> &role);

    bool isBlocked() const { return !blockers_.isEmpty(); }
    bool isReady() const { return ready_; }
    bool isDraining() const { return draining_; }
    QSet<QString> blockers() const { return blockers_; }
    qint64 generation() const { return generation_; }
    const QList<NotificationTap> &queue() const { return queue_; }
    std::optional<QString> userId() const { return userId_; }
    std::optional<QString> role() const { return role_; }
    std::optional<QString> accessToken() const { return accessToken_; }

signals:
    void changed();

private:
    void drain();
    QCoro::Task<> runDrain();
    // Whether the oldest tap, taken off the queue, passes the session checks; its target when it does.
    std::optional<NotificationTarget> admit(const NotificationTap &tap) const;

    Navigate navigate_;
    QList<NotificationTap> queue_;
    std::optional<QString> userId_;
    std::optional<QString> accessToken_;
    std::optional<QString> role_;
    bool ready_ = false;
    bool draining_ = false;
    QSet<QString> blockers_;
    qint64 generation_ = 0;
};

// The application's one router.
NotificationRouter &appNotificationRouter();
