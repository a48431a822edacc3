// The business home: its frame at both widths, the dashboard page's figures and urgent orders, the
// branch selector and when the figures are loaded, against the seeded demo workshop.
#include "app_fixture.h"
#include "data/home/dashboard_provider.h"
#include "home_support.h"
#include "pages/home/branch_selector.h"
#include "pages/home/dashboard_cards.h"
#include "pages/home/dashboard_page.h"
#include "pages/home/home_screen.h"
#include "pages/home/main_drawer.h"
#include "pages/orders/order_detail_screen.h"
#include "pages/orders/order_list_screen.h"
#include "pages/orders/upcoming_orders_screen.h"
#include "strict_json.h"
#include "test_main.h"
#include "ui/frames/business_controls.h"
#include "ui/frames/page_app_bar.h"
#include "ui/navigation/placeholder_page.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <memory>

using fake::Json;
using fake::Response;
using fake::SeededService;
using testing::jsonOf;

namespace {

// Finds widgets of one type and object name anywhere below root and keeps those that would be on
// screen with their window. Widgets that still exist but are hidden, themselves or through a
// parent, are left out, so figures being replaced do not count. The order is that of the widget
// tree.
template <typename T>
QList<T *> shown(QWidget *root, const QString &name) {
    QList<T *> out;
    for (T *widget : root->findChildren<T *>(name))
        if (widget->isVisibleTo(root->window()) && !widget->isHidden())
            out << widget;
    return out;
}

// The values come in the order in progress, ready for pickup, customers, amount due; the list is
// empty while no figures are shown.
QStringList statValues(QWidget *root) {
    QStringList values;
    for (StatCard *card : shown<StatCard>(root, QStringLiteral("statCard")))
        values << card->value();
    return values;
}

// shownTexts() begins with the title, such as "#1041". Orders whose card has not been built, being
// far outside the view, are missing from this list.
QStringList cardTitles(QWidget *root) {
    QStringList titles;
    for (UrgentOrderCard *card : shown<UrgentOrderCard>(root, QStringLiteral("urgentOrderCard")))
        titles << card->shownTexts().first();
    return titles;
}

// Puts a home on the fixture's navigator and gives the tests its parts. It has to be destroyed
// before the fixture it refers to, so it is declared after it.
struct Home {
    testing::AppFixture &fx;
    QPointer<HomeScreen> screen;

    // The invitation to the tutorials greets every new home once its first figures are in; unless told
    // otherwise, it is closed here: these tests look at what lies under it.
    explicit Home(testing::AppFixture &fixture, bool closeInvitation = true) : fx(fixture) {
        screen = new HomeScreen;
        fx.navigator->push(screen);
        fx.settle();
        if (closeInvitation)
            QVERIFY(testing::closeTutorialInvitation(fx.navigator));
    }
    DashboardPage *page() const { return screen->dashboardPage(); }
    DashboardProvider *figures() const { return fx.registry->read<DashboardProvider>(); }
    // The home's own figure reads (the upcoming orders page reads its pages with "upcoming_page").
    int requests() const {
        // Leaving out the reads of the upcoming orders page lets a test open and close that page
        // and still expect exactly one more request for the reload.
        int count = 0;
        for (const fake::Request &request : fx.service.requestsTo(QStringLiteral("/dashboard")))
            count += request.query.hasQueryItem(QStringLiteral("upcoming_page")) ? 0 : 1;
        return count;
    }
    // Waits until the figures have arrived and the page shows them, the drawer beside them included.
    bool loaded() const {
        // Data alone is not enough, because the old figures may be held while a new load runs.
        // Figures from an earlier load do satisfy this once nothing is loading, so a test
        // expecting a reload first waits for the request count to rise. It gives false when the
        // wait times out, hence the QVERIFY around the calls.
        return QTest::qWaitFor([this] {
            return figures()->dashboardData() && !figures()->isLoading() &&
                   (!shown<QWidget>(page(), QStringLiteral("businessFigures")).isEmpty() ||
                    !shown<QWidget>(page(), QStringLiteral("workerFigures")).isEmpty()) &&
                   (!screen->isWide() || screen->permanentDrawer());
        });
    }
    // Changes the width alone and lets the layout follow before the caller measures anything.
    void resize(int width) {
        fx.window->resize(width, fx.window->height());
        fx.settle();
    }
};

} // namespace

