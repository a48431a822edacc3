// The list reports over the seeded demo workshop: the generic report page's dates (none at first,
// both once picked, none once cleared), one load at a time with one repeat carrying the newest range,
// the picker's bounds, a held slot shown at once with the range it was loaded for, the empty view;
// the members' cards, the grouped stock purchases and their drill-down, and the inventory usage
// report's totals, low-stock marks and search.
#include "app_fixture.h"
#include "core/localization.h"
#include "data/reports/report_provider.h"
#include "data/reports/report_rows_json.h"
#include "pages/reports/inventory_usage_report_screen.h"
#include "pages/reports/list_report_screens.h"
#include "pages/reports/reports_keys.h"
#include "test_main.h"
#include "ui/inputs/date_pickers.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/frames/business_controls.h"
#include "ui/forms/form_section.h"
#include "ui/frames/page_app_bar.h"
#include "ui/lists/record_list_view.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/reports/report_components.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

// A signed-in window, one report page and the requests made to that report's path. Counting by
// path keeps the sign-in and other traffic out of the numbers the tests compare.
struct ReportPageFrame {
    testing::AppFixture fx{{900, 800}};
    // Set by open(). settled() dereferences it, so a page must be opened first.
    QPointer<ReportPage> page;
    QString path;

    ReportPageFrame(QString reportPath, const QString &phone = SeededService::ownerPhone())
        : path(std::move(reportPath)) {
        // A constructor cannot end a test through QVERIFY, so a failed sign-in aborts the whole
        // run instead of leaving later checks to fail for an unrelated reason.
        if (!fx.show() || !fx.signIn(phone))
            qFatal("cannot sign in");
        fx.settle();
    }
    // `Page` must derive from ReportPage, since the pointer is kept as that base for settled().
    // The settle() here does not wait for a slow answer; call settled() before checking loaded
    // data.
    template <typename Page>
    Page *open() {
        auto *made = new Page;
        page = made;
        fx.navigator->push(made);
        fx.settle();
        return made;
    }
    // Builds a new list on each call, so it must be called again after an action; a stored copy
    // would not grow.
    QList<fake::Request> reads() const { return fx.service.requestsTo(path); }
    // Waits for both the page and the provider to be idle, then lets the window take in the
    // result. It gives false on timeout, so callers wrap it in QVERIFY.
    bool settled() const {
        // A generous bound: on a loaded machine a sanitized load can take longer than the default 5 s.
        const bool rested = QTest::qWaitFor(
            [this] { return !page->isPageLoading() && !fx.registry->read<ReportProvider>()->isLoading(); },
            30000);
        fx.settle();
        return rested;
    }
    // The provider from the fixture's registry, which lets a test fill a report's slot before any
    // page exists.
    ReportProvider *holder() const { return fx.registry->read<ReportProvider>(); }
};

// Parses one row without going through reportRows, so the position is supplied by hand.
StockExpenseRow stockRow(const Json &json, qint64 position = 0) {
    StockExpenseRow row = StockExpenseRow::fromJson(json);
    row.position = position;
    return row;
}

} // namespace

