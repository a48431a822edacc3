/*
 * Covers the application with an overlay while the account needs an access page, and keeps the
 * notification router's block reasons in step. AccountAccessGate::changed() is the hub: auth
 * signals, the end of a reset, the release timer and the overlay's route counts can all lead
 * there. It derives the blocked state, tells the router and the owner's callback, then lets
 * refresh() swap the child and the overlay. RestrictedRoutes reports the overlay navigator's
 * depth, which can prolong the block after the account itself is cleared. The gate stays open
 * until start() has found the auth provider in the registry.
 */
#include "shell/access_gates.h"

#include "core/app_lifecycle.h"
#include "core/json_value.h"
#include "core/localization.h"
#include "core/registry.h"
#include "core/update_service.h"
#include "data/account/auth_provider.h"
#include "data/notifications/notification_router.h"
#include "data/settings/theme_provider.h"
#include "shell/wrapper.h"
#include "ui/async/app_loading.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

// ---- RestrictedRoutes ----

void RestrictedRoutes::didPush(const RouteInfo &route, const RouteInfo &) {
    routes_.append(route.id);
    update();
}

void RestrictedRoutes::didPop(const RouteInfo &route, const RouteInfo &) {
    // Removing an id that was never counted changes nothing, but the depth is still reported.
    routes_.removeOne(route.id);
    update();
}

void RestrictedRoutes::didReplace(const RouteInfo &newRoute, const RouteInfo &oldRoute) {
    const qsizetype index = routes_.indexOf(oldRoute.id);
    // A replacement keeps its predecessor's place, so the depth stays the same; if the old route
    // was not counted, the new one is not added either.
    if (index >= 0)
        routes_[index] = newRoute.id;
    update();
}

// ---- AccessNavigationObserver ----

AccessNavigationObserver::~AccessNavigationObserver() { dispose(); }

void AccessNavigationObserver::observe(Navigator *navigator) {
    navigator_ = navigator;
    // The navigator keeps these callbacks, so they hold a guarded pointer and stop refusing once
    // the observer is gone. They read the flag when asked, so setAccountBlocked() needs no new
    // registration.
    QPointer<AccessNavigationObserver> self(this);
    navigator->setPopBlocker([self](const RouteInfo &) { return self && self->accountBlocked_; });
    navigator->setBackInterceptor([self] { return self && self->accountBlocked_; });
}

void AccessNavigationObserver::dispose() {
    // May run twice, as an explicit call and again from the destructor: the second run finds no
    // navigator and does nothing.
    if (navigator_) {
        navigator_->setPopBlocker(nullptr);
        navigator_->setBackInterceptor(nullptr);
    }
    navigator_ = nullptr;
}

// ---- AccountAccessGate ----

AccountAccessGate::AccountAccessGate(QWidget *child, std::shared_ptr<NavigatorKey> navigatorKey,
                                     std::function<void(bool)> onBlockedChanged, QWidget *parent)
    : QWidget(parent), child_(child ? child : new QWidget), navigatorKey_(std::move(navigatorKey)),
      onBlockedChanged_(std::move(onBlockedChanged)), overlay_(new QWidget(this)) {
    setObjectName(QStringLiteral("accountAccessGate"));
    // The child is placed by resizeEvent(), not by a layout, because it shares its whole area with
    // the overlay. A null child was replaced by an empty widget, so child_ can be used without a
    // check.
    child_->setParent(this);
    releaseTimer_.setSingleShot(true);
    releaseTimer_.setInterval(releaseDelayMs);

    overlay_->setObjectName(QStringLiteral("accessOverlay"));
    overlay_->setAttribute(Qt::WA_StyledBackground, true);
    overlay_->setAutoFillBackground(true);
    overlay_->hide();

    connect(&releaseTimer_, &QTimer::timeout, this, [this] {
        // The depth is read again when the timer fires, since the restriction may end only if the
        // overlay is still down to one page.
        if (routes_ && routes_->count() < 2) {
            restricted_ = false;
            changed();
        }
    });
    routes_ = newRoutes();
    // Posted because the gate may be built before it is placed under its final parent, and the
    // registry is looked up from this widget. showEvent() tries as well; whichever succeeds first
    // wins.
    QTimer::singleShot(0, this, &AccountAccessGate::start);
}

