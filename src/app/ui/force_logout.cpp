/*
 * Ends a session on this device: messages are dismissed, the stored preferences are cleared down
 * to a kept few, and the root navigator is emptied onto a fresh page. That page comes from the
 * factory set beforehand, or is a plain one when none is set. forceLogout() awaits nothing, so its
 * steps run in one go in the order written.
 */
#include "ui/force_logout.h"

#include "ui/app_toast.h"
#include "ui/navigator.h"
#include <platform/preferences.h>

#include <QLabel>
#include <QVBoxLayout>

namespace {

std::function<QWidget *()> &routerFactory() {
    static std::function<QWidget *()> factory;
    return factory;
}

bool isKept(const PreferenceStore &store, const QString &key) {
    static const QStringList singles{QStringLiteral("hasSeenOnboarding"),      QStringLiteral("theme_mode_key"),
                                     QStringLiteral("app_theme_mode"),         QStringLiteral("app_language"),
                                     QStringLiteral("notification_device_id"),
                                     QStringLiteral("notification_device_revision")};
    if (singles.contains(key))
        return true;
    // A key with one of these prefixes stays when the store yields a text for it; order_batch_7
    // without a text is removed like the rest.
    for (const char *prefix : {"stock_intake_", "order_batch_", "production_pending_"})
        if (key.startsWith(QLatin1String(prefix)))
            return store.text(key).has_value();
    return false;
}

// Until the account-state router exists the sign-out returns to a plain page.
QWidget *plainRouterPage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    auto *layout = new QVBoxLayout(page);
    auto *title = new QLabel(QStringLiteral("Quorvane"), page);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    return page;
}

} // namespace

void setAccountRouterFactory(std::function<QWidget *()> factory) { routerFactory() = std::move(factory); }

void clearPreferencesForLogout(PreferenceStore &store) {
    for (const QString &key : store.keys())
        if (!isKept(store, key))
            store.remove(key);
}

QCoro::Task<> forceLogout() {
    AppToast::dismiss();
    renewDesktopNavigatorKey();
    scaffoldMessengerKey()->clearSnackBars();
    clearPreferencesForLogout(*preferenceStore());
    if (Navigator *root = navigatorKey()->navigator()) {
        // Built after the preferences are cleared, so the new page starts from what was kept.
        QWidget *page = routerFactory() ? routerFactory()() : plainRouterPage();
        // The predicate accepts no page, so the removal finds none to stop at.
        root->pushAndRemoveUntil(page, {}, [](const auto &) { return false; });
    }
    co_return;
}
