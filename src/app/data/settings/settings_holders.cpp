#include "data/holder_tables.h"

#include "data/notifications/notification_channels.h"
#include "data/settings/theme_provider.h"
#include "data/settings/user_provider.h"

namespace {
// Keeps the notification channel in the interface language; a failure is only printed.
QCoro::Task<> syncNotificationLanguage(QString language) {
    try {
        co_await notificationChannels().synchronize(std::move(language));
    } catch (const std::exception &e) {
        qDebug("Could not update notification channel language: %s", e.what());
    } catch (...) {
        qDebug("Could not update notification channel language: unknown error");
    }
}
} // namespace

void addSettingsHolders(Registry &registry) {
    addAccountScoped<UserProvider>(registry);
    registry.add<ThemeProvider>([](Registry &) {
        auto *theme = new ThemeProvider;
        QObject::connect(theme, &ThemeProvider::changed, theme,
                         [theme] { syncNotificationLanguage(theme->language()); });
        return theme;
    });
}