// The page tests build their own frame or fixture, so request counts start again in each of them.
// The grouping, yard total and low-stock tests call the plain functions on JSON rows and need no
// window.
class TestListReports : public QObject {
    Q_OBJECT

private slots:
    // First opening sends no dates; a picked range sends both; clearing it sends none.
    void datesOfTheGenericPage() {
        ReportPageFrame frame("/reports/best-customers");
        auto *page = frame.open<BestCustomersReportScreen>();
        QVERIFY(frame.settled());
        QCOMPARE(frame.reads().size(), 1);
        QVERIFY(!frame.reads().last().query.hasQueryItem("start_date"));
        QVERIFY(!frame.reads().last().query.hasQueryItem("end_date"));
        // The branch goes along even when no dates do, so a missing date is not just a request
        // sent without parameters.
        QVERIFY(frame.reads().last().query.hasQueryItem("branch_id"));
        QVERIFY(page->showsData());
        QVERIFY(page->model()->rowCount() > 0);
        QCOMPARE(page->filterLabel()->text(), QString("Shaandho: Waqti Walba"));
        QVERIFY(!page->clearDateButton()->isVisible());
        frame.fx.grab("best_customers_so");

        page->setDateRange(DateRange{QDate(2024, 3, 5), QDate(2030, 1, 1)});
        QVERIFY(frame.settled());
        // One picked range costs exactly one more load. The dates are sent as year-month-day text,
        // and the label shows the same two values.
        QCOMPARE(frame.reads().size(), 2);
        QCOMPARE(frame.reads().last().query.queryItemValue("start_date"), QString("2024-03-05"));
        QCOMPARE(frame.reads().last().query.queryItemValue("end_date"), QString("2030-01-01"));
        QCOMPARE(page->filterLabel()->text(), QString("Shaandho: 2024-03-05 ilaa 2030-01-01"));
        QVERIFY(page->clearDateButton()->isVisible());

        page->clearDateButton()->click();
        QVERIFY(frame.settled());
        // Clearing is a load of its own, the third, and it must drop both parameters rather than
        // send them empty.
        QCOMPARE(frame.reads().size(), 3);
        QVERIFY(!frame.reads().last().query.hasQueryItem("start_date"));
        QVERIFY(!frame.reads().last().query.hasQueryItem("end_date"));

        // The open page rewrites its own label on a change of language; it is not opened again.
        frame.fx.theme->setLanguage("en");
        frame.fx.settle();
        QCOMPARE(page->filterLabel()->text(), QString("Filter: All time"));
        frame.fx.grab("best_customers_en");
    }

    // Three refreshes during a slow load give one more load, with the range current at its start.
    void refreshesDuringALoadGiveOneRepeat() {
        ReportPageFrame frame("/reports/top-products");
        // Only the first read gets this slow answer, which leaves 400 ms in which to press things.
        // The repeat is answered by the seeded service.
        frame.fx.service.once("GET", "/reports/top-products",
                              Response::json(200, Json::array({Json{{"name", "Khamiis"}}})).withDelay(400));
        auto *page = frame.open<TopProductsReportScreen>();
        // Makes sure the first request is already out before anything is pressed; otherwise the
        // presses could be folded into that first load and the test would show nothing.
        QTRY_COMPARE(frame.reads().size(), 1);
        QVERIFY(page->isPageLoading());
        QVERIFY(page->progressBar()->isVisible());
        page->refreshButton()->click();
        page->refreshButton()->click();
        // Comes last on purpose: the two refreshes before it were pressed with no range, yet the
        // single repeat must carry this one.
        page->setDateRange(DateRange{QDate(2025, 1, 1), QDate(2025, 1, 31)});
        QVERIFY(frame.settled());
        // Gives an unwanted third load time to appear before the requests are counted: one slow
        // load plus one repeat is 2.
        QTest::qWait(100);
        QCOMPARE(frame.reads().size(), 2);
        QCOMPARE(frame.reads().last().query.queryItemValue("start_date"), QString("2025-01-01"));
        QCOMPARE(frame.reads().last().query.queryItemValue("end_date"), QString("2025-01-31"));
    }

    // The picker offers tomorrow, nothing after it and nothing before 2020-01-01.
    void thePickerBounds() {
        ReportPageFrame frame("/reports/due-payments");
        auto *page = frame.open<DuePaymentsReportScreen>();
        QVERIFY(frame.settled());
        page->dateButton()->click();
        DateRangePickerCard *card = nullptr;
        // The card is looked up again on each retry until it appears. The extra parentheses make
        // the assignment a plain value for the macro.
        QTRY_VERIFY((card = frame.fx.window->findChild<DateRangePickerCard *>()) != nullptr);
        const QDate today = QDate::currentDate();
        // With no range picked yet, the card starts at the first day of the current month.
        QCOMPARE(card->start(), QDate(today.year(), today.month(), 1));
        MonthCalendar *calendar = card->calendar();
        const QDate tomorrow = today.addDays(1);
        calendar->showMonth(tomorrow);
        QVERIFY(calendar->dayButton(tomorrow) && calendar->dayButton(tomorrow)->isEnabled());
        // The day after tomorrow may fall outside the month on show and then has no button at all.
        // A missing button and a disabled one both mean it cannot be picked.
        QToolButton *after = calendar->dayButton(tomorrow.addDays(1));
        QVERIFY(!after || !after->isEnabled());
        calendar->showMonth(QDate(2020, 1, 1));
        QVERIFY(calendar->dayButton(QDate(2020, 1, 1))->isEnabled());
        // The same rule at the lower end: the last day of 2019 may have no button in the January
        // 2020 view.
        QToolButton *before = calendar->dayButton(QDate(2019, 12, 31));
        QVERIFY(!before || !before->isEnabled());
        card->cancelButton()->click();
        frame.fx.settle();
        // Cancelling leaves the page without a range and causes no load, so the count stays at the
        // one from opening.
        QVERIFY(!page->dateRange());
        QCOMPARE(frame.reads().size(), 1);
    }