// Members are destroyed before QWidget deletes its children, so leaving the overlay navigator to
// its parent would let it outlive routes_, which it was given as a raw pointer.
AccountAccessGate::~AccountAccessGate() {
    releaseTimer_.stop();
    if (auth_)
        disconnect(auth_, nullptr, this, nullptr);
    appNotificationRouter().setBlocked(true, QStringLiteral("account"));
    // The overlay navigator goes before its route counter.
    delete overlayNavigator_;
}

bool AccountAccessGate::blocked() const {
    // Any one cause is enough: the account's own state, a root stack being rebuilt, or an overlay
    // with further pages open or only just closed.
    return (auth_ && auth_->requiresAccessScreen()) || resetting_ || restricted_;
}

QString AccountAccessGate::identity() const {
    if (!auth_ || !auth_->user().is_object())
        return QString();
    // The role is part of the key, so a new role for the same user counts as another identity:
    // 7:tailor and 7:manager differ.
    return auth_->userId() + u':' + auth_->roleText();
}

void AccountAccessGate::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    start();
}

void AccountAccessGate::buildOverlay() {
    // The progress page doubles as the mark that everything here exists already; refresh() calls
    // this on each blocked pass.
    if (progressPage_)
        return;
    auto *overlayStack = new QStackedLayout(overlay_);
    progressPage_ = new QWidget;
    progressPage_->setObjectName(QStringLiteral("accessResetting"));
    auto *progressLayout = new QVBoxLayout(progressPage_);
    progressLayout->addWidget(new AppLoading(28, progressPage_), 0, Qt::AlignCenter);
    overlayStack->addWidget(progressPage_);

    column_ = new QWidget;
    auto *columnLayout = new QVBoxLayout(column_);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    retryBar_ = new QWidget(column_);
    retryBar_->setObjectName(QStringLiteral("accessRetryBar"));
    retryBar_->setAttribute(Qt::WA_StyledBackground, true);
    auto *barLayout = new QVBoxLayout(retryBar_);
    barLayout->setContentsMargins(16, 8, 16, 8);
    retryText_ = kit::plainLabel(retryBar_);
    retryText_->setObjectName(QStringLiteral("accessRetryText"));
    retryText_->setAlignment(Qt::AlignCenter);
    retryText_->setWordWrap(true);
    barLayout->addWidget(retryText_);
    retryButton_ = new QToolButton(retryBar_);
    retryButton_->setObjectName(QStringLiteral("accessRetryButton"));
    retryButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    retryButton_->setAutoRaise(true);
    retryButton_->setIcon(kitIcon(KitIcon::refresh));
    barLayout->addWidget(retryButton_, 0, Qt::AlignHCenter);
    columnLayout->addWidget(retryBar_, 0, Qt::AlignBottom); // the overlay navigator goes above it
    overlayStack->addWidget(column_);
    connect(retryButton_, &QToolButton::clicked, this, [this] {
        if (auth_)
            auth_->refreshAccessStatus();
    });
}

void AccountAccessGate::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    child_->setGeometry(rect());
    overlay_->setGeometry(rect());
}

void AccountAccessGate::start() {
    if (started_)
        return;
    Registry *registry = Registry::of(this);
    auth_ = registry ? registry->read<AuthProvider>() : nullptr;
    if (!auth_)
        return;
    // Set only after the provider was found, so an attempt made too early leaves the way open for
    // the next one.
    started_ = true;
    connect(auth_, &AuthProvider::changed, this, &AccountAccessGate::changed);
    connect(auth_, &AuthProvider::refreshingChanged, this, &AccountAccessGate::changed);
    if (auto *theme = ThemeProvider::of(this))
        connect(theme, &ThemeProvider::changed, this, &AccountAccessGate::refreshRetryBar);
    // Seeding the last known values keeps the first changed() from taking an already signed-in
    // user for a change of identity.
    lastToken_ = auth_->token();
    lastStatus_ = auth_->status();
    const QString id = identity();
    lastIdentity_ = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    QTimer::singleShot(0, this, &AccountAccessGate::changed);
}

