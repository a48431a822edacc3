// The staff payouts and cancelled orders reports in the frame the program builds: what each asks
// for (branch, range, page, search), the one-load-at-a-time rule, the rows and their fallbacks, and
// the lost value of a cancelled order read from decimal quantities.
#include "app_fixture.h"
#include "data/reports/cancelled_orders.h"
#include "data/reports/report_provider.h"
#include "pages/reports/cancelled_orders_report_screen.h"
#include "pages/reports/reports_keys.h"
#include "pages/reports/staff_payouts_report_screen.h"
#include "test_main.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/reports/report_components.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <limits>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

// Signs in, opens one report page over an empty route and waits until its first load has ended, so
// a test can assert on the page as soon as the frame is built. `page` is a QPointer: it turns null
// when the navigator deletes the page, and the waits in `rest` test it before use.
template <typename Page>
struct ReportFrame {
    testing::AppFixture fx;
    QPointer<Page> page;

    // `before` runs after the sign-in and before the page is made. A canned answer or an edited
    // user set there is therefore in place for the page's opening request; set after construction,
    // it would miss that request.
    ReportFrame(QWidget *(*make)(), const QString &phone = SeededService::ownerPhone(),
                const std::function<void(testing::AppFixture &)> &before = {}) {
        if (!fx.show() || !fx.signIn(phone))
            qFatal("cannot sign in");
        if (before)
            before(fx);
        fx.navigator->push(new QWidget);
        fx.navigator->push(make());
        // The cast gives null when the catalogue made another kind of page.
        page = qobject_cast<Page *>(fx.navigator->topPage());
        rest();
    }
    // Call this after each action that starts a load. The results of both waits are dropped, so a
    // timeout does not fail here; it shows up in the assertions that follow.
    void rest() const {
        (void)QTest::qWaitFor(
            [this] { return fx.service.requests().size() > 0 && page && page->isVisible(); });
        // The pause gives a load that is still queued in the event loop time to start. Without it
        // the next wait could find the page idle before the load began and return too early.
        QTest::qWait(20);
        (void)QTest::qWaitFor([this] { return page && !page->isPageLoading(); });
        fx.settle();
    }
};

// Plain functions, because the frame's constructor takes a function pointer, which a lambda with
// captures could not become.
QWidget *makePayouts() { return PageCatalogue::make(pages::StaffPayoutsReport{}); }
QWidget *makeCancelled() { return PageCatalogue::make(pages::CancelledOrdersReport{}); }

// Titles in row order, so an index found in this list is also the row to pass to `cardAt`.
QStringList cancelledTitles(const CancelledOrdersReportScreen &page) {
    QStringList titles;
    for (int row = 0; row < page.model()->rowCount(); ++row)
        titles << page.model()->cardAt(row).title;
    return titles;
}

} // namespace

class TestPayoutsAndCancelledReports : public QObject {
    Q_OBJECT
private slots:
    // Amounts are expected in whole cents: 12.5 × 1.5 = 18.75 gives 1875, and 10 × 3 + 0.10 × 3 =
    // 30.30 gives 3030. Prices and quantities come both as JSON numbers and as strings, and both
    // forms must be read.
    void lostValue_data() {
        QTest::addColumn<QByteArray>("items");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("whole quantity") << QByteArray(R"([{"price":"12.5","quantity":"2"}])") << qint64(2500);
        QTest::newRow("quantity with decimals")
            << QByteArray(R"([{"price":"12.5","quantity":"2.00"}])") << qint64(2500);
        QTest::newRow("fractional quantity")
            << QByteArray(R"([{"price":"12.5","quantity":"1.5"}])") << qint64(1875);
        QTest::newRow("numbers and two lines")
            << QByteArray(R"([{"price":10,"quantity":3},{"price":"0.10","quantity":"3"}])") << qint64(3030);
        // The first line has a price that is not a number and the second has no quantity. Each
        // adds 0 instead of making the whole order fail.
        QTest::newRow("no number counts 0")
            << QByteArray(R"([{"price":"abc","quantity":"2"},{"price":"5"}])") << qint64(0);
        QTest::newRow("no items") << QByteArray("null") << qint64(0);
        // 0.005 × 3 = 0.015, or 1.5 cents, which rounds to 2. Rounding the price to cents before
        // multiplying would give 3 or 0, so this row fixes the rounding after the product.
        QTest::newRow("a line rounded once")
            << QByteArray(R"([{"price":"0.005","quantity":"3"}])") << qint64(2);
        // 3.33 × 2.5 = 8.325, or 832.5 cents: the half cent goes up to 833.
        QTest::newRow("2.5 × 3.33") << QByteArray(R"([{"price":3.33,"quantity":2.5}])") << qint64(833);
    }
    void lostValue() {
        QFETCH(QByteArray, items);
        QFETCH(qint64, cents);
        Json order{{"id", 5}};
        const Json parsed = Json::parse(items.toStdString());
        // For the "no items" row the key is left out altogether, so that row covers an order
        // without `dalab_items`, not one where it is null.
        if (!parsed.is_null())
            order["dalab_items"] = parsed;
        QCOMPARE(CancelledOrder::fromJson(order).lostValue.cents(), cents);
    }

