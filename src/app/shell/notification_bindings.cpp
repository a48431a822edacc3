/*
 * Ties the application's notification router and the device's notification registration to the
 * session, the settings and the network. Both bindings are wrapper widgets that find their state
 * holders through the registry, so a zero timer and show events call start() until those holders
 * are found. From then on the holders' changed signals lead to update(), which reads the present
 * state afresh instead of taking it from the signal. The page of a tapped notification is opened
 * by a free coroutine that checks, right before pushing, that the tap still counts.
 */
#include "shell/notification_bindings.h"

#include "core/app_lifecycle.h"
#include "core/first_frame.h"
#include "core/landing.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "data/marketplace/market_item.h"
#include "data/notifications/notification_device_sync.h"
#include "data/settings/theme_provider.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

#include <platform/connectivity.h>

#include <QTimer>
#include <QVBoxLayout>

namespace {

// Adding the child to the layout makes the binding its Qt parent, so the child is destroyed with
// the binding.
void wrap(QWidget *binding, QWidget *child) {
    auto *layout = new QVBoxLayout(binding);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

// A text of the signed-in user, none when the service sent none.
std::optional<QString> present(const QString &text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

// Both arguments are taken by value and so live in the coroutine's frame while the market item is
// being read.
QCoro::Task<> openNotificationTarget(NotificationTarget target, NotificationRouter::IsCurrent isCurrent) {
    QString route;
    QString title;
    switch (target.destination) {
    case NotificationDestination::marketItem: {
        const std::optional<MarketItem> item = co_await MarketService::readItem(target.itemId);
        // The session can change during the read, so the tap is checked again after it; an item
        // that was not found opens nothing.
        if (!isCurrent() || !item)
            co_return;
        const QString name = item->name.value_or(QStringLiteral("Quorvane"));
        // Looked up only after the wait, since the navigator may have been replaced or removed
        // meanwhile.
        Navigator *root = navigatorKey()->navigator();
        if (root)
            root->push(PageCatalogue::make(pages::ProductDetail{*item}, name));
        co_return;
    }
    case NotificationDestination::customerOrders:
        route = QStringLiteral("MyOrdersScreen");
        title = QStringLiteral("Dalabaadkeyga");
        break;
    case NotificationDestination::accounts:
        route = QStringLiteral("FinancialAccountsScreen");
        title = QStringLiteral("Akoonada (Accounts)");
        break;
    case NotificationDestination::inventory:
        route = QStringLiteral("InventoryHubScreen");
        title = QStringLiteral("Maareynta bakhaarka");
        break;
    case NotificationDestination::suppliers:
        route = QStringLiteral("SupplierListScreen");
        title = QStringLiteral("Iibiyeyaasha (Suppliers)");
        break;
    }
    Navigator *root = navigatorKey()->navigator();
    if (!isCurrent() || !root)
        co_return;
    root->push(PageCatalogue::make(route, title));
}

// ---- NotificationNavigationBinding ----

NotificationNavigationBinding::NotificationNavigationBinding(QWidget *child, QWidget *parent)
    : QWidget(parent), child_(child) {
    setObjectName(QStringLiteral("notificationNavigationBinding"));
    wrap(this, child_);
    // start() searches for the registry from this widget, which may not be in its final place
    // while the constructor runs; the timer puts the search off to the next turn of the event
    // loop.
    QTimer::singleShot(0, this, &NotificationNavigationBinding::start);
}

NotificationNavigationBinding::~NotificationNavigationBinding() {
    if (auth_)
        disconnect(auth_, nullptr, this, nullptr);
    appNotificationRouter().setReady(false);
}

void NotificationNavigationBinding::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    start();
}

void NotificationNavigationBinding::start() {
    // A set auth_ marks the binding as started, so the timer and later show events do not connect
    // twice. When no provider is found it stays null and the next show event tries again.
    if (auth_)
        return;
    Registry *registry = Registry::of(this);
    auth_ = registry ? registry->read<AuthProvider>() : nullptr;
    if (!auth_)
        return;
    connect(auth_, &AuthProvider::changed, this, &NotificationNavigationBinding::update);
    // The signal tells only of later changes; a session that already exists is handed over here.
    update();
}

void NotificationNavigationBinding::update() {
    if (!auth_)
        return;
    if (auth_->status() != AuthStatus::Authenticated) {
        appNotificationRouter().updateSession(std::nullopt, std::nullopt, std::nullopt);
        return;
    }
    const SessionUser user = auth_->currentUser();
    appNotificationRouter().updateSession(present(user.id), present(user.roleText), auth_->token());
}

// ---- NotificationPreferencesBinding ----

namespace {
// This desktop has no push service: there is never a token.
QCoro::Task<std::optional<QString>> noPushToken() { co_return std::nullopt; }
} // namespace

NotificationPreferencesBinding::NotificationPreferencesBinding(QWidget *child, QWidget *parent)
    : QWidget(parent), child_(child) {
    setObjectName(QStringLiteral("notificationPreferencesBinding"));
    wrap(this, child_);
    QTimer::singleShot(0, this, &NotificationPreferencesBinding::start);
}

NotificationPreferencesBinding::~NotificationPreferencesBinding() {
    if (auth_)
        disconnect(auth_, nullptr, this, nullptr);
    if (theme_)
        disconnect(theme_, nullptr, this, nullptr);
    if (connectivity_)
        disconnect(connectivity_.get(), nullptr, this, nullptr);
    // The registration is a child object, deleted only after this body by the base class; it is
    // disposed of here while the binding's members still exist.
    if (sync_)
        sync_->dispose();
}

void NotificationPreferencesBinding::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    start();
}

void NotificationPreferencesBinding::start() {
    // sync_ is made only when both providers are there, so it serves as the mark of a complete
    // start; until then each show event tries again.
    if (sync_)
        return;
    Registry *registry = Registry::of(this);
    if (!registry)
        return;
    auth_ = registry->read<AuthProvider>();
    theme_ = registry->read<ThemeProvider>();
    if (!auth_ || !theme_)
        return;
    sync_ = new NotificationDeviceSync(&noPushToken, OneShotClock::system(), this);
    connect(auth_, &AuthProvider::changed, this, &NotificationPreferencesBinding::update);
    connect(theme_, &ThemeProvider::changed, this, &NotificationPreferencesBinding::update);
    connect(AppLifecycle::instance(), &AppLifecycle::foregroundChanged, this, [this](bool foreground) {
        if (foreground && sync_)
            sync_->retryNow();
    });
    initialise();
}

// The caller drops the task, and the coroutine goes on by itself after a suspension. The binding
// can be destroyed meanwhile, so no member may be touched after the wait before `self` has been
// checked.
QCoro::Task<> NotificationPreferencesBinding::initialise() {
    QPointer<NotificationPreferencesBinding> self(this);
    const QPointer<ThemeProvider> theme = theme_;
    if (!theme)
        co_return;
    try {
        co_await theme->ready();
    } catch (...) {
        // The settings stay at their defaults; the language is still known.
    }
    if (!self)
        co_return;
    // Must be set before the call below, as update() does nothing until then; changes signalled
    // during loading are covered by that one call.
    initialised_ = true;
    update();
    // Loading the network watch (a system service) is no part of the first frame.
    first_frame::runWhenShown(this, [this] { watchConnectivity(); });
}

void NotificationPreferencesBinding::watchConnectivity() {
    connectivity_ = connectivity();
    // Connected before subscribing, so that a change reported during the subscription is not
    // missed. If the subscription fails, the connection is taken away again.
    connect(connectivity_.get(), &Connectivity::changed, this, [this](bool connected) {
        if (connected && sync_)
            sync_->retryNow();
    });
    if (!connectivity_->subscribe())
        disconnect(connectivity_.get(), nullptr, this, nullptr);
}

// A new session's registration is no part of the user's first look at the home: it is told on the
// next turn (the landing page, made on the same notice, has taken its hold by then) once the landing
// page has painted its first figures. Changes meanwhile are read when it is told; a sign-out is told
// at once.
void NotificationPreferencesBinding::update() {
    if (!initialised_ || !sync_ || !auth_ || !theme_)
        return;
    const std::optional<QString> token = auth_->token();
    // With token A registered and B signed in, the first notice starts the wait and further ones
    // return below; the callback then reads whatever holds by that time. A change of language
    // under the same token goes straight to tell(), and so does a sign-out, even during a wait.
    if (token && (waitingForLanding_ || token != sync_->accessToken())) {
        if (waitingForLanding_)
            return;
        waitingForLanding_ = true;
        QTimer::singleShot(0, this, [this] {
            landing::runWhenLanded(this, [this] {
                waitingForLanding_ = false;
                tell();
            });
        });
        return;
    }
    tell();
}

void NotificationPreferencesBinding::tell() {
    // Checked again because the landing callback comes later, when a provider may already be gone
    // and its QPointer null.
    if (!initialised_ || !sync_ || !auth_ || !theme_)
        return;
    sync_->update(auth_->token(), present(auth_->currentUser().id), theme_->language());
}