// The tests share no state: they build their own fixture, service and home, and differ mainly in
// what the service is told to answer before the home is created.
class TestHomeScreen : public QObject {
    Q_OBJECT

private slots:
    void frameFollowsTheWindowWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("899: sliding drawer") << 899 << false;
        QTest::newRow("900: drawer beside") << 900 << true;
        // At this width the content area is 1600 - 280 = 1320, more than the content may take, so
        // the limit and the centring both show.
        QTest::newRow("1600: content limited") << 1600 << true;
    }
    void frameFollowsTheWindowWidth() {
        QFETCH(int, width);
        QFETCH(bool, wide);
        testing::AppFixture fx({width, 700});
        QVERIFY(fx.show());
        QVERIFY(fx.signIn(SeededService::ownerPhone()));
        Home home(fx);
        QVERIFY(home.loaded());

        QCOMPARE(home.screen->isWide(), wide);
        // The slot itself exists in both layouts; in the narrow one it is there with no width.
        QCOMPARE(home.screen->sideSlot()->width(), wide ? 280 : 0);
        QCOMPARE(home.screen->permanentDrawer() != nullptr, wide);
        if (wide)
            QVERIFY(home.screen->permanentDrawer()->embedded());
        // The button is part of the page in both layouts and only its visibility changes, so it
        // can be looked up before the width is considered.
        auto *drawerButton = home.page()->findChild<QToolButton *>(QStringLiteral("dashboardDrawerButton"));
        QCOMPARE(drawerButton->isVisibleTo(home.page()), !wide);

        // The content area takes the rest; its navigator stands at the top centre, at most 1000 wide.
        QWidget *area = home.screen->findChild<QWidget *>(QStringLiteral("business-content-navigator"));
        QVERIFY(area);
        QCOMPARE(area->width(), width - (wide ? 280 : 0));
        // For 1600 the content is 1000 wide and starts at (1320 - 1000) / 2 = 160 within the area;
        // for 899 it takes all 899 and starts at 0.
        const QRect content = home.screen->contentNavigator()->geometry();
        QCOMPARE(content.width(), std::min(1000, area->width()));
        QCOMPARE(content.top(), 0);
        QCOMPARE(content.left(), (area->width() - content.width()) / 2);
        QCOMPARE(home.page()->width(), content.width());
        // The home has to register its navigator under the shared key, since that is how actions
        // without a pointer to the home find where to open their pages.
        QVERIFY(home.screen->contentNavigator() == desktopNavigatorKey()->navigator());

        // Only the narrow window has the sliding drawer, over the dashboard page.
        home.page()->openDrawer();
        fx.settle();
        // In the wide layout openDrawer() must do nothing, as the drawer already stands beside the
        // content.
        QCOMPARE(home.page()->isDrawerOpen(), !wide);
        if (!wide) {
            MainDrawer *drawer = home.page()->slidingDrawer();
            QVERIFY(drawer && !drawer->embedded());
            // The drawer belongs to the dashboard page and not to the window, so it covers that
            // page alone.
            QVERIFY(home.page()->isAncestorOf(drawer));
            // Back closes the sliding drawer and leaves the home where it is.
            QTest::keyClick(fx.window->windowHandle(), Qt::Key_Escape);
            // The app's navigator must still have the home on top afterwards: one press of back is
            // used up by the drawer and must not leave the home too.
            QTRY_VERIFY(!home.page()->isDrawerOpen());
            QCOMPARE(fx.navigator->topPage(), home.screen.data());

            // An entry of the sliding drawer closes it and opens its page inside the content area.
            home.page()->openDrawer();
            fx.settle();
            QAbstractButton *customers =
                home.page()->slidingDrawer()->entryButton(QStringLiteral("customers"));
            QVERIFY(customers);
            customers->click();
            fx.settle();
            QVERIFY(!home.page()->isDrawerOpen());
            // The new page lies over the dashboard inside the content area, while the app's
            // navigator keeps the home on top.
            QCOMPARE(home.screen->contentNavigator()->routeCount(), 2);
            QCOMPARE(fx.navigator->topPage(), home.screen.data());
            // The layer outlives the closed state for a moment, so its removal is waited for
            // instead of checked at once.
            QTRY_VERIFY(!home.page()->findChild<QWidget *>(QStringLiteral("slidingDrawerLayer")));
        }
    }

    // Both layouts hold the same content navigator, so its pages stay open across 900 pixels.
    void openPagesSurviveTheResize() {
        testing::AppFixture fx({1280, 700});
        QVERIFY(fx.show());
        QVERIFY(fx.signIn(SeededService::ownerPhone()));
        Home home(fx);
        QVERIFY(home.loaded());
        Navigator *content = home.screen->contentNavigator();
        // A QPointer shows whether this very page survives: it turns null if the page is deleted,
        // even when an equal one takes its place.
        QPointer<QWidget> opened = new PlaceholderPage(QStringLiteral("Macaamiisha"));
        content->push(opened);
        fx.settle();
        QPointer<DashboardPage> dashboard = home.page();

        // The three widths cross the limit of 900 each time: wide to narrow, back to wide, and to
        // narrow again.
        for (int width : {800, 1280, 640}) {
            home.resize(width);
            QCOMPARE(home.screen->isWide(), width >= 900);
            // The navigator must be the same object, moved from one layout to the other; a new one
            // would start without the opened pages.
            QVERIFY(home.screen->contentNavigator() == content);
            QVERIFY(opened && content->topPage() == opened);
            QVERIFY(dashboard && content->pages().first() == dashboard);
            // Giving a widget another parent hides it in Qt until it is shown again, so being
            // alive and on top does not yet prove that the page can be seen.
            QVERIFY(opened->isVisible());
        }
    }

    // The figures come before the drawer beside them and the invitation to the tutorials: while the
    // first load runs the drawer's place is kept empty and no invitation shows; both come once the
    // load has ended, whether with the figures or an error.
    void theDrawerBesideComesAfterTheFirstLoad_data() {
        QTest::addColumn<bool>("figures");
        QTest::newRow("the figures") << true;
        QTest::newRow("an error") << false;
    }
    void theDrawerBesideComesAfterTheFirstLoad() {
        QFETCH(bool, figures);
        testing::AppFixture fx({1280, 700});
        QVERIFY(fx.show());
        QVERIFY(fx.signIn(SeededService::ownerPhone()));
        // The held answer and the test both need the gate, and the answer may outlast the line
        // that made it, so they share ownership.
        const auto gate = std::make_shared<fake::AnswerGate>();
        if (figures) {
            const fake::SeededService *demo = fx.demo.get();
            // The fallback answers like the demo workshop and holds back nothing but the figures,
            // so the other requests of the home go through while the first load hangs.
            fx.service.setFallback([demo, gate](const fake::Request &request) {
                Response answer = demo->routes().answer(request, demo->state().callerOf(request));
                return request.path == QStringLiteral("/dashboard") ? answer.heldBy(gate) : answer;
            });
        } else {
            // Only the first request for the figures gets this held error.
            fx.service.once("GET", "/dashboard",
                            Response::json(500, Json{{"message", "Server Error"}}).heldBy(gate));
        }
        // The invitation is not closed here, because its absence during the load is part of the
        // test.
        Home home(fx, false);
        // Once the gate holds an answer the request has reached the service, so the checks down to
        // release() surely run in the middle of the load.
        QTRY_COMPARE(gate->heldCount(), 1);
        fx.settle();
        QVERIFY(home.screen->isWide());
        // The slot has its full width while still empty, so the content does not jump sideways
        // when the drawer comes.
        QCOMPARE(home.screen->sideSlot()->width(), 280);
        QVERIFY(!home.screen->permanentDrawer());
        QVERIFY(!testing::showsTutorialInvitation(fx.navigator));

        gate->release();
        // loaded() needs figures and would time out after an error, so that case waits for the
        // error text.
        if (figures)
            QVERIFY(home.loaded());
        else
            QTRY_VERIFY(!shown<BusinessEmptyState>(home.page(), QStringLiteral("dashboardError")).isEmpty());
        QTRY_VERIFY(home.screen->permanentDrawer());
        QVERIFY(home.screen->permanentDrawer()->isVisible());
        // Coordinates of the drawer are relative to the slot, so equality with rect() means that
        // it fills the slot completely.
        QCOMPARE(home.screen->permanentDrawer()->geometry(), home.screen->sideSlot()->rect());
        QVERIFY(testing::closeTutorialInvitation(fx.navigator));
        // Neither the late drawer nor the invitation may cause a load of its own.
        QCOMPARE(home.requests(), 1);
    }

    // System back while the content navigator can go back pops it, not the home; closing the
    // upcoming-orders page reloads the figures.
    void backPopsTheContentNavigatorAndViewAllReloads() {
        testing::AppFixture fx({1280, 700});
        QVERIFY(fx.show());
        QVERIFY(fx.signIn(SeededService::ownerPhone()));
        // Gives the home something beneath it; otherwise the last back of this test would have no
        // page to return to.
        fx.navigator->push(new PlaceholderPage(QStringLiteral("below")));
        Home home(fx);
        QVERIFY(home.loaded());
        const int before = home.requests();
        // The link is looked up among the shown widgets, and exactly one must be there.
        auto viewAll = shown<QPushButton>(home.page(), QStringLiteral("urgentViewAll"));
        QCOMPARE(viewAll.size(), 1);
        QCOMPARE(viewAll.first()->text(), QStringLiteral("Eeg dhammaan"));
        viewAll.first()->click();
        fx.settle();
        Navigator *content = home.screen->contentNavigator();
        QCOMPARE(content->routeCount(), 2);
        QVERIFY(qobject_cast<UpcomingOrdersScreen *>(content->topPage()));

        // Back from the permanent drawer's side reaches the content navigator too.
        home.screen->permanentDrawer()->setFocus();
        // With the focus in the drawer the key starts outside the content navigator. It is sent to
        // the window and not to a widget, so it takes the same way as a real key press.
        QTest::keyClick(fx.window->windowHandle(), Qt::Key_Escape);
        QTRY_COMPARE(content->routeCount(), 1);
        QCOMPARE(fx.navigator->topPage(), home.screen.data());
        // The upcoming orders page has read its own list meanwhile; requests() skips those reads,
        // which leaves the one reload.
        QTRY_COMPARE(home.requests(), before + 1);
        QVERIFY(home.loaded());
        // The placeholder and the home: back was spent in the content area and took nothing from
        // the app's navigator.
        QCOMPARE(fx.navigator->routeCount(), 2);

        // An urgent order opens its order page in the content area; closing it reloads as well.
        auto cards = shown<UrgentOrderCard>(home.page(), QStringLiteral("urgentOrderCard"));
        QVERIFY(!cards.isEmpty());
        QTest::mouseClick(cards.first(), Qt::LeftButton);
        fx.settle();
        QCOMPARE(content->routeCount(), 2);
        auto *orderPage = qobject_cast<OrderDetailScreen *>(content->topPage());
        QVERIFY(orderPage);
        // The order number proves that the page got the order of the card that was clicked, the
        // first of the list.
        QCOMPARE(orderPage->currentOrder().displayId(), QStringLiteral("#1041"));
        content->pop();
        QTRY_COMPARE(home.requests(), before + 2);
        QVERIFY(home.loaded());

        // With nothing left to pop in the content area, back leaves the home.
        QTest::keyClick(fx.window->windowHandle(), Qt::Key_Escape);
        // The content navigator is down to the dashboard, so the same key now reaches the app's
        // navigator and only the placeholder remains.
        QTRY_COMPARE(fx.navigator->routeCount(), 1);
    }

    // From the sign-in to the figures on screen the service is asked once, whether the home was
    // already there during the sign-in or is built after it.
    void oneRequestFromSignInToFigures_data() {
        QTest::addColumn<bool>("homeFirst");
        QTest::addColumn<QString>("phone");
        QTest::newRow("owner, home built after sign-in") << false << SeededService::ownerPhone();
        QTest::newRow("owner, home there during sign-in") << true << SeededService::ownerPhone();
        QTest::newRow("worker, home there during sign-in") << true << SeededService::workerPhone();
    }
    void oneRequestFromSignInToFigures() {
        QFETCH(bool, homeFirst);
        QFETCH(QString, phone);
        testing::AppFixture fx({1280, 700});
        QVERIFY(fx.show());
        // Held by pointer so that the home can be created before or after the sign-in; declared
        // after the fixture, it is still destroyed first.
        std::unique_ptr<Home> home;
        if (homeFirst)
            home = std::make_unique<Home>(fx);
        QVERIFY(fx.signIn(phone));
        if (!homeFirst)
            home = std::make_unique<Home>(fx);
        QVERIFY(home->loaded());
        // loaded() returns with the first figures, so a second request started by another notice
        // of the sign-in gets 300 ms to show up.
        QTest::qWait(300);
        fx.settle();
        QCOMPARE(home->requests(), 1);
        // The owner starts at branch 11 and the worker at branch 12. The whole raw query is
        // compared, so an additional parameter would fail too.
        const QByteArray expected = phone == SeededService::ownerPhone() ? "branch_id=11" : "branch_id=12";
        QCOMPARE(fx.service.requestsTo(QStringLiteral("/dashboard")).first().rawQuery, expected);
    }

    void ownerSeesTheBranchFiguresAndChoosesAnotherBranch() {
        testing::AppFixture fx({1280, 900});
        QVERIFY(fx.show());
        QVERIFY(fx.signIn(SeededService::ownerPhone()));
        Home home(fx);
        QVERIFY(home.loaded());
        // These are the seeded figures of branch 11, which the switch further down has to replace.
        QCOMPARE(statValues(home.page()), (QStringList{"7", "3", "42", "$315.50"}));
        QCOMPARE(cardTitles(home.page()), (QStringList{"#1041", "#1038", "#1045"}));
        QVERIFY(shown<QWidget>(home.page(), QStringLiteral("workerFigures")).isEmpty());

        auto *selector = home.page()->findChild<BranchSelector *>();
        QVERIFY(selector->isShown());
        QComboBox *field = selector->field();
        QCOMPARE(field->count(), 2);
        QCOMPARE(field->currentText(), QStringLiteral("Laanta Waaberi"));
        QCOMPARE(selector->label(), QStringLiteral("Laanta aad maamulayso"));

        // Choosing the current branch sends nothing.
        const int before = home.requests();
        // Qt emits activated for a choice of the user and not for setCurrentIndex, so the test
        // emits it by hand. Index 0 is the branch that is already current.
        emit field->activated(0);
        fx.settle();
        QTest::qWait(100);
        QCOMPARE(home.requests(), before);

        // Another branch: the figures go at once (progress circle), then those of the branch come.
        fx.service.once("GET", "/dashboard",
                        Response::json(200, Json{{"stats",
                                                  {{"in_progress_orders_count", 4},
                                                   {"ready_for_pickup_orders_count", 1},
                                                   {"total_customers_count", 18},
                                                   {"total_due_amount", 96.25}}}})
                            .withDelay(400));
        // Both lines are needed: the first changes what the field shows, the second reports it as
        // the user's choice. The delay of 400 ms keeps the load open long enough to see the
        // progress circle.
        field->setCurrentIndex(1);
        emit field->activated(1);
        // The session changes at once, before any figures of the new branch have come.
        QCOMPARE(fx.auth->selectedBranchId(), std::optional<qint64>(12));
        QTRY_VERIFY(!shown<QWidget>(home.page(), QStringLiteral("dashboardLoading")).isEmpty());
        // The cards of branch 11 must not stay up under the name of branch 12 while its figures
        // are on the way.
        QVERIFY(shown<StatCard>(home.page(), QStringLiteral("statCard")).isEmpty());
        QVERIFY(home.loaded());
        QCOMPARE(home.requests(), before + 1);
        QCOMPARE(fx.service.last().rawQuery, QByteArray("branch_id=12"));
        QCOMPARE(statValues(home.page()), (QStringList{"4", "1", "18", "$96.25"}));
        // The reply has no list of orders at all, and this is shown like an empty list.
        QVERIFY(!shown<QLabel>(home.page(), QStringLiteral("urgentEmpty")).isEmpty());
        QCOMPARE(field->currentText(), QStringLiteral("Laanta Jigjiga Yar"));

        // A current branch that is not in the list shows no value; choosing any branch makes it current.
        fx.auth->selectBranch(99);
        // The session accepts branch 99 although the selector does not list it, and the field must
        // not go on showing a branch that is not current.
        fx.settle();
        QCOMPARE(field->currentIndex(), -1);
        emit field->activated(1);
        QCOMPARE(fx.auth->selectedBranchId(), std::optional<qint64>(12));
    }

    // An owner without branches: no selector, a header shorter by the selector's height, figures of
    // every branch (no query).
    void ownerWithoutBranchesHasNoSelector() {
        // The height with branches is kept across two fixtures; the block around the first one
        // ends it before the second starts.
        int withSelector = 0;
        {
            testing::AppFixture fx({1280, 700});
            QVERIFY(fx.show());
            QVERIFY(fx.signIn(SeededService::ownerPhone()));
            Home home(fx);
            QVERIFY(home.loaded());
            withSelector = home.page()->findChild<QWidget *>(QStringLiteral("dashboardHeader"))->height();
            QCOMPARE(withSelector, home.page()->headerHeight());
        }

        testing::AppFixture bare({1280, 700});
        // Unlike once, this answer stays for all requests of the fixture, so the sign-in and the
        // home both see an empty list.
        bare.service.on("GET", "/branches", Response::json(200, Json::array()));
        QVERIFY(bare.show());
        QVERIFY(bare.signIn(SeededService::ownerPhone()));
        Home other(bare);
        QVERIFY(other.loaded());
        QVERIFY(!other.page()->findChild<BranchSelector *>()->isShown());
        // Being hidden is not enough: the selector must also take no height, or the header would
        // keep a gap.
        QCOMPARE(other.page()->findChild<BranchSelector *>()->height(), 0);
        const int without = other.page()->findChild<QWidget *>(QStringLiteral("dashboardHeader"))->height();
        // The factor 1.0 is the text scale, and headerHeight() must agree with the real header in
        // both cases.
        QCOMPARE(withSelector - without, BranchSelector::heightFor(1.0));
        QCOMPARE(without, other.page()->headerHeight());
        QCOMPARE(bare.service.requestsTo(QStringLiteral("/dashboard")).last().rawQuery, QByteArray());
        // Without a branch the service sums up the business, so the numbers are larger than those
        // of branch 11: 11 instead of 7 orders in progress, 60 instead of 42 customers.
        QCOMPARE(statValues(other.page()), (QStringList{"11", "4", "60", "$411.75"}));
    }

    void workerSeesThreeCardsThatOpenTheOrderList() {
        testing::AppFixture fx({1280, 700});
        QVERIFY(fx.show());
        QVERIFY(fx.signIn(SeededService::workerPhone()));
        Home home(fx);
        QVERIFY(home.loaded());
        // The two sets of figures exclude each other, and a worker gets neither urgent orders nor
        // a choice of branch.
        QVERIFY(shown<QWidget>(home.page(), QStringLiteral("businessFigures")).isEmpty());
        QVERIFY(shown<QWidget>(home.page(), QStringLiteral("urgentOrders")).isEmpty());
        QVERIFY(!home.page()->findChild<BranchSelector *>()->isShown());
        const auto cards = shown<WorkerCard>(home.page(), QStringLiteral("workerCard"));
        QCOMPARE(cards.size(), 3);
        QCOMPARE(cards[0]->value(), QStringLiteral("5"));
        QCOMPARE(cards[1]->value(), QStringLiteral("23"));
        QCOMPARE(cards[2]->value(), QStringLiteral("$184.50"));
        QCOMPARE(cards[0]->label(), QStringLiteral("Shaqooyinka kuu haray"));

        const int before = home.requests();
        // The second of the three cards stands for the others; it opens the list under the
        // worker's own title.
        QTest::mouseClick(cards[1], Qt::LeftButton);
        fx.settle();
        Navigator *content = home.screen->contentNavigator();
        QCOMPARE(content->routeCount(), 2);
        auto *orders = qobject_cast<OrderListScreen *>(content->topPage());
        QVERIFY(orders);
        QCOMPARE(orders->shell()->appBar()->titleLabel()->text(), QStringLiteral("Shaqooyinkeyga"));
        content->pop();
        // Closing the order list differs from closing an order opened by the owner: no load may
        // follow, and 200 ms are given to a stray one.
        QTest::qWait(200);
        fx.settle();
        QCOMPARE(home.requests(), before); // nothing reloaded
    }

    // A failed load shows the fixed text with a retry; the header and the rest stay.
    void failureShowsRetryThatReloads_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("action");
        QTest::newRow("so") << "so"
                            << "Dashboard-ka lama soo rari karin. Dib u tijaabi."
                            << "Dib u tijaabi";
        QTest::newRow("en") << "en"
                            << "Could not load the dashboard. Please retry."
                            << "Retry";
    }
    void failureShowsRetryThatReloads() {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, action);
        testing::AppFixture fx({1280, 700});
        QVERIFY(fx.show());
        fx.theme->setLanguage(language);
        QVERIFY(fx.signIn(SeededService::ownerPhone()));
        // Set after the sign-in and used up by the first load, so the retry gets the normal answer
        // of the demo workshop.
        fx.service.once("GET", "/dashboard", Response::json(500, Json{{"message", "Server Error"}}));
        Home home(fx);
        QTRY_VERIFY(!shown<BusinessEmptyState>(home.page(), QStringLiteral("dashboardError")).isEmpty());
        auto *state = shown<BusinessEmptyState>(home.page(), QStringLiteral("dashboardError")).first();
        // The title is the app's own sentence in the chosen language; the "Server Error" sent by
        // the service must not reach the screen.
        QCOMPARE(state->titleLabel()->text(), title);
        QCOMPARE(state->actionButton()->text(), action);
        QVERIFY(home.page()->findChild<QWidget *>(QStringLiteral("welcomeLine"))->isVisible());
        QVERIFY(shown<StatCard>(home.page(), QStringLiteral("statCard")).isEmpty());

        state->actionButton()->click();
        QVERIFY(home.loaded());
        // The failed load and the one retry. The home must not have tried again by itself.
        QCOMPARE(home.requests(), 2);
        QCOMPARE(statValues(home.page()).size(), 4);
    }

    // The refresh action keeps its indicator until the load has ended.
    void refreshIndicatorStaysUntilTheLoadEnds() {
        testing::AppFixture fx({1280, 700});
        QVERIFY(fx.show());
        QVERIFY(fx.signIn(SeededService::ownerPhone()));
        Home home(fx);
        QVERIFY(home.loaded());
        fx.service.once("GET", "/dashboard",
                        Response::json(200, Json{{"stats", Json::object()}}).withDelay(400));
        // The slow answer prepared above keeps the refresh running for 400 ms, time enough to look
        // at the page in between.
        QTest::keyClick(fx.window->windowHandle(), Qt::Key_F5);
        QTRY_VERIFY(home.page()->isRefreshing());
        auto *progress = home.page()->findChild<QWidget *>(QStringLiteral("dashboardProgress"));
        QVERIFY(progress->isVisible()); // figures held: the thin bar, not the circle
        QVERIFY(shown<QWidget>(home.page(), QStringLiteral("dashboardLoading")).isEmpty());
        QTRY_VERIFY(!home.page()->isRefreshing());
        // The indicator may not go before the load has: by the time it is gone the provider must
        // be idle.
        QVERIFY(!home.figures()->isLoading());
        QVERIFY(!progress->isVisible());
        // The new figures are laid out with the load's end and shown one event later.
        QTRY_COMPARE(statValues(home.page()), (QStringList{"0", "0", "0", "$0.00"}));
        // The answer had no orders either, so the text for an empty list replaces the urgent
        // cards.
        QVERIFY(!shown<QLabel>(home.page(), QStringLiteral("urgentEmpty")).isEmpty());
    }

    // A notice of the session while a load for the same token and branch runs starts a new load,
    // which cancels the older one: the figures are always those of the newest session state.
    void sessionNoticeDuringALoadStartsANewOne() {
        testing::AppFixture fx({1280, 700});
        QVERIFY(fx.show());
        QVERIFY(fx.signIn(SeededService::ownerPhone()));
        Home home(fx);
        QVERIFY(home.loaded());
        const int before = home.requests();
        fx.service.once("GET", "/dashboard",
                        Response::json(200, Json{{"stats", Json::object()}}).withDelay(1500));
        QTest::keyClick(fx.window->windowHandle(), Qt::Key_F5);
        // The first load has to reach the service before its index is taken, or last() would name
        // some other request.
        QTRY_COMPARE(home.requests(), before + 1);
        const int slow = fx.service.requests().last().index;

        // The record is handed back unchanged, so token and branch stay the same and nothing but
        // the notice itself can start the second load.
        fx.auth->updateUser(fx.auth->user()); // the account record read again: a notice
        QTRY_COMPARE(home.requests(), before + 2);
        // The service sees the connection of the slow request closed by the client, which proves
        // that it was cancelled and not merely ignored.
        QVERIFY(fx.service.waitForClientClose(slow));
        QVERIFY(home.loaded());
        // The slow answer had no figures and would have shown "0"; the demo answer shows "7".
        QTRY_COMPARE(statValues(home.page()).first(), QString("7")); // the newer answer
    }

    void welcomeNameFallsBack_data() {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("welcome");
        // The names are tried in the order full name, name, owner of the business, name of the
        // business, and last a general word for the owner. The rows with two names show which one
        // wins: "Hodan Cali" over "H", and "Cali" over "B".
        QTest::newRow("full name") << QByteArray(R"({"full_name":"Hodan Cali","name":"H"})") << "so"
                                   << "Soo dhawoow, Hodan Cali";
        QTest::newRow("name") << QByteArray(R"({"name":"Hodan"})") << "en"
                              << "Welcome, Hodan";
        QTest::newRow("owner name") << QByteArray(R"({"business":{"owner_name":"Cali","business_name":"B"}})")
                                    << "so"
                                    << "Soo dhawoow, Cali";
        QTest::newRow("business name") << QByteArray(R"({"business":{"business_name":"Tolmo"}})") << "so"
                                       << "Soo dhawoow, Tolmo";
        QTest::newRow("nothing, Somali") << QByteArray(R"({"role":"owner"})") << "so"
                                         << "Soo dhawoow, Milkiile";
        QTest::newRow("nothing, English") << QByteArray(R"({"role":"owner"})") << "en"
                                          << "Welcome, Owner";
    }
    void welcomeNameFallsBack() {
        QFETCH(QByteArray, user);
        QFETCH(QString, language);
        QFETCH(QString, welcome);
        testing::AppFixture fx({1280, 700});
        QVERIFY(fx.show());
        fx.theme->setLanguage(language);
        QVERIFY(fx.signIn(SeededService::ownerPhone()));
        // Replaces the seeded record after the sign-in and before the home exists, so that none of
        // the seeded names can fill in for one missing from the row.
        fx.auth->updateUser(jsonOf(user));
        Home home(fx);
        auto *line = home.page()->findChild<QLabel *>(QStringLiteral("welcomeLine"));
        // The accessible name has to carry the complete greeting, name included.
        QTRY_COMPARE(line->accessibleName(), welcome);
    }

    void statColumnsFollowWidthAndTextScale_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("columns");
        // Width decides between four and two columns at normal text size, with 700 as the first
        // width for four. Larger text takes columns away: 800 pixels give two at a scale of 1.5
        // and one at 1.6. Very narrow areas fall to one as well.
        QTest::newRow("700 at 1.0") << 700.0 << 1.0 << 4;
        QTest::newRow("699 at 1.0") << 699.0 << 1.0 << 2;
        QTest::newRow("800 at 1.5") << 800.0 << 1.5 << 2;
        QTest::newRow("800 at 1.6") << 800.0 << 1.6 << 1;
        QTest::newRow("300 at 1.0") << 300.0 << 1.0 << 2;
        QTest::newRow("290 at 1.0") << 290.0 << 1.0 << 1;
    }
    void statColumnsFollowWidthAndTextScale() {
        QFETCH(double, width);
        QFETCH(double, scale);
        QFETCH(int, columns);
        QCOMPARE(statColumns(width, scale), columns);
    }

    // The cards stand in four columns on a wide content area and in two on a narrow one, equal widths.
    void statCardsShareTheRow() {
        testing::AppFixture fx({1280, 900});
        QVERIFY(fx.show());
        QVERIFY(fx.signIn(SeededService::ownerPhone()));
        Home home(fx);
        QVERIFY(home.loaded());
        // At 1280 the content area reaches its limit of 1000 and has room for four cards in a row;
        // at 600 there is room for two.
        for (const auto &[windowWidth, perRow] : {std::pair{1280, 4}, std::pair{600, 2}}) {
            home.resize(windowWidth);
            const auto cards = shown<StatCard>(home.page(), QStringLiteral("statCard"));
            QCOMPARE(cards.size(), 4);
            // Measured on the parent of the cards, so the margins of the page do not matter. With
            // 900 available and four columns a card would be (900 - 36) / 4 = 216 wide.
            const int available = cards.first()->parentWidget()->width();
            const int expected = (available - (perRow - 1) * 12) / perRow;
            QVERIFY(qAbs(cards.first()->width() - expected) <= 1);
            // The last card of the first row must stand level with the first one; in two columns
            // the card after it has to be lower.
            QCOMPARE(cards[perRow - 1]->y(), cards[0]->y());
            if (perRow < 4)
                QVERIFY(cards[perRow]->y() > cards[0]->y());
        }
    }

    void urgentOrderCardFormatting_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts"); // title, amount, customer, status, chip
        // The order number 1041 is the title and not the id 5. As the order is open and late, the
        // chip tells the days and not the date.
        QTest::newRow("overdue") << QByteArray(
                                        R"({"id":5,"order_number":1041,"total_price":85.5,)"
                                        R"("customer":{"name":"Xaliimo"},"status":"Gacanta lagu hayaa",)"
                                        R"("needed_date":"2025-03-07 00:00:00","days_overdue":3})")
                                 << "so"
                                 << QStringList{"#1041", "$85.50", "Xaliimo", "Gacanta lagu hayaa",
                                                "Dhaaftay 3 maalin"};
        // A finished order is no longer late, whatever days_overdue says. The price may also come
        // as text: "120" gives $120.00.
        QTest::newRow("done orders show their date")
            << QByteArray(R"({"order_number":7,"total_price":"120",)"
                          R"("status":"Dhamaaday","needed_date":"2025-03-07",)"
                          R"("days_overdue":3})")
            << "so" << QStringList{"#7", "$120.00", "Macmiil aan la aqoon", "Dhamaaday", "Balan: 07-03-2025"};
        // Without an order number the id makes the title, a price that cannot be read counts as
        // zero, and a date with slashes is shown as it came.
        QTest::newRow("other date forms unchanged")
            << QByteArray(R"({"id":77,"order_number":null,)"
                          R"("total_price":"abc","status":"X",)"
                          R"("needed_date":"2025/03/07"})")
            << "so" << QStringList{"#77", "$0.00", "Macmiil aan la aqoon", "X", "Balan: 2025/03/07"};
        // An empty entry still makes a card, with a bare "#" for the title and an empty chip, as
        // neither a date nor a delay is known.
        QTest::newRow("nothing known")
            << QByteArray("{}") << "so" << QStringList{"#", "$0.00", "Macmiil aan la aqoon", "Lama oga", ""};
        // The number of days goes into the text as it is, so a single day also reads "1 days
        // overdue".
        QTest::newRow("english") << QByteArray(R"({"id":9,"total_price":12,"days_overdue":1,)"
                                               R"("needed_date":"2024-12-31 08:00:00"})")
                                 << "en"
                                 << QStringList{"#9", "$12.00", "Unknown customer", "Unknown",
                                                "1 days overdue"};
        // The price is rounded to cents, the time is dropped from the date, and the finished
        // status that arrives in Somali is translated.
        QTest::newRow("english date")
            << QByteArray(R"({"id":9,"total_price":12.345,"status":"Dhamaaday",)"
                          R"("needed_date":"2024-12-31 08:00:00"})")
            << "en" << QStringList{"#9", "$12.35", "Unknown customer", "Completed", "Due: 31-12-2024"};
    }
    void urgentOrderCardFormatting() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        testing::AppFixture fx({600, 400}, false);
        QVERIFY(fx.show());
        fx.theme->setLanguage(language);
        // The entry goes through UrgentOrder::fromJson and UrgentOrderView::from, so reading and
        // formatting are tested together. The window is the parent and owns the card.
        auto *card = new UrgentOrderCard(UrgentOrderView::from(UrgentOrder::fromJson(jsonOf(entry))), {},
                                         fx.window.get());
        card->resize(560, card->sizeHint().height()); // as wide as it stands on a narrow home
        card->show();
        fx.settle();
        QCOMPARE(card->shownTexts(), texts);
    }

    // Replies a hostile or broken service could send: the page stays usable, builds only the cards
    // in view, lets no text widen it, shows no impossible number, and the next normal reply shows
    // normally.
    void hostileRepliesKeepThePageUsable_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("figures"); // the four business figures shown
        QTest::addColumn<int>("orders");
        // The order numbers run from 9000 to 13999. The list is built once and is long enough that
        // a widget for every order would be noticed.
        Json many = Json::array();
        for (int i = 0; i < 5000; ++i)
            many.push_back(Json{{"id", i + 1},
                                {"order_number", 9000 + i},
                                {"total_price", 10},
                                {"customer", {{"name", "Macmiil " + std::to_string(i)}}},
                                {"status", "Gacanta lagu hayaa"},
                                {"needed_date", "2025-03-07"}});
        QTest::newRow("5,000 urgent orders") << QByteArray::fromStdString(Json{
                                                    {"stats", {{"in_progress_orders_count", 5000}}},
                                                    {"upcoming_due_date_orders",
                                                     many}}.dump())
                                             << QStringList{"5000", "0", "0", "$0.00"} << 5000;
        // A run of one letter has no place to break a line, so a label that asks for its full
        // width would push the page far beyond the window.
        const std::string longName(10000, 'x');
        QTest::newRow("a 10,000-character name")
            << QByteArray::fromStdString(Json{
                   {"stats", {{"total_customers_count", 1}}},
                   {"upcoming_due_date_orders",
                    Json::array({Json{
                        {"id", 1}, {"customer", {{"name", longName}}}, {"status", std::string(3000, 's')}}})}}
                                             .dump())
            << QStringList{"0", "0", "1", "$0.00"} << 1;
        // 1e400 is beyond the range of a double, and the others are not a number, negative or
        // infinite; all of them must end as zero and not as text on a card. The order with such a
        // price has to remain in the list.
        QTest::newRow("figures that are no numbers")
            << QByteArray(
                   R"({"stats":{"in_progress_orders_count":"1e400","ready_for_pickup_orders_count":"NaN",)"
                   R"("total_customers_count":-1e300,"total_due_amount":"Infinity"},)"
                   R"("upcoming_due_date_orders":[{"id":1,"total_price":"1e400"}]})")
            << QStringList{"0", "0", "0", "$0.00"} << 1;
    }
    void hostileRepliesKeepThePageUsable() {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, figures);
        QFETCH(int, orders);
        testing::AppFixture fx({1280, 720});
        QVERIFY(fx.show());
        QVERIFY(fx.signIn(SeededService::ownerPhone()));
        // Set with on, so every load gets this reply until the service is reset near the end of
        // the test.
        fx.service.on("GET", "/dashboard", fake::Response::text(200, reply, "application/json"));
        Home home(fx);
        QVERIFY(home.loaded());
        fx.settle(8);

        QCOMPARE(statValues(home.page()), figures);
        // The provider holds the complete list; saving is done in the widgets and not in the data.
        QCOMPARE(home.figures()->dashboardData()->urgentOrders.size(), orders);
        // Only the cards near the view are widgets.
        const int built = static_cast<int>(home.page()->findChildren<UrgentOrderCard *>().size());
        QVERIFY2(built >= 1 && built <= 40, qPrintable(QString::number(built)));
        // No text sets the page's width: it fits the window.
        QVERIFY(home.page()->minimumSizeHint().width() <= 1280);
        // The hint above tells what the page asks for, this line what it really got.
        QVERIFY(home.page()->width() <= 1280);
        for (auto *card : home.page()->findChildren<UrgentOrderCard *>())
            QVERIFY(card->width() <= home.screen->contentArea()->width());

        // The last order can be reached, and only a screenful is built on the way.
        QScrollBar *bar = home.page()->scrollArea()->verticalScrollBar();
        // A jump to the end makes the page build cards for a part of the list it has not shown
        // before, which takes place in later events; hence the waiting below.
        bar->setValue(bar->maximum());
        fx.settle(4);
        QTRY_VERIFY(!cardTitles(home.page()).isEmpty());
        // The title is made by the same conversion the cards use. For the long list it is
        // "#13999", from 9000 + 4999.
        const QString last =
            UrgentOrderView::from(home.figures()->dashboardData()->urgentOrders.last()).title;
        QTRY_VERIFY(cardTitles(home.page()).contains(last));
        // The cards left behind at the top have to be given up, or the count would grow with the
        // scrolling.
        QVERIFY(home.page()->findChildren<UrgentOrderCard *>().size() <= 40);

        // The next normal reply shows normally.
        fx.service.reset();
        // The reset above brought back the answers of the demo workshop, and this asks for them on
        // the same home that has just shown the bad reply.
        home.screen->fetchDashboardData();
        QVERIFY(home.loaded());
        // loaded() can be content with the old figures still on screen, so the new value itself is
        // waited for.
        QTRY_COMPARE(statValues(home.page()).first(), QString("7"));
    }

    // The home in both layouts, themes and languages, for looking at.
    void rendersForLooking() {
        // Two themes, two languages and two widths give eight homes, each with its own fixture so
        // that no picture depends on the one before.
        for (const bool dark : {false, true}) {
            for (const QString &language : {QStringLiteral("so"), QStringLiteral("en")}) {
                for (const int width : {1280, 760}) {
                    testing::AppFixture fx({width, 1000});
                    // The appearance of the system is set along with the theme chosen in the app,
                    // so the two agree in every picture.
                    fx.appearance->setDark(dark);
                    QVERIFY(fx.show());
                    fx.theme->setLanguage(language);
                    fx.theme->setThemeMode(dark ? AppThemeMode::Dark : AppThemeMode::Light);
                    QVERIFY(fx.signIn(SeededService::ownerPhone()));
                    Home home(fx);
                    QVERIFY(home.loaded());
                    fx.settle(8);
                    const QString name =
                        QStringLiteral("home_%1_%2_%3")
                            .arg(width >= 900 ? "wide" : "narrow", dark ? "dark" : "light", language);
                    // grab returns the path of the picture it wrote, for a name such as
                    // home_wide_dark_so; the file has to exist.
                    QVERIFY(QFile::exists(fx.grab(name)));
                    // The scrolled page and the open drawer are taken once, in the narrow light
                    // Somali home, as the drawer slides only below 900.
                    if (width < 900 && !dark && language == u"so") {
                        home.page()->scrollArea()->verticalScrollBar()->setValue(400);
                        fx.settle();
                        fx.grab(QStringLiteral("home_narrow_scrolled"));
                        home.page()->openDrawer();
                        // Gives the drawer time to come to rest before the picture is taken.
                        QTest::qWait(400);
                        fx.grab(QStringLiteral("home_narrow_drawer"));
                    }
                }
            }
        }
        // The worker has a different dashboard, so one more picture is taken of it.
        testing::AppFixture fx({1280, 900});
        QVERIFY(fx.show());
        QVERIFY(fx.signIn(SeededService::workerPhone()));
        Home home(fx);
        QVERIFY(home.loaded());
        fx.settle(8);
        fx.grab(QStringLiteral("home_worker"));
    }
};

// As the test class lives in this source file, its moc output is included below it.
QUORVANE_TEST(TestHomeScreen)
#include "test_home_screen.moc"