    // A slot held from an earlier visit shows at once, with its own range, and the next load keeps it.
    void aHeldSlotKeepsItsRange() {
        ReportPageFrame frame("/reports/expenses-by-category");
        // Loads through the provider before the page exists, as an earlier visit would have done,
        // so the slot holds both rows and range.
        QVERIFY(testing::run(frame.holder()->fetchExpensesByCategory(ReportRange{"2026-01-01", "2026-01-31"}))
                    .value);
        QCOMPARE(frame.reads().size(), 1);
        auto *page = frame.open<ExpensesByCategoryScreen>();
        // A short wait in which a load started by opening would show up. The count must stay at 1,
        // because the held slot is used as it is.
        QTest::qWait(50);
        QCOMPARE(frame.reads().size(), 1);
        QVERIFY(page->showsData());
        QCOMPARE(page->filterLabel()->text(), QString("Shaandho: 2026-01-01 ilaa 2026-01-31"));
        page->refreshButton()->click();
        QVERIFY(frame.settled());
        QCOMPARE(frame.reads().size(), 2);
        // The page took its range from the slot, so a refresh asks for January again and not for
        // all time.
        QCOMPARE(frame.reads().last().query.queryItemValue("start_date"), QString("2026-01-01"));
    }

    // No rows: the headers (the summary at $0.00), the empty text and the footer.
    void anEmptyAnswer() {
        ReportPageFrame frame("/reports/due-payments");
        // An empty list is a successful answer, so the page counts as showing data and the list
        // gives its empty state. The not-loaded state is kept for failures, as in
        // aFailedFirstLoad.
        frame.fx.service.on("GET", "/reports/due-payments", Response::json(200, Json::array()));
        auto *page = frame.open<DuePaymentsReportScreen>();
        QVERIFY(frame.settled());
        QVERIFY(page->showsData());
        QVERIFY(page->listView()->showsEmptyState());
        QVERIFY(page->listView()->emptyState()->isVisible());
        QCOMPARE(page->listView()->emptyState()->params().title, QString("Wax xog ah lama helin muddadan."));
        QVERIFY(page->listView()->footer()->isVisible());
        QVERIFY(page->summary()->isVisible());
        QCOMPARE(page->summary()->params().value, QString("$0.00"));
        // Every scrolling part of the page has the kit's thin bars, none the platform's bar with arrows.
        for (QAbstractScrollArea *area : page->findChildren<QAbstractScrollArea *>())
            if (area->isVisible())
                QVERIFY2(!area->verticalScrollBar()->styleSheet().isEmpty(), qPrintable(area->objectName()));
    }

    // A failed first load: the not-loaded state with the error and a retry, which loads again.
    void aFailedFirstLoad() {
        ReportPageFrame frame("/reports/production-status");
        // Only the first read fails. The retry reaches the seeded service, which is how the page
        // can recover further down.
        frame.fx.service.once("GET", "/reports/production-status",
                              Response::json(500, Json{{"message", "Cilad server"}}));
        auto *page = frame.open<ProductionStatusReportScreen>();
        QVERIFY(frame.settled());
        QVERIFY(!page->showsData());
        QCOMPARE(page->notLoadedState()->params().title, QString("Xogta lama soo helin."));
        QVERIFY(page->notLoadedState()->params().message.contains("Cilad server"));
        // Checked before it is called on the next line, since a state without an action would have
        // nothing to run.
        QVERIFY(page->notLoadedState()->params().onAction);
        page->notLoadedState()->params().onAction();
        QVERIFY(frame.settled());
        QVERIFY(page->showsData());
        QCOMPARE(frame.reads().size(), 2);
    }

