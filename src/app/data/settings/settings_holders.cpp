/*
 * Registers the user and theme holders and ties the notification channels to the language. The
 * theme holder's changed signal starts a sync that runs by itself, with nobody waiting for its
 * result.
 */
#include "data/holder_call.h"
#include "data/holder_tables.h"

#include "data/notifications/notification_channels.h"
#include "data/settings/theme_provider.h"
#include "data/settings/user_provider.h"

#include <QDebug>

#include <exception>
#include <utility>

namespace {
// Keeps the notification channel in the interface language; a failure is only printed.
QCoro::Task<> syncNotificationLanguage(ThemeProvider *theme, QString language) {
    // Named locals: GCC 12 destroys the temporaries of a co_await expression twice.
    holder_call::Rules rules{
        .unexpectedText = QStringLiteral("unknown error"),
        .failureText = [](const std::exception &e) { return QString::fromUtf8(e.what()); },
        .withoutSession = true};
    auto syncing = holder_call::run(
        theme, QString(), {},
        [language](RequestSession) { return notificationChannels().synchronize(language); },
        std::move(rules));
    const Called<void> synced = co_await std::move(syncing);
    // A dropped call is passed over in silence, since it is no failure to report.
    if (!synced.ok() && !synced.dropped())
        qDebug("Could not update notification channel language: %s", qPrintable(synced.outcome.text));
}
} // namespace

void addSettingsHolders(Registry &registry) {
    addAccountScoped<UserProvider>(registry);
    registry.add<ThemeProvider>([](Registry &) {
        auto *theme = new ThemeProvider;
        // changed also fires for a new theme mode and at the end of a successful load, so the sync
        // can run with an unchanged language, and the stored language reaches the channels at
        // start. The holder is both sender and context, so the connection ends with it.
        QObject::connect(theme, &ThemeProvider::changed, theme,
                         [theme] { syncNotificationLanguage(theme, theme->language()); });
        return theme;
    });
}
