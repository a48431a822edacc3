// The upcoming orders page: paging through the demo's orders coming due, the scope of token and
// branch (a change cancels the running request on the wire), the reply shapes and the retry of the
// page that failed, the list shell's states on it, and its texts in both languages.
#include "app_fixture.h"
#include "data/account/auth_provider.h"
#include "fake_service.h"
#include "pages/orders/upcoming_orders_screen.h"
#include "test_main.h"
#include "ui/async/app_loading.h"
#include "ui/frames/business_controls.h"
#include "ui/frames/page_app_bar.h"
#include "ui/lists/list_page_shell.h"
#include "ui/lists/record_list_model.h"
#include "ui/lists/record_list_view.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

struct UpcomingFrame {
    testing::AppFixture &fx;
    QPointer<UpcomingOrdersScreen> page;

    explicit UpcomingFrame(testing::AppFixture &fixture) : fx(fixture) {
        if (!fx.show() || !fx.signIn(SeededService::ownerPhone()))
            qFatal("cannot sign in");
    }
    void open() {
        page = new UpcomingOrdersScreen;
        fx.navigator->push(page);
        fx.settle();
    }
    bool settled() const {
        const bool rested = QTest::qWaitFor([this] { return !page->isLoading(); });
        fx.settle();
        return rested;
    }
    QList<fake::Request> reads() const { return fx.service.requestsTo(QStringLiteral("/dashboard")); }
    QPushButton *button(const char *name) const {
        return page->findChild<QPushButton *>(QString::fromLatin1(name));
    }
    QString pageLine() const { return page->findChild<QLabel *>(QStringLiteral("upcomingPageLine"))->text(); }
};

} // namespace