    // The members' cards: positions and fallbacks of best customers, the stock expenses' amounts.
    void bestCustomerCards() {
        ReportPageFrame frame("/reports/best-customers");
        // Three rows from complete to broken: numbers as number and as text, then no customer at
        // all, then a name that is a number and no order count.
        frame.fx.service.on("GET", "/reports/best-customers",
                            Response::json(200, Json::array({Json{{"customer", {{"name", "Cali"}}},
                                                                  {"total_orders", 3},
                                                                  {"total_spent", "1500"}},
                                                             Json{{"total_orders", "2"}},
                                                             Json{{"customer", {{"name", 7}}}}})));
        auto *page = frame.open<BestCustomersReportScreen>();
        QVERIFY(frame.settled());
        QCOMPARE(page->model()->rowCount(), 3);
        QCOMPARE(page->model()->cardAt(0).title, QString("Cali"));
        QCOMPARE(page->model()->cardAt(0).lines.first().text, QString("3 dalab"));
        QCOMPARE(page->model()->cardAt(1).title, QString("Macmiil"));
        QCOMPARE(page->model()->cardAt(2).title, QString("Macmiil")); // a title must be a text
        QCOMPARE(page->model()->cardAt(2).lines.first().text, QString("0 dalab"));
        // Positions count from 1 in the order of the answer, and rows with a fallback title are
        // numbered like the others.
        QStringList positions;
        for (int row = 0; row < 3; ++row)
            positions << page->model()->badgesAt(row).first().text;
        QCOMPARE(positions, QStringList({"#1", "#2", "#3"}));
        // The text "1500" is read as an amount and shown with two decimals and no thousands
        // separator, unlike the stock expenses in the next test. The position is the first badge
        // and the money the last.
        QCOMPARE(page->model()->badgesAt(0).last().text, QString("$1500.00"));
    }

    void stockExpenseAmounts() {
        ReportPageFrame frame("/reports/stock-expenses");
        frame.fx.service.on(
            "GET", "/reports/stock-expenses",
            Response::json(200, Json::array({Json{{"name", "Maro"}, {"total_cost_per_item", 1234.5}},
                                             Json{{"total_cost_per_item", "1000"}}})));
        auto *page = frame.open<StockExpensesReportScreen>();
        QVERIFY(frame.settled());
        // Stock amounts are written with a thousands comma and without trailing zeros: 1234.5
        // gives $1,234.5 and the text "1000" gives $1,000. Their sum in the summary is $2,234.5.
        QCOMPARE(page->model()->badgesAt(0).first().text, QString("$1,234.5"));
        QCOMPARE(page->model()->badgesAt(1).first().text, QString("$1,000"));
        // A row without a name gets a general title, and one without a category its own fallback
        // line, instead of blank text.
        QCOMPARE(page->model()->cardAt(1).title, QString("Agab"));
        QCOMPARE(page->model()->cardAt(1).lines.first().text, QString("Qayb La'aan"));
        QCOMPARE(page->summary()->params().value, QString("$2,234.5"));
    }