void AccountAccessGate::changed() {
    if (!auth_)
        return;
    const std::optional<QString> token = auth_->token();
    const QString idText = identity();
    const std::optional<QString> id = idText.isEmpty() ? std::nullopt : std::optional<QString>(idText);
    // A lost or replaced token counts, but a first token does not: "a" to none or to "b" resets,
    // none to "a" does not. Identities are compared only when both are known, so user data
    // arriving late is no change.
    const bool identityChanged =
        (lastToken_ && lastToken_ != token) || (lastIdentity_ && id && *lastIdentity_ != *id);
    if (identityChanged && !resetting_) {
        // Set before the reset is posted, so that this same pass already blocks and hides the
        // previous user's pages. Further changes before reset() runs do not post a second one.
        resetting_ = true;
        releaseTimer_.stop();
        restricted_ = false;
        renewOverlay();
        QTimer::singleShot(0, this, &AccountAccessGate::reset);
    }
    lastToken_ = token;
    lastIdentity_ = id;

    const AuthStatus status = auth_->status();
    if (restricted_ && status != lastStatus_ &&
        (status == AuthStatus::Suspended || status == AuthStatus::Rejected)) {
        QPointer<AccountAccessGate> self(this);
        // Returns the overlay to its first page, so that the new status is not hidden under pages
        // opened earlier. The status is compared again on the later turn, in case it has moved on
        // by then.
        QTimer::singleShot(0, this, [self, status] {
            if (self && self->auth_ && self->auth_->status() == status && self->overlayNavigator_)
                self->overlayNavigator_->popUntil(&Navigator::isFirstRoute);
        });
    }
    lastStatus_ = status;

    const bool nowBlocked = blocked();
    if (wasBlocked_ && !nowBlocked)
        renewOverlay();
    // Only the step into blocking takes the keyboard focus away; doing it on later passes would
    // disturb a field being used in the overlay.
    if (nowBlocked && !wasBlocked_) {
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
    }
    // Stored before the router and the callback are told, so that a nested call to changed() would
    // compare with the new state.
    wasBlocked_ = nowBlocked;
    appNotificationRouter().setBlocked(nowBlocked, QStringLiteral("account"));
    if (onBlockedChanged_)
        onBlockedChanged_(nowBlocked);
    refresh();
}

void AccountAccessGate::reset() {
    // The predicate accepts no old route, so none of the previous identity's pages stays under the
    // new Wrapper.
    if (Navigator *root = navigatorKey_ ? navigatorKey_->navigator() : nullptr)
        root->pushAndRemoveUntil(new Wrapper(false), {}, [](const RouteInfo &) { return false; });
    // Cleared only after the stack was replaced; until then the progress page covers it. changed()
    // then works out whether the new account is itself blocked.
    resetting_ = false;
    changed();
}

std::shared_ptr<RestrictedRoutes> AccountAccessGate::newRoutes() {
    auto routes = std::make_shared<RestrictedRoutes>();
    QPointer<AccountAccessGate> self(this);
    // The callback is stored inside the counter it refers to, so a shared pointer here would form
    // a cycle and the counter would never be freed.
    std::weak_ptr<RestrictedRoutes> weak = routes;
    routes->setReport([self, weak](bool value) {
        // Counted after the navigator's change is complete.
        QTimer::singleShot(0, self, [self, weak, value] {
            const auto routes = weak.lock();
            if (self && routes)
                self->routesChanged(routes.get(), value);
        });
    });
    return routes;
}

void AccountAccessGate::routesChanged(const RestrictedRoutes *routes, bool value) {
    // A posted report may come from a counter that renewOverlay() has since replaced; it says
    // nothing about the current overlay.
    if (routes != routes_.get() || !auth_)
        return;
    releaseTimer_.stop();
    // Going from two pages to one reports false, but the restriction stays for another 450 ms; a
    // push within that time stops the timer and keeps it. If the account still needs its access
    // page, the flag drops at once, because blocked() stays true without it.
    if (!value && restricted_ && !auth_->requiresAccessScreen()) {
        releaseTimer_.start();
        return;
    }
    if (restricted_ != value) {
        restricted_ = value;
        changed();
    }
}

// The next overlay starts empty: a new navigator with a new route counter, made when it is shown.
void AccountAccessGate::renewOverlay() {
    if (overlayNavigator_)
        overlayNavigator_->deleteLater();
    overlayNavigator_ = nullptr;
    routes_ = newRoutes();
}

