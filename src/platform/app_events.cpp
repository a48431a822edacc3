/*
 * Gives the program its sink for analytics events: the registered facility, or else one shared
 * built-in sink that writes a debug line and reports the event as delivered.
 */
#include <platform/app_events.h>

#include <platform/platform_registry.h>

#include <QDebug>
#include <QStringList>

bool DebugAppEvents::logEvent(const QString &name, const QVariantMap &parameters) {
    qDebug().noquote() << "app event" << name << "with"
                       << QStringList(parameters.keys()).join(QStringLiteral(", "));
    return true;
}

std::shared_ptr<AppEvents> appEvents() {
    if (auto events = PlatformRegistry::facility<AppEvents>())
        return events;
    static const auto fallback = std::make_shared<DebugAppEvents>();
    return fallback;
}