    // Thousands of absurd lines (far within the reply limits) add up to the largest figure; the sum
    // never wraps.
    void absurdLinesNeverWrap() {
        Json many = Json::array();
        // One line is worth 9999999999999 × 0.99, about 9.9e14 cents, which fits easily in 64
        // bits. 9400 of them come to about 9.31e18, just above the qint64 limit of about 9.22e18,
        // so it is the addition that has to saturate. Far fewer lines would not reach the limit.
        for (int i = 0; i < 9400; ++i)
            many.push_back(Json{{"price", 9999999999999LL}, {"quantity", 0.99}});
        const Json order{{"id", 5}, {"dalab_items", many}};
        QCOMPARE(CancelledOrder::fromJson(order).lostValue.cents(), std::numeric_limits<qint64>::max());
    }

    // The owner starts at the home page's branch over this month to today; "Dhammaan Laamaha" asks
    // for every branch.
    void payoutsOwnerBranchAndRange() {
        ReportFrame<StaffPayoutsReportScreen> frame(makePayouts);
        QVERIFY(frame.page);
        const fake::Request first = frame.fx.service.requestsTo("/wallet/all-payouts").first();
        const QDate today = QDate::currentDate();
        QCOMPARE(first.query.queryItemValue("start_date"),
                 QDate(today.year(), today.month(), 1).toString(Qt::ISODate));
        QCOMPARE(first.query.queryItemValue("end_date"), today.toString(Qt::ISODate));
        const std::optional<qint64> selected = frame.fx.auth->selectedBranchId();
        QVERIFY(selected);
        QCOMPARE(first.query.queryItemValue("branch_id"), QString::number(*selected));
        QCOMPARE(frame.page->branchBox()->itemText(0), QString("Dhammaan Laamaha"));
        // The signal is emitted by hand because QComboBox sends `activated` for a user's choice
        // and not for a change of index made in code. Index 0 is the entry for every branch, as
        // checked just above.
        emit frame.page->branchBox()->activated(0);
        frame.rest();
        // Every branch is asked for by leaving the parameter out, not by sending an empty or zero
        // id.
        QVERIFY(!frame.fx.service.requestsTo("/wallet/all-payouts").last().query.hasQueryItem("branch_id"));
    }

    void payoutsOfANonOwnerWithoutBranch() {
        ReportFrame<StaffPayoutsReportScreen> frame(makePayouts, SeededService::branchManagerPhone(),
                                                    [](testing::AppFixture &fx) {
                                                        // The user loses its `branch_id` before the page
                                                        // opens, so the page has to go by the provider's
                                                        // selected branch alone. That may be absent, and the
                                                        // checks below accept both cases as long as the
                                                        // request agrees with it.
                                                        Json user = fx.auth->user();
                                                        user.erase("branch_id");
                                                        fx.auth->updateUser(user);
                                                    });
        QVERIFY(!frame.page->branchBox()->isVisible());
        const std::optional<qint64> selected = frame.fx.auth->selectedBranchId();
        const fake::Request first = frame.fx.service.requestsTo("/wallet/all-payouts").first();
        // With no selected branch the parameter must be missing; with one it must be there and
        // hold that id.
        QCOMPARE(first.query.hasQueryItem("branch_id"), selected.has_value());
        if (selected)
            QCOMPARE(first.query.queryItemValue("branch_id"), QString::number(*selected));
    }