void AccountAccessGate::refresh() {
    const bool isBlocked = blocked();
    child_->setVisible(!isBlocked);
    overlay_->setVisible(isBlocked);
    if (!isBlocked)
        return;
    buildOverlay();
    auto *stack = static_cast<QStackedLayout *>(overlay_->layout());
    // No navigator is made during a reset, so its Wrapper is first built once the root stack has
    // been replaced.
    if (resetting_) {
        stack->setCurrentWidget(progressPage_);
    } else {
        if (!overlayNavigator_) {
            overlayNavigator_ = new Navigator(column_);
            overlayNavigator_->setObjectName(QStringLiteral("accessOverlayNavigator"));
            // Must come before the push below: the first page has to be counted for a second one
            // to give the depth of two that means restricted.
            overlayNavigator_->addObserver(routes_.get());
            // System back is the application's own while the account is blocked.
            QPointer<AccountAccessGate> self(this);
            overlayNavigator_->setBackInterceptor([self] { return self && self->blocked(); });
            static_cast<QVBoxLayout *>(column_->layout())->insertWidget(0, overlayNavigator_, 1);
            std::weak_ptr<RestrictedRoutes> weak = routes_;
            // The depth is asked for directly as well, because restricted_ follows a push only on
            // a later event loop turn. The weak pointer ties the answer to this navigator's own
            // counter.
            overlayNavigator_->push(new Wrapper(true, [self, weak] {
                const auto routes = weak.lock();
                return self && (self->restricted_ || (routes && routes->count() >= 2));
            }));
        }
        stack->setCurrentWidget(column_);
        if (auto *wrapper = qobject_cast<Wrapper *>(overlayNavigator_->pages().value(0)))
            wrapper->refresh();
    }
    overlay_->raise();
    refreshRetryBar();
}

void AccountAccessGate::refreshRetryBar() {
    // A theme change can arrive before the overlay was ever built, when there is no bar to update.
    if (!auth_ || !retryBar_)
        return;
    const ColorScheme &c = kit::colors(this);
    retryBar_->setStyleSheet(
        QStringLiteral("QWidget#accessRetryBar { background: %1; }").arg(c.surface.name()));
    // Only the message depends on a failed check; the button stays visible and is merely disabled
    // while a refresh is pending.
    retryText_->setVisible(auth_->lastCheckFailed());
    retryText_->setText(
        appText(this, QStringLiteral("Hubinta way fashilantay. Hubi internet-ka oo dib u tijaabi.")));
    retryButton_->setText(appText(this, QStringLiteral("Dib u hubi")));
    retryButton_->setEnabled(!auth_->hasPendingRefresh());
}

// ---- AppAccessGate ----

AppAccessGate::AppAccessGate(QWidget *child, QWidget *parent) : QWidget(parent), child_(child) {
    setObjectName(QStringLiteral("appAccessGate"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child_);
    connect(AppLifecycle::instance(), &AppLifecycle::foregroundChanged, this, [this](bool foreground) {
        // Only a return from the background initializes again. As resumed_ starts true, a first
        // report of foreground does nothing, while false followed by true calls initialize() once.
        const bool wasResumed = resumed_;
        resumed_ = foreground;
        if (resumed_ && !wasResumed && updates_)
            updates_->initialize();
    });
    // Tried once, on the next event loop turn; without an update service the router's maintenance
    // reason is left as it was.
    QTimer::singleShot(0, this, [this] {
        if (started_)
            return;
        Registry *registry = Registry::of(this);
        updates_ = registry ? registry->read<UpdateService>() : nullptr;
        if (!updates_)
            return;
        started_ = true;
        connect(updates_, &UpdateService::changed, this, &AppAccessGate::changed);
        // Called directly, so that the router's reason is lifted without waiting for the service's
        // first signal.
        changed();
        updates_->initialize();
    });
}

AppAccessGate::~AppAccessGate() {
    if (updates_)
        disconnect(updates_, nullptr, this, nullptr);
    appNotificationRouter().setBlocked(true, QStringLiteral("maintenance"));
}

void AppAccessGate::changed() { appNotificationRouter().setBlocked(false, QStringLiteral("maintenance")); }
