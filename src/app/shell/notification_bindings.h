#pragma once

#include "data/notifications/notification_router.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <memory>

class AuthProvider;
class Connectivity;
class NotificationDeviceSync;
class ThemeProvider;

// Opens the page of a tapped notification on the root navigator, also on the wide home layout whose
// pages otherwise open in its content area. A market item is read first (public GET
// "/market/items/{id}"); nothing opens once `isCurrent` answers false. The callback of the
// application's router.
QCoro::Task<> openNotificationTarget(NotificationTarget target, NotificationRouter::IsCurrent isCurrent);

// Lies around the root navigator and shows its child unchanged. Hands the signed-in session (user id,
// role, access token) to the application's notification router whenever the session changes; a
// session counts only while the account is authenticated.
class NotificationNavigationBinding : public QWidget {
    Q_OBJECT
public:
    explicit NotificationNavigationBinding(QWidget *child, QWidget *parent = nullptr);
    ~NotificationNavigationBinding() override;

    QWidget *child() const { return child_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void start();
    void update();

    QWidget *child_;
    QPointer<AuthProvider> auth_;
};

// Lies inside the navigation binding and shows its child unchanged. Owns the device's notification
// registration: once the stored theme and language are loaded it feeds the registration the session
// and the language on every change, and asks it to send again when the program returns to the
// foreground or a real network connection comes back. This desktop has no push service: the
// registration never carries a push token.
class NotificationPreferencesBinding : public QWidget {
    Q_OBJECT
public:
    explicit NotificationPreferencesBinding(QWidget *child, QWidget *parent = nullptr);
    ~NotificationPreferencesBinding() override;

    QWidget *child() const { return child_; }
    NotificationDeviceSync *sync() const { return sync_; }
    bool isInitialised() const { return initialised_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void start();
    QCoro::Task<> initialise();
    void update();
    void tell();
    void watchConnectivity();

    QWidget *child_;
    NotificationDeviceSync *sync_ = nullptr;
    QPointer<AuthProvider> auth_;
    QPointer<ThemeProvider> theme_;
    std::shared_ptr<Connectivity> connectivity_;
    bool initialised_ = false;
    bool waitingForLanding_ = false; // a new session is told once its landing page has its figures
};
