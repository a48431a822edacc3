#pragma once

#include <QPointer>
#include <QWidget>

#include "core/landing.h"
#include "ui/binding/watch.h"

#include <QCoroTask>

#include <memory>

class AuthProvider;
class DashboardPage;
class DashboardProvider;
class MainDrawer;
class Navigator;
class NavigatorKey;

// The page of every signed-in workshop user: the drawer beside the content on a wide window (900
// pixels or more), and the content area with its own navigator (under desktopNavigatorKey()), whose
// first page is the dashboard page. Every page that the drawer, the quick actions and the dashboard
// open goes into that navigator, so resizing across 900 pixels keeps them open.
//
// The figures come first: once the home's first load has ended, the permanent drawer (its place beside
// the content kept meanwhile), the invitation to the tutorials and the work the session held for its
// landing (landing::runWhenLanded) come after the page has painted the figures or the error, so that
// none of it stands between the service's answer and the figures on screen.
class HomeScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int wideFrom = 900;
    static constexpr int sideWidth = 280;
    static constexpr int maxContentWidth = 1000;

    explicit HomeScreen(QWidget *parent = nullptr);
    ~HomeScreen() override;

    // The page's one load of the figures, for the session's token and current branch; does nothing
    // without a token. Completes when the load has ended; never fails.
    QCoro::Task<> fetchDashboardData();

    bool isWide() const { return wide_; }
    QWidget *sideSlot() const { return side_; }
    QWidget *contentArea() const { return content_; }
    Navigator *contentNavigator() const;
    DashboardPage *dashboardPage() const;
    // The drawer beside the content: none on a narrow window, and none yet until the first load of the
    // figures has ended.
    MainDrawer *permanentDrawer() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateFrame();
    void placeDrawer();
    void releaseDrawerAfterLoad();
    void afterFirstFigures();
    void inviteToTutorials();
    void ensureNavigator();
    void scheduleLoad();

    QWidget *side_;
    QWidget *content_;
    QPointer<Navigator> navigator_;
    std::shared_ptr<NavigatorKey> key_;
    QPointer<DashboardPage> dashboard_;
    QPointer<MainDrawer> drawer_;
    Watched<AuthProvider> observedAuth_;
    Watched<DashboardProvider> figures_;
    bool wide_ = false;
    bool frameKnown_ = false;
    bool loadScheduled_ = false;
    bool drawerHeld_ = true;      // until the first load of the figures has ended
    bool firstLoadAsked_ = false; // the first load has been started (or found nothing to load)
    bool figuresPainted_ = false; // the first load's outcome has been painted
    bool invitationDue_ = false;  // the home was on screen when it was first laid out
    landing::Hold landing_;       // from the first show until the first figures are painted
};
