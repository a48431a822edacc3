/*
 * Supplies the notification permission from fixed desktop answers or from a scripted double. The
 * double's status and request answers are separate fields, so a granted request does not change
 * what status() gives next. notificationPermission() prefers a registered implementation over the
 * desktop one.
 */
#include <platform/notification_permission.h>

#include <platform/platform_registry.h>

QCoro::Task<NotificationPermissionStatus> DesktopNotificationPermission::status() {
    co_return NotificationPermissionStatus::granted;
}

QCoro::Task<NotificationPermissionStatus> DesktopNotificationPermission::request() {
    co_return NotificationPermissionStatus::granted;
}

QCoro::Task<bool> DesktopNotificationPermission::openSettings() { co_return false; }

QCoro::Task<NotificationPermissionStatus> ScriptedNotificationPermission::status() {
    // Counted before the failure check, so queries that throw are included.
    ++statusQueries;
    if (statusFails)
        throw NotificationPermissionError("scripted status failure");
    co_return statusAnswer;
}

QCoro::Task<NotificationPermissionStatus> ScriptedNotificationPermission::request() {
    ++requests;
    if (requestFails)
        throw NotificationPermissionError("scripted request failure");
    co_return requestAnswer;
}

QCoro::Task<bool> ScriptedNotificationPermission::openSettings() {
    ++settingsOpened;
    co_return settingsOpen;
}

std::shared_ptr<NotificationPermission> notificationPermission() {
    // Looked up on each call, so a later registration takes effect for callers that ask again.
    if (auto registered = PlatformRegistry::facility<NotificationPermission>())
        return registered;
    static const auto fallback = std::make_shared<DesktopNotificationPermission>();
    return fallback;
}