    void payoutsRowsAndFallbacks() {
        ReportFrame<StaffPayoutsReportScreen> frame(
            makePayouts, SeededService::ownerPhone(), [](testing::AppFixture &fx) {
                // The first payout has no description, method or category, so its row shows the
                // fallbacks; the second has these but no date. The amounts mix a string and a
                // number on purpose.
                fx.service.on(
                    "GET", "/wallet/all-payouts",
                    Response::json(
                        200,
                        Json{{"summary", {{"total_payouts", "75.5"}}},
                             {"payouts", Json::array({Json{{"amount", "50"}, {"expense_date", "2026-12-02"}},
                                                      Json{{"description", "Cali"},
                                                           {"amount", 25.5},
                                                           {"payment_method", "EVC"},
                                                           {"category", "Bonus"}}})}}));
            });
        QCOMPARE(frame.page->model()->rowCount(), 2);
        QCOMPARE(frame.page->model()->cardAt(0).title, QString("Mushaar Bixin"));
        QStringList first;
        for (const RecordCardBadge &badge : frame.page->model()->badgesAt(0))
            first << badge.text;
        QCOMPARE(first, (QStringList{"$50.00", "2026-12-02", "Lacag caddaan ah", "Mushaar"}));
        // This payout has no date, yet its method is still the third badge after the amount and
        // the date. If the date badge were dropped, index 2 would hold the category "Bonus".
        QCOMPARE(frame.page->model()->badgesAt(1).at(2).text, QString("EVC"));
        QCOMPARE(frame.page->totalLabel()->text(), QString("$75.50"));
    }

    // Page 1 without dates, then the next pages appended until the last; search and clear start
    // again from page 1.
    void cancelledPagesAndSearch() {
        ReportFrame<CancelledOrdersReportScreen> frame(makeCancelled);
        fake::FakeService &service = frame.fx.service;
        const fake::Request first = service.requestsTo("/reports/cancelled-orders").first();
        QCOMPARE(first.query.queryItemValue("page"), QString("1"));
        QVERIFY(!first.query.hasQueryItem("start_date") && !first.query.hasQueryItem("end_date"));
        QVERIFY(!first.query.hasQueryItem("search_query") && !first.query.hasQueryItem("branch_id"));
        // The seeded orders arrive as pages of 10, 10 and 5, so the row count goes 10, 20, 25. The
        // button for more rows goes away once the last page is in.
        QCOMPARE(frame.page->model()->rowCount(), 10);
        QVERIFY(frame.page->loadMoreButton()->isVisible());
        QTest::mouseClick(frame.page->loadMoreButton(), Qt::LeftButton);
        frame.rest();
        QCOMPARE(service.requestsTo("/reports/cancelled-orders").last().query.queryItemValue("page"),
                 QString("2"));
        QCOMPARE(frame.page->model()->rowCount(), 20);
        QTest::mouseClick(frame.page->loadMoreButton(), Qt::LeftButton);
        frame.rest();
        QCOMPARE(frame.page->model()->rowCount(), 25);
        QVERIFY(!frame.page->loadMoreButton()->isVisible());
        QCOMPARE(frame.page->countLabel()->text(), QString("25"));
        const QStringList titles = cancelledTitles(*frame.page);
        QVERIFY(titles.contains("#9106")); // no number: its id
        // `indexOf` gives -1 for a missing title, so the check below must come before `cardAt`
        // uses the row. This order has no customer: the fallback name shows and its brackets stay,
        // empty.
        const int withoutCustomer = int(titles.indexOf("#ORD-9103"));
        QVERIFY(withoutCustomer >= 0);
        QCOMPARE(frame.page->model()->cardAt(withoutCustomer).lines.first().text,
                 QString("Macmiil La Tirtiray ()"));

        // Typing sends nothing; Enter reads page 1 of the search.
        const int before = service.count("/reports/cancelled-orders");
        QTest::keyClicks(frame.page->searchField(), "Hodan");
        frame.fx.settle();
        QCOMPARE(service.count("/reports/cancelled-orders"), before);
        QTest::keyClick(frame.page->searchField(), Qt::Key_Return);
        frame.rest();
        const fake::Request searched = service.requestsTo("/reports/cancelled-orders").last();
        QCOMPARE(searched.query.queryItemValue("page"), QString("1"));
        QCOMPARE(searched.query.queryItemValue("search_query"), QString("Hodan"));
        // Fewer than 10 rows shows that the search replaced the 25 rows already loaded instead of
        // adding to them, and more than 0 that it found something.
        QVERIFY(frame.page->model()->rowCount() > 0 && frame.page->model()->rowCount() < 10);
        QTest::mouseClick(frame.page->searchClearButton(), Qt::LeftButton);
        frame.rest();
        const fake::Request cleared = service.requestsTo("/reports/cancelled-orders").last();
        QCOMPARE(cleared.query.queryItemValue("page"), QString("1"));
        QVERIFY(!cleared.query.hasQueryItem("search_query"));
        // Back to 10, not 25: the pages appended before the search are not restored.
        QCOMPARE(frame.page->model()->rowCount(), 10);
    }

