/*
 * Decides whether a tapped notification may open a page in the current session, and opens the
 * admitted ones in turn. New taps, lifted blocks and readiness all lead to drain; runDrain takes
 * the oldest tap, admit checks whom it belongs to, target turns its data and the role into a page,
 * and the navigate callback opens it. A session change clears ready_, so setReady(true) must
 * follow updateSession before anything opens.
 */
#include "data/notifications/notification_router.h"

#include "core/json.h"
#include "data/holder_call.h"

#include <QPointer>

namespace {

// The match is exact, including case; without a role nothing matches.
bool roleIn(const std::optional<QString> &role, std::initializer_list<const char16_t *> roles) {
    if (!role)
        return false;
    for (const char16_t *candidate : roles)
        if (*role == QStringView(candidate))
            return true;
    return false;
}

} // namespace

NotificationRouter::NotificationRouter(Navigate navigate, QObject *parent)
    : QObject(parent), navigate_(std::move(navigate)) {}

// Reasons form a set: reporting one twice counts once, and with "account" and "maintenance" both
// set, lifting one still leaves the router blocked.
void NotificationRouter::setBlocked(bool blocked, const QString &reason) {
    const qsizetype before = blockers_.size();
    if (blocked)
        blockers_.insert(reason);
    else
        blockers_.remove(reason);
    if (blockers_.size() != before)
        emit changed();
    if (blockers_.isEmpty())
        drain();
}

void NotificationRouter::setReady(bool ready) {
    if (ready_ != ready) {
        ready_ = ready;
        emit changed();
    }
    if (ready)
        drain();
}

// A new role or access token alone also counts as a new session. Taps of the same user with an
// older token stay queued here and are turned away later by admit.
void NotificationRouter::updateSession(std::optional<QString> userId, std::optional<QString> role,
                                       std::optional<QString> accessToken) {
    if (userId == userId_ && role == role_ && accessToken == accessToken_)
        return;
    userId_ = std::move(userId);
    role_ = std::move(role);
    accessToken_ = std::move(accessToken);
    ++generation_;
    ready_ = false;
    // Taps received by another user go; taps of no known user stay.
    queue_.removeIf([this](const NotificationTap &tap) { return tap.userId && tap.userId != userId_; });
    emit changed();
}

void NotificationRouter::addTap(NotificationTap tap) {
    queue_.append(std::move(tap));
    drain();
}

std::optional<NotificationTarget> NotificationRouter::target(const Json &data,
                                                             const std::optional<QString> &role) {
    using D = NotificationDestination;
    const QString type = json::text(json::field(data, "type"));
    // A known type decides alone: if its id or role does not fit, "screen" is not consulted. " 42
    // " gives item 42, while "0", "-3" and "abc" give no target.
    if (type == u"market_item" || type == u"new_market_item") {
        bool ok = false;
        const qint64 itemId = json::text(json::field(data, "item_id")).trimmed().toLongLong(&ok);
        if (ok && itemId >= 1 && roleIn(role, {u"global_customer"}))
            return NotificationTarget{D::marketItem, itemId};
        return std::nullopt;
    }
    if (type == u"order_status_update") {
        if (roleIn(role, {u"global_customer"}))
            return NotificationTarget{D::customerOrders, 0};
        return std::nullopt;
    }
    const QString screen = json::text(json::field(data, "screen"));
    if (screen == u"financial_accounts" && roleIn(role, {u"owner", u"branch_manager"}))
        return NotificationTarget{D::accounts, 0};
    if (screen == u"inventory" && roleIn(role, {u"owner", u"branch_manager", u"admin"}))
        return NotificationTarget{D::inventory, 0};
    if (screen == u"suppliers" && roleIn(role, {u"owner", u"branch_manager", u"admin"}))
        return NotificationTarget{D::suppliers, 0};
    return std::nullopt;
}

std::optional<NotificationTarget> NotificationRouter::admit(const NotificationTap &tap) const {
    // A tap belongs to the session that received it.
    if (tap.userId && (tap.userId != userId_ || tap.accessToken != accessToken_))
        return std::nullopt;
    static const Json none;
    const Json &data = tap.data ? *tap.data : none;
    // A recipient named in the data must be the current user, even when the tap itself carries no
    // user id.
    const std::optional<QString> recipient = json::optText(json::field(data, "recipient_user_id"));
    if (recipient && recipient != userId_)
        return std::nullopt;
    // An order's news without any owner cannot be told apart from another account's.
    if (json::text(json::field(data, "type")) == u"order_status_update" && !tap.userId && !recipient)
        return std::nullopt;
    return target(data, role_);
}

// A QCoro task starts at once and goes on after its Task object is dropped, so callers do not wait
// for the pages to open.
void NotificationRouter::drain() { runDrain(); }

QCoro::Task<> NotificationRouter::runDrain() {
    // While a page opens, control returns to the event loop and drain may be called again.
    // draining_ turns that call away, so taps are not opened side by side; the running loop picks
    // up what was queued meanwhile.
    if (draining_ || isBlocked() || !ready_ || !userId_ || !accessToken_)
        co_return;
    draining_ = true;
    while (!isBlocked() && ready_) {
        if (queue_.isEmpty() || !userId_ || !accessToken_)
            break;
        // The tap leaves the queue before it is checked, so one that is turned away is not tried
        // again. If a block comes up during an opening, the remaining taps wait for the next
        // drain.
        const NotificationTap tap = queue_.takeFirst();
        const std::optional<NotificationTarget> destination = admit(tap);
        if (!destination || !navigate_)
            continue;
        // The navigation may ask after the router has gone: it holds the router weakly.
        const qint64 generation = generation_;
        IsCurrent isCurrent = [router = QPointer<NotificationRouter>(this), generation] {
            return router && !router->isBlocked() && router->ready_ && router->generation_ == generation;
        };
        // A failed opening loses its tap; the next one is handled all the same.
        QCoro::Task<holder_call::Waited<void>> opening =
            holder_call::outlive(this, [navigate = navigate_, target = *destination, isCurrent] {
                return navigate(target, isCurrent);
            });
        const holder_call::Waited<void> opened = co_await std::move(opening);
        // The router is gone, so not even draining_ may be reset.
        if (!opened.outlived)
            co_return;
    }
    draining_ = false;
}

NotificationRouter &appNotificationRouter() {
    // Created on the first call and without a callback; setNavigate has to supply one before taps
    // can open pages.
    static NotificationRouter router;
    return router;
}
