#include "pages/home/home_screen.h"

#include "core/finished_task.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "data/home/dashboard_provider.h"
#include "pages/home/dashboard_page.h"
#include "pages/home/main_drawer.h"
#include "pages/home/tutorial_invitation.h"
#include "ui/async/first_show.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/named.h"
#include "ui/navigation/navigator.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QRegion>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <functional>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The content area: its one child at the top centre, at most 1000 pixels wide, clipped.
class ContentArea : public QWidget {
public:
    explicit ContentArea(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("business-content-navigator"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    void setChild(QWidget *child) {
        child_ = child;
        place();
    }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        place();
    }

private:
    void place() {
        if (!child_)
            return;
        const int width = std::min(this->width(), HomeScreen::maxContentWidth);
        child_->setGeometry((this->width() - width) / 2, 0, width, height());
    }
    QPointer<QWidget> child_;
};

// Runs `work` from the event loop once `mark()` has been painted (or, while it gives none or its
// mark is out of view, a widget of `window`), or after a second when none is (a window off screen);
// not at all when `context` has gone.
class AfterNextPaint : public QObject {
public:
    AfterNextPaint(QWidget *window, QObject *context, std::function<QWidget *()> mark,
                   std::function<void()> work)
        : window_(window), context_(context), mark_(std::move(mark)), work_(std::move(work)) {
        qApp->installEventFilter(this);
        using namespace std::chrono_literals;
        QTimer::singleShot(1s, this, [this] { run(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        const QWidget *mark = mark_();
        if (watched == mark) {
            run();
        } else if (static_cast<QWidget *>(watched)->window() == window_) {
            // Without a mark, the window's next paint will do. A mark shown with nothing of it in
            // view may only be waiting for its layout (a new body's first paint can come before its
            // cards are placed): once the layouts have been done, a mark still out of view (scrolled
            // away, a short window) is not waited for.
            if (!mark)
                run();
            else if (mark->isVisible() && mark->visibleRegion().isEmpty())
                QTimer::singleShot(0, this, [this] {
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                    const QWidget *placed = mark_();
                    if (!placed || (placed->isVisible() && placed->visibleRegion().isEmpty()))
                        run();
                });
        }
        return false;
    }

private:
    void run() {
        if (done_)
            return;
        done_ = true;
        qApp->removeEventFilter(this);
        if (context_)
            QTimer::singleShot(0, context_, std::move(work_));
        deleteLater();
    }

    QPointer<QWidget> window_;
    QPointer<QObject> context_;
    std::function<QWidget *()> mark_;
    std::function<void()> work_;
    bool done_ = false;
};

} // namespace

HomeScreen::HomeScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("homeScreen"));
    auto *row = kit::row(this, 0);
    side_ = kit::named(new QWidget(this), "homeSideSlot");
    side_->setFixedWidth(0);
    kit::column(side_);
    row->addWidget(side_);
    content_ = new ContentArea(this);
    row->addWidget(content_, 1);
    observedAuth_ = watch<AuthProvider>(this, [this] {
        // The frame reads the content navigator's key again (a sign-out renews it).
        QTimer::singleShot(0, this, &HomeScreen::updateFrame);
        scheduleLoad();
    });
    figures_ = watch<DashboardProvider>(this, [this] { releaseDrawerAfterLoad(); });
    updateFrame();
    // The first load once the first frame is up, holding the session's landing work until its figures
    // are painted; then, each time the page is made, the invitation to the tutorials, once the figures
    // are on screen.
    onFirstShow(
        this,
        [this] {
            invitationDue_ = isVisible();
            if (figuresPainted_)
                inviteToTutorials();
        },
        [this] {
            landing_.take();
            scheduleLoad();
        });
}

HomeScreen::~HomeScreen() = default;

Navigator *HomeScreen::contentNavigator() const { return navigator_; }
DashboardPage *HomeScreen::dashboardPage() const { return dashboard_; }
MainDrawer *HomeScreen::permanentDrawer() const { return drawer_; }

void HomeScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    updateFrame();
}

