#pragma once

#include "ui/navigation/navigator.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AuthProvider;
enum class AuthStatus;
class QLabel;
class QToolButton;
class UpdateService;

// Counts the routes of the account gate's overlay navigator and reports whether it holds more than
// one. A route removed without a pop stays counted.
class RestrictedRoutes : public NavigatorObserver {
public:
    RestrictedRoutes() = default;
    void setReport(std::function<void(bool)> report) { report_ = std::move(report); }

    void didPush(const RouteInfo &route, const RouteInfo &previous) override;
    void didPop(const RouteInfo &route, const RouteInfo &previous) override;
    void didReplace(const RouteInfo &newRoute, const RouteInfo &oldRoute) override;
    int count() const { return static_cast<int>(routes_.size()); }

private:
    void update() {
        if (report_)
            report_(routes_.size() > 1);
    }

    QList<quint64> routes_;
    std::function<void(bool)> report_;
};

// Refuses back navigation on every page, dialog and sheet of the root navigator while the account gate
// blocks: the system back request is consumed and every pop that asks the route first is refused
// (a programmatic pop() still closes a route).
class AccessNavigationObserver : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~AccessNavigationObserver() override;

    void observe(Navigator *navigator);
    void setAccountBlocked(bool blocked) { accountBlocked_ = blocked; }
    bool accountBlocked() const { return accountBlocked_; }
    void dispose();

private:
    QPointer<Navigator> navigator_;
    bool accountBlocked_ = false;
};

// Lies around the root navigator. While the account needs an access page, the application beneath is
// inert and an overlay navigator of its own shows the account's page (a Wrapper that keeps its first
// page) over a retry bar. A change of the signed-in identity rebuilds the root page stack from a fresh
// Wrapper.
class AccountAccessGate : public QWidget {
    Q_OBJECT
public:
    static constexpr int releaseDelayMs = 450;

    AccountAccessGate(QWidget *child, std::shared_ptr<NavigatorKey> navigatorKey,
                      std::function<void(bool)> onBlockedChanged, QWidget *parent = nullptr);
    ~AccountAccessGate() override;

    bool blocked() const;
    bool isResetting() const { return resetting_; }
    bool isRestricted() const { return restricted_; }
    QWidget *child() const { return child_; }
    Navigator *overlayNavigator() const { return overlayNavigator_; }
    QWidget *overlay() const { return overlay_; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void start();
    void changed();
    void reset();
    std::shared_ptr<RestrictedRoutes> newRoutes();
    void routesChanged(const RestrictedRoutes *routes, bool value);
    void renewOverlay();
    void refresh();
    void refreshRetryBar();
    QString identity() const;

    QWidget *child_;
    std::shared_ptr<NavigatorKey> navigatorKey_;
    std::function<void(bool)> onBlockedChanged_;
    QPointer<AuthProvider> auth_;
    bool started_ = false;
    std::optional<QString> lastToken_;
    std::optional<QString> lastIdentity_;
    std::optional<AuthStatus> lastStatus_;
    bool resetting_ = false;
    bool restricted_ = false;
    bool wasBlocked_ = false;
    QTimer releaseTimer_;
    std::shared_ptr<RestrictedRoutes> routes_;
    QWidget *overlay_;
    // The overlay's pages, built the first time the account is blocked.
    void buildOverlay();
    QWidget *progressPage_ = nullptr;
    QWidget *column_ = nullptr;
    QPointer<Navigator> overlayNavigator_;
    QWidget *retryBar_ = nullptr;
    QLabel *retryText_ = nullptr;
    QToolButton *retryButton_ = nullptr;
};

// Lies outermost, over the start gate. In this system the start gate always lets the application run,
// so this gate never blocks; it only lifts its reason on the notification router.
class AppAccessGate : public QWidget {
    Q_OBJECT
public:
    explicit AppAccessGate(QWidget *child, QWidget *parent = nullptr);
    ~AppAccessGate() override;

    QWidget *child() const { return child_; }

private:
    void changed();

    QWidget *child_;
    QPointer<UpdateService> updates_;
    bool started_ = false;
    bool resumed_ = true;
};
