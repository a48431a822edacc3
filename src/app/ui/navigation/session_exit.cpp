#include "ui/navigation/session_exit.h"

#include "ui/feedback/app_toast.h"

#include "core/preference_keys.h"
#include "ui/navigation/navigator.h"
#include <platform/preferences.h>

#include <QLabel>
#include <QVBoxLayout>

namespace {

std::function<QWidget *()> &routerFactory() {
    static std::function<QWidget *()> factory;
    return factory;
}

bool isKept(const PreferenceStore &store, const QString &key) {
    static const QStringList singles{prefkeys::seenOnboarding,
                                     prefkeys::darkFlag,
                                     prefkeys::themeMode,
                                     prefkeys::language,
                                     prefkeys::notificationDeviceId,
                                     prefkeys::notificationDeviceRevision};
    if (singles.contains(key))
        return true;
    for (const QString &prefix :
         {prefkeys::stockIntakePrefix, prefkeys::orderBatchPrefix, prefkeys::productionPendingPrefix})
        if (key.startsWith(prefix))
            return store.text(key).has_value();
    return false;
}

} // namespace

void setAccountRouterFactory(std::function<QWidget *()> factory) { routerFactory() = std::move(factory); }

QWidget *makeAccountRouter() { return routerFactory() ? routerFactory()() : nullptr; }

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
    Navigator *root = navigatorKey()->navigator();
    if (root && routerFactory())
        root->pushAndRemoveUntil(routerFactory()(), {}, [](const auto &) { return false; });
    else if (root)
        qWarning("forceLogout: no account router to return to");
    co_return;
}