    // While a load runs no rows show, a press of "Soo rar dheeraad" does nothing, and a change of
    // branch gives one refresh after it; a range read is cleared back to all time from page 1.
    void cancelledOneLoadAtATime() {
        ReportFrame<CancelledOrdersReportScreen> frame(makeCancelled);
        fake::FakeService &service = frame.fx.service;
        auto gate = std::make_shared<fake::AnswerGate>();
        // `once` answers just the next request, here the one for page 2, and the gate holds that
        // answer until it is released. It says page 2 of 3, so a page that merely went on from it
        // would ask for page 3; the check after the release expects page 1.
        service.once(
            "GET", "/reports/cancelled-orders",
            Response::json(200,
                           Json{{"summary", Json::object()},
                                {"orders", {{"data", Json::array()}, {"current_page", 2}, {"last_page", 3}}}})
                .heldBy(gate));
        QTest::mouseClick(frame.page->loadMoreButton(), Qt::LeftButton);
        // The load must be in flight before anything is asserted about it, and a held answer
        // proves that the request has arrived.
        QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
        frame.fx.settle();
        QVERIFY(frame.page->isPageLoading());
        QCOMPARE(frame.page->model()->rowCount(), 0);
        const int asked = service.count("/reports/cancelled-orders");
        // All three calls come during the held load and must send nothing yet. `loadMore` is
        // dropped, while the two branch changes are remembered.
        frame.page->loadMore();
        frame.page->setBranch(12);
        frame.page->setBranch(11);
        frame.fx.settle();
        QCOMPARE(service.count("/reports/cancelled-orders"), asked);
        gate->release();
        frame.rest();
        // Two branch changes give one extra request, not two, and it carries the later choice, 11.
        QCOMPARE(service.count("/reports/cancelled-orders"), asked + 1);
        const fake::Request after = service.requestsTo("/reports/cancelled-orders").last();
        QCOMPARE(after.query.queryItemValue("page"), QString("1"));
        QCOMPARE(after.query.queryItemValue("branch_id"), QString("11"));

        frame.page->setDateRange(DateRange{QDate(2026, 10, 1), QDate(2026, 10, 20)});
        frame.rest();
        QCOMPARE(service.requestsTo("/reports/cancelled-orders").last().query.queryItemValue("start_date"),
                 QString("2026-10-01"));
        QVERIFY(frame.page->clearDateButton()->isVisible());
        QTest::mouseClick(frame.page->clearDateButton(), Qt::LeftButton);
        frame.rest();
        const fake::Request cleared = service.requestsTo("/reports/cancelled-orders").last();
        QVERIFY(!cleared.query.hasQueryItem("start_date"));
        QCOMPARE(cleared.query.queryItemValue("page"), QString("1"));
    }
};

QUORVANE_TEST(TestPayoutsAndCancelledReports)
#include "test_payouts_and_cancelled_reports.moc"
