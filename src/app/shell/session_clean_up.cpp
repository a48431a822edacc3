/*
 * Ends a session on this machine: notices are closed, preferences outside the kept set are
 * removed, and the root navigator's stack gives way to the account router. The steps run in one
 * go, without awaiting anything.
 */
#include "shell/session_clean_up.h"

#include "core/preference_keys.h"
#include "ui/feedback/app_toast.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/session_exit.h"
#include <platform/preferences.h>

#include <QStringList>

namespace {

bool isKeptAtLogout(const PreferenceStore &store, const QString &key) {
    static const QStringList singles{prefkeys::seenOnboarding,
                                     prefkeys::darkFlag,
                                     prefkeys::themeMode,
                                     prefkeys::language,
                                     prefkeys::notificationDeviceId,
                                     prefkeys::notificationDeviceRevision};
    if (singles.contains(key))
        return true;
    // A draft key stays only if the store yields a text for it; one without a text is removed like
    // the rest.
    for (const QLatin1String prefix :
         {prefkeys::stockIntakePrefix, prefkeys::orderBatchPrefix, prefkeys::productionPendingPrefix})
        if (key.startsWith(prefix))
            return store.text(key).has_value();
    return false;
}

} // namespace

void clearPreferencesForLogout(PreferenceStore &store) {
    for (const QString &key : store.keys())
        if (!isKeptAtLogout(store, key))
            store.remove(key);
}

QCoro::Task<> cleanUpSession() {
    AppToast::dismiss();
    renewDesktopNavigatorKey();
    scaffoldMessengerKey()->clearSnackBars();
    clearPreferencesForLogout(*preferenceStore());
    Navigator *root = navigatorKey()->navigator();
    QWidget *router = root ? makeAccountRouter() : nullptr;
    // The predicate refuses every page, so none of the old session's pages stays beneath the
    // router. Without a router the present stack is left standing.
    if (router)
        root->pushAndRemoveUntil(router, {}, [](const auto &) { return false; });
    else if (root)
        qWarning("forceLogout: no account router to return to");
    co_return;
}

void installSessionCleanUp() { setSessionExit(&cleanUpSession); }