void HomeScreen::updateFrame() {
    ensureNavigator();
    const bool wide = width() >= wideFrom;
    if (frameKnown_ && wide == wide_)
        return;
    frameKnown_ = true;
    wide_ = wide;
    side_->setFixedWidth(wide ? sideWidth : 0);
    placeDrawer();
    if (dashboard_)
        dashboard_->setWide(wide);
}

void HomeScreen::placeDrawer() {
    if (wide_ && !drawer_ && !drawerHeld_) {
        drawer_ = new MainDrawer(true, side_);
        side_->layout()->addWidget(drawer_);
        drawer_->show();
    } else if (!wide_ && drawer_) {
        drawer_->hide();
        drawer_->deleteLater();
        drawer_ = nullptr;
    }
}

// Once the first load has ended, whatever its outcome, the drawer, the invitation and the landing's
// held work come after the figures (or the error) have been painted. The dashboard page hears the
// same notice after this page and puts its new body in then; the paint is watched from the next turn.
void HomeScreen::releaseDrawerAfterLoad() {
    if (!drawerHeld_ || !firstLoadAsked_ || (figures_ && figures_->isLoading()))
        return;
    drawerHeld_ = false;
    QTimer::singleShot(0, this, [this] {
        if (!isVisible()) {
            afterFirstFigures();
            return;
        }
        const QPointer<DashboardPage> dashboard = dashboard_;
        new AfterNextPaint(
            window(), this, [dashboard] { return dashboard ? dashboard->figuresMark() : nullptr; },
            [this] { afterFirstFigures(); });
    });
}

void HomeScreen::afterFirstFigures() {
    figuresPainted_ = true;
    placeDrawer();
    landing_.release();
    inviteToTutorials();
    // What the sign-in page and the first load used and freed goes back to the system, on the next
    // turn (the allocator keeps freed memory otherwise, and the home would hold it while it idles).
    QTimer::singleShot(0, this, [] {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    });
}

void HomeScreen::inviteToTutorials() {
    if (!invitationDue_)
        return;
    invitationDue_ = false;
    if (isVisible())
        showTutorialInvitation(this);
}

// The content navigator belongs to the current desktopNavigatorKey(): a renewed key (after a sign-out)
// gets a fresh navigator whose only page is a new dashboard page.
void HomeScreen::ensureNavigator() {
    const std::shared_ptr<NavigatorKey> key = desktopNavigatorKey();
    if (navigator_ && key == key_)
        return;
    if (navigator_) {
        navigator_->hide();
        navigator_->deleteLater();
    }
    key_ = key;
    auto *navigator = kit::named(new Navigator(content_), "contentNavigator");
    navigator_ = navigator;
    key_->attach(navigator);
    QPointer<HomeScreen> self(this);
    // Made inside the navigator that shows it, so that it is styled once.
    auto *page = new DashboardPage(
        [self]() -> QCoro::Task<> {
            if (self)
                return self->fetchDashboardData();
            return finishedTask();
        },
        navigator);
    dashboard_ = page;
    page->setWide(wide_);
    navigator->push(page);
    // While the sliding drawer is open, back closes it.
    QPointer<DashboardPage> dashboard(page);
    navigator->setBackInterceptor([dashboard] {
        if (!dashboard || !dashboard->isDrawerOpen())
            return false;
        dashboard->closeDrawer();
        return true;
    });
    static_cast<ContentArea *>(content_)->setChild(navigator);
    navigator->show();
}

QCoro::Task<> HomeScreen::fetchDashboardData() {
    const QPointer<AuthProvider> auth = observedAuth_.get();
    const QPointer<DashboardProvider> figures = figures_.get();
    if (!auth || !figures)
        co_return;
    const std::optional<qint64> branch = auth->selectedBranchId();
    co_await figures->fetchDashboardData(branch);
}

// Loads asked for by the first frame and by the session's notices of one turn of the event loop come
// together in one load in the next turn; a later notice starts a new load, which cancels the older.
void HomeScreen::scheduleLoad() {
    if (loadScheduled_)
        return;
    loadScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        loadScheduled_ = false;
        firstLoadAsked_ = true;
        // The read the holder began while this page was being built is the first load.
        if (observedAuth_ && figures_ && !figures_->takeEarlyRead(observedAuth_->selectedBranchId()))
            fetchDashboardData();
        releaseDrawerAfterLoad();
    });
}