class TestUpcomingOrdersScreen : public QObject {
    Q_OBJECT

private slots:
    void titlesOfRows_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("title");
        QTest::newRow("number and name")
            << QByteArray(R"({"id": 5, "order_number": 1041, "customer": {"name": "Cali"}})")
            << "#1041 · Cali";
        QTest::newRow("no number: the id")
            << QByteArray(R"({"id": 5, "customer": {"name": "Cali"}})") << "#5 · Cali";
        QTest::newRow("no customer") << QByteArray(R"({"id": 5, "order_number": 7})") << "#7 · ";
    }
    void titlesOfRows() {
        QFETCH(QByteArray, row);
        QFETCH(QString, title);
        QCOMPARE(UpcomingOrder::fromJson(Json::parse(row.toStdString())).title(), title);
    }

    // Page by page through the demo's orders coming due, in both languages.
    void pagesThroughTheOrdersComingDue() {
        testing::AppFixture fx({700, 800});
        UpcomingFrame frame(fx);
        frame.open();
        QVERIFY(frame.settled());
        QCOMPARE(frame.reads().size(), 1);
        QCOMPARE(frame.reads().last().query.queryItemValue("upcoming_page"), QString("1"));
        QVERIFY(frame.page->lastPage() > 1);
        QCOMPARE(frame.page->currentPage(), 1);
        QVERIFY(!frame.button("upcomingPrevious")->isEnabled());
        QVERIFY(frame.button("upcomingNext")->isEnabled());
        QCOMPARE(frame.pageLine(),
                 QString("Bogga 1 / %1 · %2 dalab").arg(frame.page->lastPage()).arg(frame.page->total()));
        fx.grab("upcoming_orders_so");
        frame.button("upcomingNext")->click();
        QVERIFY(frame.settled());
        QCOMPARE(frame.page->currentPage(), 2);
        QCOMPARE(frame.reads().last().query.queryItemValue("upcoming_page"), QString("2"));
        QVERIFY(frame.button("upcomingPrevious")->isEnabled());
        fx.theme->setLanguage("en");
        fx.settle();
        QCOMPARE(frame.pageLine(),
                 QString("Page 2 of %1 · %2 orders").arg(frame.page->lastPage()).arg(frame.page->total()));
        QCOMPARE(frame.page->findChild<PageAppBar *>()->titleLabel()->text(), QString("Upcoming orders"));
        QCOMPARE(frame.reads().size(), 2); // the language changes no request
        fx.grab("upcoming_orders_en");
    }

    // A change of the current branch while a page loads: the running request is abandoned on the
    // wire, its answer never shows, and the list ends on page 1 of the new branch.
    void aBranchChangeCancelsTheRunningRequest() {
        testing::AppFixture fx({700, 800});
        UpcomingFrame frame(fx);
        fx.service.once(
            "GET", "/dashboard",
            Response::json(200, Json{{"upcoming_due_date_orders", Json::array({Json{{"id", 99}}})}})
                .withDelay(800));
        frame.open();
        QTRY_COMPARE(frame.reads().size(), 1);
        const int first = frame.reads().first().index;
        fx.auth->selectBranch(12);
        QVERIFY(fx.service.waitForClientClose(first));
        QVERIFY(frame.settled());
        QCOMPARE(frame.reads().size(), 2);
        QCOMPARE(frame.reads().last().query.queryItemValue("branch_id"), QString("12"));
        QCOMPARE(frame.page->currentPage(), 1);
        for (const UpcomingOrder &row : frame.page->rows())
            QVERIFY(row.branchId == 12);
        QTest::qWait(900);
        for (const UpcomingOrder &row : frame.page->rows())
            QVERIFY(row.id != 99);
    }

    // Odd replies: without pagination, page 1 of 1 with the rows counted; without orders, the empty
    // line; a page number as text fails; the retry asks for the same page.
    void replyShapesAndTheRetry() {
        testing::AppFixture fx({700, 800});
        UpcomingFrame frame(fx);
        fx.service.once("GET", "/dashboard",
                        Response::json(200, Json{{"upcoming_due_date_orders",
                                                  Json::array({Json{{"id", 1}}, Json{{"id", 2}}})}}));
        frame.open();
        QVERIFY(frame.settled());
        QCOMPARE(frame.page->lastPage(), 1);
        QCOMPARE(frame.page->total(), 2);
        QVERIFY(!frame.page->hasFailed());

        fx.service.once("GET", "/dashboard", Response::json(200, Json::object()));
        frame.page->findChild<QToolButton *>(QStringLiteral("upcomingRefresh"))->click();
        QVERIFY(frame.settled());
        QVERIFY(frame.page->rows().empty());
        QVERIFY(frame.page->shell()->emptyState()->isVisible());

        fx.service.once("GET", "/dashboard",
                        Response::json(200, Json{{"upcoming_due_date_orders", Json::array()},
                                                 {"upcoming_orders_pagination", {{"current_page", "3"}}}}));
        frame.page->findChild<QToolButton *>(QStringLiteral("upcomingRefresh"))->click();
        QVERIFY(frame.settled());
        QVERIFY(frame.page->hasFailed());
        QVERIFY(frame.button("upcomingRetry")->isVisible());

        // A failure on page 3: the retry asks for page 3.
        fx.service.once("GET", "/dashboard",
                        Response::json(200, Json{{"upcoming_due_date_orders", Json::array()},
                                                 {"upcoming_orders_pagination",
                                                  {{"current_page", 2}, {"last_page", 4}}}}));
        frame.button("upcomingRetry")->click();
        QVERIFY(frame.settled());
        fx.service.once("GET", "/dashboard", Response::json(500, Json{{"message", "down"}}));
        frame.button("upcomingNext")->click();
        QVERIFY(frame.settled());
        QVERIFY(frame.page->hasFailed());
        frame.button("upcomingRetry")->click();
        QVERIFY(frame.settled());
        QCOMPARE(frame.reads().last().query.queryItemValue("upcoming_page"), QString("3"));
    }

    // A row opens its order's page; back on the list, the page shown is read again.
    void aRowOpensItsOrder() {
        testing::AppFixture fx({700, 800});
        UpcomingFrame frame(fx);
        frame.open();
        QVERIFY(frame.settled());
        QVERIFY(frame.page->model()->rowCount() > 0);
        QCOMPARE(frame.page->model()->at(0).title(), frame.page->rows().at(0).title());
        const qsizetype reads = frame.reads().size();
        emit frame.page->view()->openRequested(0);
        QTRY_VERIFY(fx.navigator->topPage() != frame.page);
        QCOMPARE(fx.navigator->topPage()->objectName(), QString("orderDetailScreen"));
        fx.navigator->pop();
        QVERIFY(QTest::qWaitFor([&] { return frame.reads().size() == reads + 1; }));
        QVERIFY(frame.settled());
        QCOMPARE(frame.reads().last().query.queryItemValue("upcoming_page"), QString("1"));
    }

    // The list shell's states on this page: while a page loads only the spinner; a failure takes the
    // list's place with its retry, never the empty state, and hides the pager; an empty page shows
    // the empty state with the pager under it. An order closed reads the page shown again; refresh
    // goes back to page 1, from an empty page too.
    void statesOfTheShellAndThePageShown() {
        testing::AppFixture fx({700, 800});
        UpcomingFrame frame(fx);
        fx.service.once("GET", "/dashboard", Response::json(500, Json{{"message", "down"}}).withDelay(400));
        frame.open();
        ListPageShell *shell = frame.page->shell();
        QVERIFY(frame.page->isLoading());
        QVERIFY(shell->loadingIndicator()->isVisible());
        QVERIFY(!shell->pager()->isVisible());
        QVERIFY(frame.settled());
        QVERIFY(frame.page->hasFailed());
        QVERIFY(shell->errorState()->isVisible());
        QVERIFY(!shell->emptyState()->isVisible());
        QVERIFY(!shell->pager()->isVisible());
        QVERIFY(frame.button("upcomingRetry")->isVisible());
        QCOMPARE(frame.button("upcomingRetry")->text(), QString("Dalabyada lama soo rarin. Ku celi"));
        fx.grab("upcoming_orders_failed");

        frame.button("upcomingRetry")->click();
        QVERIFY(frame.settled());
        QVERIFY(!frame.page->hasFailed());
        QVERIFY(shell->view()->isVisible());
        QVERIFY(shell->pager()->isVisible());
        frame.button("upcomingNext")->click();
        QVERIFY(frame.settled());
        QCOMPARE(frame.page->currentPage(), 2);
        emit frame.page->view()->openRequested(0);
        QTRY_VERIFY(fx.navigator->topPage() != frame.page);
        const qsizetype reads = frame.reads().size();
        fx.navigator->pop();
        QVERIFY(QTest::qWaitFor([&] { return frame.reads().size() == reads + 1; }));
        QVERIFY(frame.settled());
        QCOMPARE(frame.reads().last().query.queryItemValue("upcoming_page"), QString("2"));
        QCOMPARE(frame.page->currentPage(), 2);

        fx.service.once("GET", "/dashboard", Response::json(200, Json::object()));
        shell->refresh(); // what F5 runs
        QVERIFY(frame.settled());
        QCOMPARE(frame.reads().last().query.queryItemValue("upcoming_page"), QString("1"));
        QVERIFY(shell->emptyState()->isVisible());
        QVERIFY(!shell->errorState()->isVisible());
        QVERIFY(shell->pager()->isVisible());
        QCOMPARE(frame.pageLine(), QString("Bogga 1 / 1 · 0 dalab"));
        QVERIFY(!frame.button("upcomingPrevious")->isEnabled());
        QVERIFY(!frame.button("upcomingNext")->isEnabled());
        frame.page->findChild<QToolButton *>(QStringLiteral("upcomingRefresh"))->click();
        QVERIFY(frame.settled());
        QVERIFY(!frame.page->rows().empty());
        QVERIFY(shell->view()->isVisible());
    }

    // A sign-out empties the list without a request.
    void aSignOutEmptiesTheList() {
        testing::AppFixture fx({700, 800});
        UpcomingFrame frame(fx);
        frame.open();
        QVERIFY(frame.settled());
        QVERIFY(!frame.page->rows().empty());
        const int reads = static_cast<int>(frame.reads().size());
        QCoro::waitFor(fx.auth->logout());
        fx.settle();
        if (!frame.page)
            return; // the frame may have closed the page with the session
        QVERIFY(frame.page->rows().empty());
        QCOMPARE(frame.reads().size(), reads);
    }
};

QUORVANE_TEST(TestUpcomingOrdersScreen)
#include "test_upcoming_orders_screen.moc"
