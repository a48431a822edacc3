#pragma once

#include "data/home/dashboard.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"

#include <QCoroTask>

#include <functional>

class AppLoading;
class AuthProvider;
class DashboardProvider;
class MainDrawer;
class MarketPromoCarousel;
class QLabel;
class QScrollArea;
class QShortcut;
class QToolButton;
class QVBoxLayout;

// The first page of the home's content navigator: the header with the welcome line and the branch
// selector, the quick actions, the business or production worker's figures, the urgent orders, the
// promotion carousel and the brand footer. On a narrow window it has a sliding drawer, opened from its
// bar. The bar's refresh button and F5 reload the figures.
class DashboardPage : public QWidget {
    Q_OBJECT
public:
    // The home's load of the figures; completes when the load has ended.
    using Load = std::function<QCoro::Task<>()>;

    static constexpr int toolbarHeight = 56;
    static constexpr int headerTopSpace = 58; // the toolbar and 2 more
    static constexpr int drawerWidth = 304;

    explicit DashboardPage(Load load, QWidget *parent = nullptr);
    ~DashboardPage() override;

    // Wide window (900 pixels or more): no sliding drawer and no drawer button.
    void setWide(bool wide);
    bool isWide() const { return wide_; }

    void openDrawer();
    void closeDrawer(bool animated = true);
    bool isDrawerOpen() const;
    MainDrawer *slidingDrawer() const;

    // The refresh action: runs the load; the indicator stays until it has ended.
    QCoro::Task<> refreshFigures();
    bool isRefreshing() const { return refreshing_ > 0; }

    // The header's height for the page's width: its fixed spacing, the two lines as laid out, and the
    // branch selector's height when it is shown.
    int headerHeight() const;

    QScrollArea *scrollArea() const { return scroll_; }

    // The widget whose paint puts the loaded figures (or their error) on screen: the first figure
    // card, or the error; none while the figures load. A body's first paint can come before its cards
    // are laid out, so what waits for the figures waits for this one.
    QWidget *figuresMark() const { return figuresMark_; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class BodyKind { error, loading, worker, business };
    void refresh();
    void refreshHeader();
    void refreshBody();
    void placeToolbar();
    // Each body is made in its place (`parent`): a body built apart and moved in afterwards is
    // styled again, widget by widget, under the scroll area's style.
    QWidget *buildWorker(const DashboardFigures &stats, QWidget *parent);
    QWidget *buildBusiness(const DashboardData &data, QWidget *parent);
    QWidget *buildUrgentOrders(const DashboardData &data, QWidget *parent);
    QString displayName() const;
    bool isProductionWorker() const;
    // The figures shown: the holder's reply when it belongs to the session's token.
    const DashboardData &shownData() const;
    void pushAndReload(QWidget *page);
    QCoro::Task<> openAndReload(QWidget *page);

    Load load_;
    bool wide_ = false;
    int refreshing_ = 0;
    Watched<AuthProvider> auth_;
    Watched<DashboardProvider> figures_;

    QScrollArea *scroll_;
    QWidget *toolbar_;
    QToolButton *drawerButton_;
    QToolButton *refreshButton_;
    AppLoading *refreshIndicator_;
    QWidget *header_;
    QLabel *welcome_;
    QLabel *tagline_;
    QWidget *progress_;
    QVBoxLayout *bodyLayout_;
    QList<QPointer<QWidget>> body_; // the one body shown
    QPointer<QWidget> figuresMark_;
    QString bodyKey_;
    MarketPromoCarousel *carousel_;
    QShortcut *refreshShortcut_;
    QPointer<QWidget> drawerLayer_;
    PageScope scope_; // last: closes first
};