    // Grouping: trimmed keys compared exactly, blank and missing as "Uncategorized", the search over
    // the key and its translation, the order by total with ties in first-seen order.
    void grouping() {
        QList<StockExpenseRow> rows;
        // The first three rows share a key once trimmed: 1 + 2 + 3 is 6.00. "dhar" stays apart
        // with 7.00. The blank and the missing category join as 4 + 2, also 6.00, and "Dun" has
        // 6.00 by itself.
        const Json answer = Json::array({Json{{"category_name", " Dhar"}, {"total_cost_per_item", 1}},
                                         Json{{"category_name", "Dhar "}, {"total_cost_per_item", "2"}},
                                         Json{{"category_name", "Dhar"}, {"total_cost_per_item", 3}},
                                         Json{{"category_name", "dhar"}, {"total_cost_per_item", 7}},
                                         Json{{"category_name", "  "}, {"total_cost_per_item", 4}},
                                         Json{{"total_cost_per_item", 2}},
                                         Json{{"category_name", "Dun"}, {"total_cost_per_item", 6}}});
        rows = reportRows<StockExpenseRow>(answer);
        // Stands in for the interface language. Only two keys have a translation that differs from
        // the key, so a match on the translated text can be told from a match on the key.
        const auto translate = [](const QString &key) {
            return key == "Uncategorized" ? QString("Qayb la'aan") : key == "Dun" ? QString("Thread") : key;
        };
        QList<StockPurchaseGroup> groups = groupStockPurchases(rows, QString(), translate);
        QStringList keys;
        // Packs each group as key=cents/rows, so one comparison covers keys, totals, row counts
        // and order.
        for (const StockPurchaseGroup &group : groups)
            keys << QStringLiteral("%1=%2/%3").arg(group.key).arg(group.total.cents()).arg(group.rows.size());
        // The largest total comes first. The three groups at 600 cents keep the order in which
        // their first rows appeared: rows 1, 5 and 7 of the answer.
        QCOMPARE(keys, QStringList({"dhar=700/1", "Dhar=600/3", "Uncategorized=600/2", "Dun=600/1"}));
        // The search is trimmed and ignores case, so it finds both "Dhar" and "dhar", although
        // grouping keeps those two apart.
        groups = groupStockPurchases(rows, " DHAR ", translate);
        QCOMPARE(groups.size(), 2);
        // Matches only the translation, yet the group found still carries the untranslated key.
        groups = groupStockPurchases(rows, "la'aan", translate);
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups.first().key, QString("Uncategorized"));
        // Every key's translation is searched, not only that of "Uncategorized".
        groups = groupStockPurchases(rows, "thread", translate);
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups.first().key, QString("Dun"));
    }

    // Totals are summed in cents: 0.3 and 0.1 + 0.2 are one total, and the tie keeps first-seen order.
    void groupTotalsInCents() {
        // As binary fractions 0.1 + 0.2 comes out slightly above 0.3, which would move B ahead of
        // A. In cents it is 10 + 20 = 30, a true tie.
        const Json answer = Json::array({Json{{"category_name", "A"}, {"total_cost_per_item", 0.3}},
                                         Json{{"category_name", "B"}, {"total_cost_per_item", 0.1}},
                                         Json{{"category_name", "B"}, {"total_cost_per_item", 0.2}},
                                         Json{{"category_name", "C"}, {"total_cost_per_item", 0.3}}});
        const QList<StockPurchaseGroup> groups = groupStockPurchases(
            reportRows<StockExpenseRow>(answer), QString(), [](const QString &key) { return key; });
        QStringList keys;
        for (const StockPurchaseGroup &group : groups)
            keys << QStringLiteral("%1=%2").arg(group.key).arg(group.total.cents());
        QCOMPARE(keys, QStringList({"A=30", "B=30", "C=30"}));
    }

    // The grouped page searches as typed and opens a group's drill-down with its rows.
    void groupedPageAndDrillDown() {
        ReportPageFrame frame("/reports/stock-expenses");
        auto *page = frame.open<StockPurchasesByCategoryScreen>();
        QVERIFY(frame.settled());
        const int all = page->model()->rowCount();
        // At least three groups are needed for the narrowing to a single one to mean anything.
        QVERIFY(all >= 3);
        // No Enter is pressed: this search filters the rows already held, whereas the usage
        // report's search goes to the server.
        QTest::keyClicks(page->searchField(), "dun");
        frame.fx.settle();
        QCOMPARE(page->model()->rowCount(), 1);
        QCOMPARE(frame.reads().size(), 1); // the search is the page's own
        frame.fx.grab("stock_groups_so");
        // Emits the view's signal for row 0 of the filtered list, which is the only group left, so
        // the drill-down must open on "Dun" and not on the first group of the full list.
        page->listView()->view()->openRequested(0);
        QTRY_VERIFY(frame.fx.window->findChild<CategoryStockDetailsScreen *>() != nullptr);
        auto *details = frame.fx.window->findChild<CategoryStockDetailsScreen *>();
        QCOMPARE(details->findChild<PageAppBar *>()->titleLabel()->text(), QString("Dun"));
        // The drill-down shows as many rows as the filtered model's group holds, so the group's
        // own rows were handed over.
        QCOMPARE(details->model()->rowCount(), page->model()->at(0).rows.size());
        frame.fx.settle();
        frame.fx.grab("stock_group_details_so");
    }

    // Drill-down: a "total_value" of 0 is $0.00; only a missing one falls back to the line's cost.
    void drillDownValues() {
        // No sign-in is needed, because this page gets its rows through the constructor.
        testing::AppFixture fx({700, 700});
        QVERIFY(fx.show());
        // The first row has a value of 0 beside a cost of 9, the second has no value at all. That
        // tells "zero" apart from "missing".
        const QList<StockExpenseRow> rows = {
            stockRow(
                Json{{"name", "Maro"}, {"quantity", "12.5"}, {"total_value", 0}, {"total_cost_per_item", 9}},
                0),
            stockRow(Json{{"quantity", 7}, {"total_cost_per_item", "4.5"}}, 1)};
        auto *page = new CategoryStockDetailsScreen("Uncategorized", rows);
        fx.navigator->push(page);
        fx.settle();
        // The page is given the stored key and translates it for its title; the test asks for the
        // same translation instead of fixing a text.
        QCOMPARE(page->findChild<PageAppBar *>()->titleLabel()->text(), appText(page, "Uncategorized"));
        // Two rows, a quantity of 12.5 + 7 = 19.5, and a value of 0 + 4.50. Had the zero been
        // taken as missing, the cost of 9 would have made it $13.50.
        QCOMPARE(page->summaryValues(), QList<QString>({"2", "19.5", "$4.50"}));
        QCOMPARE(page->model()->cardAt(0).lines.at(1).text, QString("$0.00"));
        QCOMPARE(page->model()->cardAt(0).lines.at(0).text, QString("12.5"));
        QCOMPARE(page->model()->cardAt(1).lines.at(1).text, QString("$4.50"));
        // A whole quantity still shows one decimal on the card: 7 becomes 7.0.
        QCOMPARE(page->model()->cardAt(1).lines.at(0).text, QString("7.0"));
        QCOMPARE(page->model()->cardAt(1).title, QString("Magac La'aan"));
    }

    void yardTotalsAndLowStock() {
        // The first four rows are lengths under different spellings and letter cases of yard and
        // metre. The kilograms, the "xabo" row and the row without a unit must not be counted, so
        // they carry large numbers that would show up in a total.
        const QList<InventoryUsageRow> rows = reportRows<InventoryUsageRow>(Json::array({
            Json{{"unit", "Yard"}, {"current_stock", "12.5"}, {"total_quantity_used", 1}},
            Json{{"unit", "yards"}, {"current_stock", 7}, {"total_quantity_used", "2.5"}},
            Json{{"unit", "Mitir"}, {"current_stock", 0}, {"total_quantity_used", 3}},
            Json{{"unit", "MTR"}, {"total_quantity_used", 4}},
            Json{{"unit", "kg"}, {"current_stock", 100}, {"total_quantity_used", 50}},
            Json{{"unit", "xabo"}, {"current_stock", 100}},
            Json{{"current_stock", 100}, {"total_quantity_used", 9}},
        }));
        const YardTotals totals = yardTotals(rows);
        // Stock left is 12.5 + 7 + 0, and the "MTR" row without a stock adds nothing: 19.5. The
        // figures are added as they stand, with no conversion between yards and metres.
        QCOMPARE(totals.left, 19.5);
        // Used is 1 + 2.5 + 3 + 4 = 10.5, with the amount given as text counted too.
        QCOMPARE(totals.used, 10.5);
        // The limit is 10 and is not itself low: 9.99 is marked and 10 is not. A null stock or one
        // that is not a number is also marked as low.
        const auto low = [](const Json &stock) {
            return isLowStock(InventoryUsageRow::fromJson(Json{{"current_stock", stock}}));
        };
        QVERIFY(low(9.99));
        QVERIFY(!low(10));
        QVERIFY(low(Json()));
        QVERIFY(low("abc"));
    }

    // The usage report: its search goes out on Enter and on clearing only, and with every later
    // load; a picked range stays with a search.
    void usageSearch() {
        ReportPageFrame frame("/reports/inventory-usage");
        auto *page = frame.open<InventoryUsageReportScreen>();
        QVERIFY(frame.settled());
        QCOMPARE(frame.reads().size(), 1);
        QVERIFY(!frame.reads().last().query.hasQueryItem("search_query"));
        QVERIFY(page->model()->rowCount() > 0);
        QVERIFY(page->yardsLeftText().contains('.'));
        QVERIFY(page->model()->cardAt(0).lines.at(1).text.endsWith(" yard"));
        frame.fx.grab("inventory_usage_so");
        // Typing alone must send nothing; the short wait gives a wrongly sent request time to
        // appear.
        QTest::keyClicks(page->searchField(), "Maro");
        QTest::qWait(50);
        QCOMPARE(frame.reads().size(), 1);
        QTest::keyClick(page->searchField(), Qt::Key_Return);
        QVERIFY(frame.settled());
        // The sent search becomes part of the page's state, so the load caused by the new range
        // below carries it as well.
        QCOMPARE(frame.reads().last().query.queryItemValue("search_query"), QString("Maro"));
        page->setDateRange(DateRange{QDate(2025, 1, 1), QDate(2030, 1, 1)});
        QVERIFY(frame.settled());
        QCOMPARE(frame.reads().last().query.queryItemValue("search_query"), QString("Maro"));
        QCOMPARE(frame.reads().last().query.queryItemValue("start_date"), QString("2025-01-01"));
        // Clearing with the button loads at once, without Enter. It drops the search and leaves
        // the date range as it was.
        page->searchClearButton()->click();
        QVERIFY(frame.settled());
        QVERIFY(!frame.reads().last().query.hasQueryItem("search_query"));
        QCOMPARE(frame.reads().last().query.queryItemValue("start_date"), QString("2025-01-01"));
        // Opening, Enter, the new range and the clearing make four loads in all.
        QCOMPARE(frame.reads().size(), 4);
    }

    // A failed search keeps the earlier rows on screen under the error.
    void aFailedSearchKeepsTheRows() {
        ReportPageFrame frame("/reports/inventory-usage");
        auto *page = frame.open<InventoryUsageReportScreen>();
        QVERIFY(frame.settled());
        const int rows = page->model()->rowCount();
        // Set only after the first load has succeeded, so the failure hits the search and there
        // are rows to keep.
        frame.fx.service.once("GET", "/reports/inventory-usage",
                              Response::json(500, Json{{"message", "Cilad"}}));
        QTest::keyClicks(page->searchField(), "x");
        QTest::keyClick(page->searchField(), Qt::Key_Return);
        QVERIFY(frame.settled());
        // A page that already has rows stays on them and shows the error as a notice. The
        // not-loaded state seen in aFailedFirstLoad is for a page with nothing to show.
        QVERIFY(page->showsData());
        QCOMPARE(page->model()->rowCount(), rows);
        QVERIFY(page->errorNotice()->isVisible());
    }

    // The program's own catalogue: the drawer's entry and the placeholder's links reach the pages.
    void theCatalogueMakesThePages() {
        testing::AppFixture fx;
        // The page is made from its route value and handed back without being pushed anywhere, so
        // the test deletes it itself.
        QWidget *usage = PageCatalogue::make(pages::InventoryUsageReport{});
        QVERIFY(qobject_cast<InventoryUsageReportScreen *>(usage));
        delete usage;
        QWidget *best = PageCatalogue::make(pages::BestCustomersReport{});
        // dynamic_cast goes by C++ type information and so needs no Q_OBJECT in the target class,
        // which qobject_cast does.
        QVERIFY(dynamic_cast<BestCustomersReportScreen *>(best));
        delete best;
        // Asks only whether the route is registered; making this page would need a category and
        // its rows.
        QVERIFY(PageCatalogue::has<pages::CategoryStockDetails>());
    }
};

QUORVANE_TEST(TestListReports)
#include "test_list_reports.moc"
