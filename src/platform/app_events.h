#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

// Analytics events. No analytics service is reachable from here: the built-in client writes a debug
// line with the event's name and parameter names (never their values, which can hold a phone number).
class AppEvents {
public:
    static const char *facilityName() { return "app-events"; }
    virtual ~AppEvents() = default;
    // False when the event could not be delivered.
    virtual bool logEvent(const QString &name, const QVariantMap &parameters) = 0;
};

class DebugAppEvents : public AppEvents {
public:
    bool logEvent(const QString &name, const QVariantMap &parameters) override;
};

std::shared_ptr<AppEvents> appEvents();
