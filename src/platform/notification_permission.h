#pragma once

#include <QCoroTask>

#include <memory>
#include <stdexcept>

// Whether this program may show notifications.
enum class NotificationPermissionStatus { granted, denied, permanentlyDenied, other };

// A question to the permission service that could not be answered.
class NotificationPermissionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The notification permission: its status, a request for it, and the program's page in the system's
// settings, where the user can change it. The queries throw NotificationPermissionError when they
// cannot be answered.
class NotificationPermission {
public:
    static const char *facilityName() { return "notification-permission"; }
    virtual ~NotificationPermission() = default;

    virtual QCoro::Task<NotificationPermissionStatus> status() = 0;
    // Asks the user (where the system asks at all) and gives the status afterwards.
    virtual QCoro::Task<NotificationPermissionStatus> request() = 0;
    // False when there is no such page to open.
    virtual QCoro::Task<bool> openSettings() = 0;
};

// A desktop lets every program show notifications: the permission is granted, a request changes
// nothing, and there is no settings page of the program's own to open.
class DesktopNotificationPermission : public NotificationPermission {
public:
    QCoro::Task<NotificationPermissionStatus> status() override;
    QCoro::Task<NotificationPermissionStatus> request() override;
    QCoro::Task<bool> openSettings() override;
};

// Answers as it is told, or throws when told to fail, and counts what it was asked (tests).
class ScriptedNotificationPermission : public NotificationPermission {
public:
    QCoro::Task<NotificationPermissionStatus> status() override;
    QCoro::Task<NotificationPermissionStatus> request() override;
    QCoro::Task<bool> openSettings() override;

    NotificationPermissionStatus statusAnswer = NotificationPermissionStatus::granted;
    NotificationPermissionStatus requestAnswer = NotificationPermissionStatus::granted;
    bool statusFails = false;
    bool requestFails = false;
    bool settingsOpen = true; // what openSettings answers
    int statusQueries = 0;
    int requests = 0;
    int settingsOpened = 0;
};

// The registered facility, else the desktop's.
std::shared_ptr<NotificationPermission> notificationPermission();
