// The money statements over the seeded demo: the filter section (date label, clear button, the owner's
// drop-down), the one-load-at-a-time rule on every page (changes during a load give exactly one more
// request with the newest filters; a closed page sends nothing more), the daily statement's sections,
// the profit page's tiles and picker, the account statement's account choice and the withdrawals;
// the frame's loading, error and empty states.
#include "app_fixture.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/finance/finance_provider.h"
#include "data/reports/finance_report_provider.h"
#include "data/reports/report_provider.h"
#include "pages/reports/daily_statement_screen.h"
#include "pages/reports/finance_statement_screens.h"
#include "pages/reports/financial_summary_screen.h"
#include "seeded_ledger.h"
#include "test_main.h"
#include "ui/inputs/date_pickers.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/collapsible_tile.h"
#include "ui/forms/form_section.h"
#include "ui/frames/page_app_bar.h"
#include "ui/lists/record_list_view.h"
#include "ui/reports/report_components.h"
#include "ui/reports/report_filters.h"
#include "ui/reports/report_page.h"

#include <QComboBox>
#include <QLabel>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

// A page's opening reads go through the loopback service; a sanitized build on a busy machine can
// take longer than the default five seconds. A wait still ends as soon as its condition holds.
constexpr int loadWait = 30000;

// Each test builds its own frame, so the request counts it compares begin with a fresh service and
// a fresh sign-in. The page is kept in a QPointer because the navigator can destroy it on a pop:
// the pointer then turns null by itself, which the closed-page check waits for.
struct StatementFrame {
    testing::AppFixture fx;
    QPointer<QWidget> page;

    // Signing in comes before any page is built, since the pages read the signed-in user's role
    // and branch. A failure here ends the process with qFatal: a QVERIFY would only return from
    // the constructor, and the test would go on with a frame that has no user.
    explicit StatementFrame(const QString &phone = SeededService::ownerPhone(), QSize window = {900, 900})
        : fx{window} {
        if (!fx.show() || !fx.signIn(phone))
            qFatal("cannot sign in");
        fx.navigator->push(new QWidget); // the first route, which is never popped
        fx.settle();
    }
    // Builds the page, pushes it and lets pending events run. It does not wait for the page's load
    // to end, so callers wait on the request count and on isLoading() themselves. An answer meant
    // for the page's first request must be set on the service before this call.
    template <typename Page>
    Page *open() {
        auto *made = new Page;
        page = made;
        fx.navigator->push(made);
        fx.settle();
        return made;
    }
    // The requests the service has received for one path, in the order they came. The filters
    // travel in the query and not in the path, so requests with different dates or branches are
    // counted together.
    QList<fake::Request> reads(const QString &path) const { return fx.service.requestsTo(path); }
    // Reads one filter from the newest request to the path. Call it only after a request has been
    // waited for, because last() needs a list that is not empty. A key that is absent gives an
    // empty string, so a test that a filter was left out has to use hasQueryItem() instead.
    QString query(const QString &path, const char *key) const {
        return reads(path).last().query.queryItemValue(QString::fromLatin1(key));
    }
};

// Every text of the labels under `root` that are shown.
QStringList shownTexts(const QWidget *root) {
    // Visibility is asked relative to the window: a label inside a closed section is left out, as
    // one of its ancestors is hidden, while the state of the window itself does not matter.
    QStringList texts;
    for (const QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisibleTo(root->window()) && !label->text().isEmpty())
            texts.append(label->text());
    return texts;
}

// Collects the section names in the order of the widget tree, so comparing the result with a list
// checks the order of the sections as well as their presence. The prefix keeps other form sections
// on the page out of the list.
QStringList sectionNames(const QWidget *page) {
    QStringList names;
    for (const FormSection *section : page->findChildren<FormSection *>())
        if (section->objectName().startsWith("daily-"))
            names.append(section->objectName());
    return names;
}

// Builds a daily answer that has a summary and whatever the test adds. Keys in extra are written
// over the base, and an explicit null is kept: {"detailed_outflow", nullptr} gives an answer with
// that key present and null, which is a different case from the key being absent.
Json dailyAnswer(Json extra = Json::object()) {
    Json answer{{"summary", {{"total_income", "120"}, {"total_orders", 3}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        answer[it.key()] = it.value();
    return answer;
}

// The form in which dates are expected in the query, year first: 3 January 2024 is 2024-01-03.
QString dayText(QDate day) { return day.toString(Qt::ISODate); }

// One statement page for the table of the load rule.
struct LoadCase {
    // The path whose requests are counted. For the account statement it includes the account's
    // number, so it has to match the account chosen while the page is prepared.
    QString path;
    // The three functions hide the page's type behind QWidget, which lets a single test body run
    // over page classes that are otherwise used through their own types.
    std::function<QWidget *(StatementFrame &)> open;
    std::function<bool(QWidget *)> loading;
    std::function<void(QWidget *, int)> change; // the i-th change of filters
    // Tells the test which filter to look for in the last request: the branch when true, the two
    // dates when false.
    bool branchChange;
};

// Makes the table entry for one page type. The optional prepare step runs after the page is open
// and is there for a page that sends no report request by itself, such as the account statement,
// which first needs an account.
template <typename Page>
LoadCase loadCase(QString path, bool branch, std::function<void(StatementFrame &, Page *)> prepare = {}) {
    LoadCase c;
    c.path = std::move(path);
    // prepare is captured by value because the entry is copied into the test table and called long
    // after this function has returned.
    c.open = [prepare](StatementFrame &frame) -> QWidget * {
        Page *page = frame.open<Page>();
        if (prepare)
            prepare(frame, page);
        return page;
    };
    // The cast back to Page holds because the widget passed in is the one that open returned for
    // the same entry.
    c.loading = [](QWidget *page) { return static_cast<Page *>(page)->load().isLoading(); };
    c.branchChange = branch;
    c.change = [branch](QWidget *widget, int i) {
        auto *page = static_cast<Page *>(widget);
        // Decided at compile time for each page type. For a type without setBranch this block is
        // dropped and the entry still compiles; its changes then go to the dates.
        if constexpr (requires { page->setBranch(std::nullopt); }) {
            if (branch) {
                // Changes 1 and 2 choose branch 11 and change 3 chooses 12, so a request with
                // branch_id 12 can only come from the newest choice. The return leaves the dates
                // alone in the branch entries.
                page->setBranch(i == 3 ? std::optional<qint64>(12) : std::optional<qint64>(11));
                return;
            }
        }
        // The day carries the number of the change: change 3 gives 2024-01-03 to 2024-02-03. The
        // dates in a request therefore tell which change it was built from.
        page->setRange(QDate(2024, 1, i), QDate(2024, 2, i));
    };
    return c;
}

} // namespace

// Qt Test stores the cells of a data table through the meta-type system, so types used as columns
// are declared to it. The macro specialises a Qt template and has to stand at global scope, after
// the unnamed namespace is closed.
Q_DECLARE_METATYPE(LoadCase)
Q_DECLARE_METATYPE(std::optional<QDate>)
Q_DECLARE_METATYPE(Json)

class TestStatementPages : public QObject {
    Q_OBJECT

private slots:
    // ---- the filter section

    void filterLabels_data() {
        // The rows fix two separate rules. The label becomes a range only when both dates are set;
        // one date alone still shows the text for no range. The clear button needs both permission
        // to clear and at least one date.
        QTest::addColumn<std::optional<QDate>>("start");
        QTest::addColumn<std::optional<QDate>>("end");
        QTest::addColumn<bool>("canClear");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("clearShown");
        const std::optional<QDate> none;
        const std::optional<QDate> a = QDate(2026, 3, 1);
        const std::optional<QDate> b = QDate(2026, 3, 9);
        QTest::newRow("no dates, clear offered") << none << none << true << "Waqti Walba" << false;
        // A single date is enough for the clear button, even though the label does not show that
        // date.
        QTest::newRow("start only, clear offered") << a << none << true << "Waqti Walba" << true;
        QTest::newRow("start only, no clear") << a << none << false << "Waqti Walba" << false;
        QTest::newRow("both") << a << b << true << "2026-03-01 — 2026-03-09" << true;
        QTest::newRow("both, no clear") << a << b << false << "2026-03-01 — 2026-03-09" << false;
    }
    void filterLabels() {
        QFETCH(std::optional<QDate>, start);
        QFETCH(std::optional<QDate>, end);
        QFETCH(bool, canClear);
        QFETCH(QString, label);
        QFETCH(bool, clearShown);
        // The section is tested alone, without a service or a user, and is never shown. Its
        // children are therefore checked with isVisibleTo(&filters): plain isVisible() would be
        // false for them whatever their own state.
        ReportFilters filters;
        ReportFilters::Params params;
        params.startDate = start;
        params.endDate = end;
        params.canClearDates = canClear;
        params.isOwner = true;
        Branch hodan;
        hodan.id = 11;
        hodan.name = "Hodan";
        Branch waaberi;
        waaberi.id = 12;
        waaberi.name = "Waaberi";
        params.branches = {hodan, waaberi};
        params.selectedBranchId = 99; // not among the branches: the first entry shows
        filters.setParams(params);
        QCOMPARE(filters.dateButton()->text(), label);
        QCOMPARE(filters.clearDatesButton()->isVisibleTo(&filters), clearShown);
        // Three entries for two branches: the first stands for all branches and the others are the
        // two given above.
        QCOMPARE(filters.branchField()->count(), 3);
        QCOMPARE(filters.branchField()->currentText(), QString("Dhammaan Laamaha"));
        QVERIFY(filters.branchField()->isVisibleTo(&filters));
        // The same widget gets new parameters, which checks that an update replaces the old state.
        // The selection now matches Waaberi, and the field keeps following it even though a user
        // who is not the owner does not see it.
        params.selectedBranchId = 12;
        params.isOwner = false;
        filters.setParams(params);
        QCOMPARE(filters.branchField()->currentText(), QString("Waaberi"));
        QVERIFY(!filters.branchField()->isVisibleTo(&filters));
    }

    // A user who is not the owner sees no drop-down and every request carries the user's branch.
    void aNonOwnerReadsTheBranchOfTheUserRecord() {
        StatementFrame frame(SeededService::branchManagerPhone());
        // The expected branch is taken from the signed-in user's record and not written as a
        // number, so the test follows the seeded data. The check after it is needed because
        // *branch below requires a value.
        const std::optional<qint64> branch = signedInUser(frame.fx.auth).branchId;
        QVERIFY(branch);
        auto *daily = frame.open<DailyStatementScreen>();
        QTRY_COMPARE_WITH_TIMEOUT(frame.reads("/reports/daily-statement").size(), 1, loadWait);
        QTRY_VERIFY_WITH_TIMEOUT(!daily->load().isLoading(), loadWait);
        QVERIFY(!daily->filters()->branchField()->isVisible());
        QCOMPARE(frame.query("/reports/daily-statement", "branch_id"), QString::number(*branch));
        // Opened on top of the daily page in the same session. Requests are counted by path, so
        // those of the first page do not disturb the count for this one.
        auto *withdrawals = frame.open<WithdrawalReportScreen>();
        QTRY_COMPARE_WITH_TIMEOUT(frame.reads("/reports/withdrawals").size(), 1, loadWait);
        QVERIFY(!withdrawals->filters()->branchField()->isVisible());
        QCOMPARE(frame.query("/reports/withdrawals", "branch_id"), QString::number(*branch));
    }

    // ---- the frame

    // The error panel stays beside the filters, its retry disabled while loading; the empty state never
    // shows while loading or beside an error.
    void frameStates_data() {
        // failFirst makes the first load end in an error, holdLast keeps the last load running
        // while the page is examined, and emptyShown is the expected result. The empty state is
        // due in just one of the four combinations: a finished load, no error and no rows.
        QTest::addColumn<bool>("failFirst");
        QTest::addColumn<bool>("holdLast");
        QTest::addColumn<bool>("emptyShown");
        QTest::newRow("loading, nothing held") << false << true << false;
        QTest::newRow("loading over an error") << true << true << false;
        QTest::newRow("an error after the load") << true << false << false;
        QTest::newRow("nothing found") << false << false << true;
    }
    void frameStates() {
        QFETCH(bool, failFirst);
        QFETCH(bool, holdLast);
        QFETCH(bool, emptyShown);
        StatementFrame frame;
        const QString path = "/reports/withdrawals";
        // The gate holds an answer back until release(). The loading state can then be examined
        // for as long as needed, without depending on a delay being long enough.
        auto gate = std::make_shared<fake::AnswerGate>();
        // Answers set with once() are used up in the order they were set. With failFirst the
        // page's first request gets the 500 and the next one gets the answer below; without it the
        // first request gets that answer directly. Both must be in place before the page opens.
        if (failFirst)
            frame.fx.service.once("GET", path, Response::json(500, Json{{"message", "Cilad"}}));
        Response last = Response::json(200, Json{{"data", Json::array()}, {"total_withdrawn", 0}});
        frame.fx.service.once("GET", path, holdLast ? last.heldBy(gate) : last);
        auto *page = frame.open<WithdrawalReportScreen>();
        QTRY_VERIFY_WITH_TIMEOUT(frame.reads(path).size() == 1, loadWait);
        // The failed load has to end before fetch() is called. Asked for earlier, the fetch would
        // become the repeat of a running load, and such a repeat keeps the error in view, which is
        // a different state from the one tested here.
        if (failFirst) {
            QTRY_VERIFY_WITH_TIMEOUT(!page->load().isLoading(), loadWait);
            if (holdLast)
                page->fetch();
        }
        // One held answer proves that the request has reached the service and that the load is
        // waiting for it. Without this the checks below could run before the load had begun or
        // after it had ended.
        if (holdLast)
            QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
        else
            QTRY_VERIFY_WITH_TIMEOUT(!page->load().isLoading(), loadWait);
        frame.fx.settle();
        const bool loading = holdLast;
        const bool error = failFirst;
        QCOMPARE(page->progressBar()->isVisible(), loading);
        // The filters are expected in each of the four states, so the user can change the range
        // even while a load runs or after it has failed.
        QVERIFY(page->filters()->isVisible());
        // A load asked for after a failure starts afresh: its error shows again only if it fails too.
        QCOMPARE(page->errorPanel()->isVisible(), error && !loading);
        QCOMPARE(page->emptyState()->isVisible(), emptyShown);
        // Only the row with a failure and no held load gets here. Its retry takes the answer still
        // waiting in the queue, the empty list, because no request has used it yet.
        if (error && !loading) {
            QPushButton *retry = page->retryButton();
            QVERIFY(page->errorNotice()->messageLabel()->text().contains("Cilad"));
            QVERIFY(retry->isVisible());
            QCOMPARE(retry->text(), QString("Isku day mar kale"));
            QCOMPARE(retry->isEnabled(), !loading);
            // Counted before the click, so that the wait below sees exactly the one request added
            // by the retry.
            const int before = int(frame.reads(path).size());
            QTest::mouseClick(retry, Qt::LeftButton);
            // The retry's request reaches the service over the loopback, however busy the machine is.
            QTRY_COMPARE_WITH_TIMEOUT(int(frame.reads(path).size()), before + 1, loadWait);
        }
        // Lets a held answer go, so that the last load can end before the frame is torn down. In
        // the rows that hold nothing there is only the retry's load, or none, to wait for.
        gate->release();
        QTRY_VERIFY_WITH_TIMEOUT(!page->load().isLoading(), loadWait);
    }

    // On a real page: a held first load shows only the progress bar; a failed load followed by the
    // repeat asked for meanwhile keeps the error in view with its retry disabled until the repeat ends.
    void withdrawalsKeepTheErrorInViewWhileReloading() {
        StatementFrame frame;
        // Two gates stop the page at two points: during its first load, and during the repeat that
        // follows the failure. The second state would otherwise last only as long as the repeat's
        // answer takes.
        auto first = std::make_shared<fake::AnswerGate>();
        auto second = std::make_shared<fake::AnswerGate>();
        const QString path = "/reports/withdrawals";
        frame.fx.service.once("GET", path, Response::json(500, Json{{"message", "Cilad"}}).heldBy(first));
        frame.fx.service.once(
            "GET", path,
            Response::json(200, Json{{"data", Json::array({{{"amount", "15"}}})}, {"total_withdrawn", "15"}})
                .heldBy(second));
        auto *page = frame.open<WithdrawalReportScreen>();
        QTRY_COMPARE_WITH_TIMEOUT(frame.reads(path).size(), 1, loadWait);
        frame.fx.settle();
        // Nothing has been answered yet, so there is neither an error nor a known lack of rows to
        // show. Only the progress bar and the filters are expected.
        QVERIFY(page->load().isLoading());
        QVERIFY(page->progressBar()->isVisible());
        QVERIFY(page->filters()->isVisible());
        QVERIFY(!page->errorPanel()->isVisible());
        QVERIFY(!page->emptyState()->isVisible());

        // Changed while the first load is still held, so no request goes out at this moment. The
        // new range waits and is sent once the first answer is in, which is why the count reaches
        // 2 only after first is released.
        page->setRange(QDate(2024, 1, 1), QDate(2024, 1, 31));
        first->release();
        QTRY_COMPARE_WITH_TIMEOUT(frame.reads(path).size(), 2, loadWait);
        frame.fx.settle();
        QVERIFY(page->load().isLoading());
        // The first answer has failed and the repeat is already running, so the page is loading
        // and has an error at the same time. This differs from a fetch() after a load has ended,
        // where the old error is cleared at the start.
        QVERIFY(page->load().error());
        QVERIFY(page->progressBar()->isVisible());
        QVERIFY(page->filters()->isVisible());
        QVERIFY(page->errorPanel()->isVisible());
        QVERIFY(page->retryButton()->isVisible());
        // The panel stays for the user to read, but a retry now would ask for a load that is
        // already under way.
        QVERIFY(!page->retryButton()->isEnabled());
        QVERIFY(!page->emptyState()->isVisible());

        second->release();
        QTRY_VERIFY_WITH_TIMEOUT(!page->load().isLoading(), loadWait);
        frame.fx.settle();
        // The successful request is the repeat, and it carries the range chosen during the first
        // load and not the one the page opened with.
        QCOMPARE(frame.query(path, "start_date"), QString("2024-01-01"));
        QVERIFY(!page->load().error());
        QVERIFY(!page->progressBar()->isVisible());
        QVERIFY(!page->errorPanel()->isVisible());
        QCOMPARE(page->model()->rowCount(), 1);

        // A failure after the load ends offers its retry, which loads again.
        frame.fx.service.once("GET", path, Response::json(500, Json{{"message", "Cilad"}}));
        // No load is running here, so this starts a new one at once, and it takes the failure set
        // just above.
        page->fetch();
        // Both conditions are needed. The count alone becomes true while the load is still
        // running, and the loading flag alone could be false before the request has gone out.
        QTRY_VERIFY_WITH_TIMEOUT(frame.reads(path).size() == 3 && !page->load().isLoading(), loadWait);
        frame.fx.settle();
        QVERIFY(page->errorPanel()->isVisible());
        QVERIFY(page->retryButton()->isEnabled());
        QTest::mouseClick(page->retryButton(), Qt::LeftButton);
        // The fourth request shows that the enabled button really starts a load, which its look
        // alone would not prove.
        QTRY_VERIFY_WITH_TIMEOUT(frame.reads(path).size() == 4 && !page->load().isLoading(), loadWait);
    }

    // ---- one load at a time, on every page

    void changesDuringALoadGiveOneMoreRequest_data() {
        // The daily and withdrawals pages are listed twice, once with date changes and once with
        // branch changes, because either kind of change has to wait for a running load. The profit
        // and account pages are listed with dates only.
        QTest::addColumn<LoadCase>("c");
        QTest::newRow("daily, dates") << loadCase<DailyStatementScreen>("/reports/daily-statement", false);
        QTest::newRow("daily, branch") << loadCase<DailyStatementScreen>("/reports/daily-statement", true);
        QTest::newRow("profit, dates") << loadCase<FinancialSummaryScreen>("/reports/profit-analysis", false);
        QTest::newRow("withdrawals, dates")
            << loadCase<WithdrawalReportScreen>("/reports/withdrawals", false);
        QTest::newRow("withdrawals, branch")
            << loadCase<WithdrawalReportScreen>("/reports/withdrawals", true);
        // This page sends no statement until an account is chosen, so the prepare step chooses
        // account 1, the one named in the path. It first waits for the opening reads, so that the
        // load under test is the only one the page has running.
        QTest::newRow("account, dates") << loadCase<AccountStatementScreen>(
            "/reports/account-statement/1", false, [](StatementFrame &frame, AccountStatementScreen *page) {
                // The opening reads end before the account is chosen.
                QTRY_VERIFY_WITH_TIMEOUT(frame.reads("/finance/accounts").size() == 1 &&
                                             !frame.fx.registry->read<BranchProvider>()->isLoading() &&
                                             !frame.fx.registry->read<FinanceProvider>()->isLoading(),
                                         loadWait);
                frame.fx.settle();
                page->setAccount(1);
            });
    }
    void changesDuringALoadGiveOneMoreRequest() {
        QFETCH(LoadCase, c);
        // Each row runs twice: with the page kept open and with the page closed during its load. A
        // new frame for each run starts the request count at zero again.
        for (const bool close : {false, true}) {
            StatementFrame frame;
            // The delay of 400 ms keeps the first load running while the three changes are made.
            // Only the first request gets this answer; the repeat is answered in the service's
            // usual way.
            frame.fx.service.once("GET", c.path, Response::json(200, Json::object()).withDelay(400));
            QWidget *page = c.open(frame);
            QTRY_COMPARE_WITH_TIMEOUT(frame.reads(c.path).size(), 1, loadWait);
            // Guards the test's own premise: if the first load had already ended, the changes
            // below would each be free to start a load and the counts would prove nothing.
            QVERIFY(c.loading(page));
            c.change(page, 1);
            c.change(page, 2);
            c.change(page, 3);
            // Three changes have been made and still only the first request has arrived, so none
            // of them was sent at once.
            QCOMPARE(frame.reads(c.path).size(), 1);
            if (close) {
                QVERIFY(frame.fx.navigator->pop());
                // The QPointer turns null when the popped page is destroyed. From here on the
                // plain page pointer must not be used, and this branch leaves the loop without
                // touching it.
                QTRY_VERIFY_WITH_TIMEOUT(!frame.page, loadWait);
                // Waits longer than the 400 ms of the delayed answer, so that it arrives after the
                // page is gone. A repeat started by that answer would show in the count below.
                QTest::qWait(600);
                frame.fx.settle();
                QCOMPARE(frame.reads(c.path).size(), 1);
                continue;
            }
            QTRY_COMPARE_WITH_TIMEOUT(frame.reads(c.path).size(), 2, loadWait);
            QTRY_VERIFY_WITH_TIMEOUT(!c.loading(page), loadWait);
            // Settled and counted once more after the load has ended, because a separate request
            // for each change would only push the count past 2 after the first repeat.
            frame.fx.settle();
            QCOMPARE(frame.reads(c.path).size(), 2);
            // Only change 3 used these values, so they show that the repeat was built from the
            // filters as they stood when it was sent. The two earlier changes never reach the
            // service.
            if (c.branchChange) {
                QCOMPARE(frame.query(c.path, "branch_id"), QString("12"));
            } else {
                QCOMPARE(frame.query(c.path, "start_date"), QString("2024-01-03"));
                QCOMPARE(frame.query(c.path, "end_date"), QString("2024-02-03"));
            }
        }
    }

    // ---- the daily statement

    void dailyStatementOpensOnToday() {
        StatementFrame frame;
        auto *page = frame.open<DailyStatementScreen>();
        QTRY_COMPARE_WITH_TIMEOUT(frame.reads("/reports/daily-statement").size(), 1, loadWait);
        QTRY_VERIFY_WITH_TIMEOUT(!page->load().isLoading(), loadWait);
        const QString today = dayText(QDate::currentDate());
        QCOMPARE(frame.query("/reports/daily-statement", "start_date"), today);
        QCOMPARE(frame.query("/reports/daily-statement", "end_date"), today);
        // The owner has chosen no branch, so the key must be missing altogether. An empty
        // branch_id would be a different request, and query() could not tell the two apart.
        QVERIFY(!frame.reads("/reports/daily-statement").last().query.hasQueryItem("branch_id"));
        // The balances on this page come from the accounts and not from the report, so opening it
        // has to read them too.
        QVERIFY(frame.reads("/finance/accounts").size() >= 1);
        frame.fx.settle();
        QCOMPARE(sectionNames(page).first(), QString("daily-summary"));
        frame.fx.grab("daily_statement_so");
        // The language is switched while the page is open, so the second picture shows the texts
        // of a built page being replaced and not those of a page opened in English.
        frame.fx.theme->setLanguage("en");
        frame.fx.settle();
        frame.fx.grab("daily_statement_en");
    }

    void dailyStatementSections_data() {
        QTest::addColumn<Json>("answer");
        QTest::addColumn<QStringList>("sections");
        // The summary decides whether there is anything to show: without it no section appears,
        // even though the answer does contain detailed_income.
        QTest::newRow("no summary") << Json{{"detailed_income", Json::object()}} << QStringList();
        // These four sections need nothing beyond the summary. The income and outflow sections are
        // added only when the answer has details for them.
        QTest::newRow("summary only")
            << dailyAnswer()
            << QStringList{"daily-summary", "daily-balances", "daily-orders", "daily-cashflow"};
        // With no detailed_outflow in the answer, detailed_expense is enough to bring up the
        // outflow section. This row also supplies a payment method, Hormuud, which the test looks
        // for inside the collapsible tile.
        QTest::newRow("detailed_expense stands in")
            << dailyAnswer({{"detailed_expense",
                             {{"operational_expenses",
                               Json::array({{{"payment_method", "Hormuud"}, {"total", "5"}}})}}}})
            << QStringList{"daily-summary", "daily-balances", "daily-orders", "daily-outflow",
                           "daily-cashflow"};
        // A null detailed_outflow counts as absent and does not block the fallback. An empty
        // detailed_expense object is enough for the section to appear.
        QTest::newRow("null outflow, detailed_expense read")
            << dailyAnswer({{"detailed_outflow", nullptr}, {"detailed_expense", Json::object()}})
            << QStringList{"daily-summary", "daily-balances", "daily-orders", "daily-outflow",
                           "daily-cashflow"};
        // Gives the full order: income and outflow stand between the orders and the cash flow.
        QTest::newRow("every section")
            << dailyAnswer({{"detailed_income", Json::object()}, {"detailed_outflow", Json::object()}})
            << QStringList{"daily-summary", "daily-balances", "daily-orders",
                           "daily-income",  "daily-outflow",  "daily-cashflow"};
    }
    void dailyStatementSections() {
        QFETCH(Json, answer);
        QFETCH(QStringList, sections);
        StatementFrame frame;
        // An answer set with on() stays in force for later requests to the path, unlike one set
        // with once(), which serves a single request.
        frame.fx.service.on("GET", "/reports/daily-statement", Response::json(200, answer));
        auto *page = frame.open<DailyStatementScreen>();
        QTRY_VERIFY_WITH_TIMEOUT(
            frame.reads("/reports/daily-statement").size() == 1 && !page->load().isLoading(), loadWait);
        // The accounts are read separately from the report and may arrive after it. The balances
        // section is only final when both reads have ended.
        QTRY_VERIFY_WITH_TIMEOUT(!frame.fx.registry->read<FinanceProvider>()->isLoading(), loadWait);
        frame.fx.settle();
        QCOMPARE(sectionNames(page), sections);
        QCOMPARE(page->emptyState()->isVisible(), sections.isEmpty());
        if (sections.isEmpty())
            QCOMPARE(page->emptyState()->params().title, QString("Xog lama helin."));
        QVERIFY(page->filters()->isVisible());
        // A tile appears only when there are payment methods to list, so the rows without one skip
        // this part. The tile starts closed, and its head opens it to show the method's name.
        if (auto *tile = page->findChild<CollapsibleTile *>()) {
            QVERIFY(!tile->body()->isVisible());
            tile->headButton()->click();
            QVERIFY(tile->body()->isVisible());
            QVERIFY(shownTexts(tile).contains("Hormuud"));
        }
    }

    void dailyOrderTypes() {
        StatementFrame frame;
        // The five entries cover the ways a type gets its label. SADAQO and Charity both become
        // Sadaqo, Customer becomes Macmiil, Dukaan has no translation and is kept as it came, and
        // the entry without a type becomes Lama Yaqaan.
        const Json breakdown = Json::array({{{"order_type", "SADAQO"}, {"count", 1}},
                                            {{"order_type", "Charity"}, {"count", 2}},
                                            {{"order_type", "Customer"}, {"count", 3}},
                                            {{"order_type", "Dukaan"}, {"count", 4}},
                                            {{"count", 5}}});
        frame.fx.service.on("GET", "/reports/daily-statement",
                            Response::json(200, dailyAnswer({{"orders_breakdown", breakdown}})));
        auto *page = frame.open<DailyStatementScreen>();
        QTRY_VERIFY_WITH_TIMEOUT(
            frame.reads("/reports/daily-statement").size() == 1 && !page->load().isLoading(), loadWait);
        frame.fx.settle();
        auto *orders = page->findChild<FormSection *>("daily-orders");
        QVERIFY(orders);
        QStringList labels;
        // The first label is the total, followed by one for each entry in the order of the answer.
        // Sadaqo is expected twice: entries that end up with the same label are not added
        // together.
        for (const ReportField *field : orders->findChildren<ReportField *>())
            labels.append(field->labelLabel()->text());
        QCOMPARE(labels,
                 (QStringList{"Wadarta Dalabyada", "Sadaqo", "Sadaqo", "Macmiil", "Dukaan", "Lama Yaqaan"}));
    }

    // One branch: only its accounts among the balances; every branch: the global account too.
    void dailyBalancesFollowTheBranch() {
        StatementFrame frame;
        auto *page = frame.open<DailyStatementScreen>();
        QTRY_VERIFY_WITH_TIMEOUT(
            frame.reads("/reports/daily-statement").size() == 1 && !page->load().isLoading(), loadWait);
        QTRY_VERIFY_WITH_TIMEOUT(!frame.fx.registry->read<FinanceProvider>()->isLoading(), loadWait);
        frame.fx.settle();
        // Reads the labels anew at each call, since the section can change after a new load. It
        // gives an empty list when there is no section, so the checks with contains() fail cleanly
        // in that case.
        auto balances = [page] {
            QStringList names;
            if (auto *section = page->findChild<FormSection *>("daily-balances"))
                for (const ReportField *field : section->findChildren<ReportField *>())
                    names.append(field->labelLabel()->text());
            return names;
        };
        QVERIFY(balances().contains("Khasnadda"));
        QVERIFY(balances().contains("Zaad"));
        // Choosing a branch both narrows the balances and reads the report again, which is why the
        // second request is waited for before the labels are compared.
        page->setBranch(11);
        QTRY_VERIFY_WITH_TIMEOUT(
            frame.reads("/reports/daily-statement").size() == 2 && !page->load().isLoading(), loadWait);
        frame.fx.settle();
        QVERIFY(!balances().contains("Khasnadda"));
        QVERIFY(!balances().contains("Zaad"));
        // Shows that the list was narrowed and not simply emptied; an empty section would also
        // pass the two checks before this one.
        QVERIFY(balances().contains("EVC Plus"));
    }

    // Balances are written by the one cents formatter, as the accounts page writes them: -0.495 is
    // $-0.50 (not $-0.49), -0.004 is $0.00 (not $-0.00).
    void dailyBalancesAreWrittenInCents() {
        StatementFrame frame;
        // A reference into the demo's own state, so the changes are what the service will send.
        // They have to be made before the page opens and reads the accounts.
        Json &accounts = frame.fx.demo->state().financeAccounts;
        QVERIFY(accounts.size() >= 3);
        // Neither 0.495 nor 1.005 has an exact binary form, and the stored values lie slightly
        // below the half cent. Rounding those directly would give 0.49 and 1.00. The expected
        // $-0.50 and $1.01 need rounding by the decimal value, with the half going away from zero.
        accounts[0]["current_balance"] = -0.495;
        // Given as text, since a balance may arrive as a number or as a string. It rounds to zero
        // cents, and the zero must lose its minus sign.
        accounts[1]["current_balance"] = "-0.004";
        accounts[2]["current_balance"] = 1.005;
        const QString names[] = {QString::fromStdString(accounts[0]["account_name"].get<std::string>()),
                                 QString::fromStdString(accounts[1]["account_name"].get<std::string>()),
                                 QString::fromStdString(accounts[2]["account_name"].get<std::string>())};
        auto *page = frame.open<DailyStatementScreen>();
        QTRY_VERIFY_WITH_TIMEOUT(
            frame.reads("/reports/daily-statement").size() == 1 && !page->load().isLoading(), loadWait);
        QTRY_VERIFY_WITH_TIMEOUT(!frame.fx.registry->read<FinanceProvider>()->isLoading(), loadWait);
        frame.fx.settle();
        // Keyed by account name so that the checks do not depend on the order of the accounts on
        // the page. A name that is missing gives an empty string, which matches none of the
        // expected amounts.
        QMap<QString, QString> shown;
        if (auto *section = page->findChild<FormSection *>("daily-balances"))
            for (const ReportField *field : section->findChildren<ReportField *>())
                shown.insert(field->labelLabel()->text(), field->valueLabel()->text());
        QCOMPARE(shown.value(names[0]), QString("$-0.50"));
        QCOMPARE(shown.value(names[1]), QString("$0.00"));
        QCOMPARE(shown.value(names[2]), QString("$1.01"));
    }

    // Fabric sold today counts as fabric income, and money paid for received stock as stock outflow.
    void dailyCountsFabricSalesAndStockPayments() {
        StatementFrame frame;
        // Amounts are in cents, and the sign gives the direction: 1250 comes in and is shown as
        // $12.50, -2000 goes out and is shown as $20.00. The outflow section writes the amount
        // without its minus. Both are booked before the page reads its report.
        fake::moveFinanceMoney(frame.fx.demo->state(), 1, 1250, "fabric_sale", "Iib dhar");
        fake::moveFinanceMoney(frame.fx.demo->state(), 1, -2000, "stock_purchase", "Alaab soo gelin");
        auto *page = frame.open<DailyStatementScreen>();
        QTRY_VERIFY_WITH_TIMEOUT(
            frame.reads("/reports/daily-statement").size() == 1 && !page->load().isLoading(), loadWait);
        frame.fx.settle();
        // Finds a value by section and label. It returns an empty string if either is missing, so
        // a missing line shows up as a failed comparison and not as a null pointer.
        auto valueOf = [page](const QString &section, const QString &label) {
            if (auto *shown = page->findChild<FormSection *>(section))
                for (const ReportField *field : shown->findChildren<ReportField *>())
                    if (field->labelLabel()->text() == label)
                        return field->valueLabel()->text();
            return QString();
        };
        QCOMPARE(valueOf("daily-income", "Iibka Dharka (Fabrics)"), QString("$12.50"));
        QCOMPARE(valueOf("daily-outflow", "Iibsiga Alaabta (Stock)"), QString("$20.00"));
    }

    // ---- profit and loss

    void profitOpensOnTheMonthToDate() {
        StatementFrame frame;
        auto *page = frame.open<FinancialSummaryScreen>();
        QTRY_VERIFY_WITH_TIMEOUT(
            frame.reads("/reports/profit-analysis").size() == 1 && !page->load().isLoading(), loadWait);
        const QDate today = QDate::currentDate();
        // The range starts on the first of the current month. On that day itself the start and the
        // end are the same date.
        QCOMPARE(frame.query("/reports/profit-analysis", "start_date"),
                 dayText(QDate(today.year(), today.month(), 1)));
        QCOMPARE(frame.query("/reports/profit-analysis", "end_date"), dayText(today));
        frame.fx.settle();
        QVERIFY(page->showsData());
        frame.fx.grab("profit_so");

        page->dateButton()->click();
        DateRangePickerCard *card = nullptr;
        // The condition assigns as it tests: the window is searched on each try until the card
        // appears, and card then holds it for the steps below.
        QTRY_VERIFY_WITH_TIMEOUT((card = frame.fx.window->findChild<DateRangePickerCard *>()) != nullptr,
                                 loadWait);
        MonthCalendar *calendar = card->calendar();
        // January 2023 holds the earliest day that can be chosen. The first of that month must be
        // enabled, and the day before it must not be.
        calendar->showMonth(QDate(2023, 1, 1));
        QVERIFY(calendar->dayButton(QDate(2023, 1, 1))->isEnabled());
        // The last day of 2022 may have no button in the grid for January, or may be there as a
        // day of the neighbouring month. Either is accepted, as long as it cannot be clicked.
        QToolButton *before = calendar->dayButton(QDate(2022, 12, 31));
        QVERIFY(!before || !before->isEnabled());
        card->cancelButton()->click();
        frame.fx.settle();
        // Opening the picker and cancelling it must leave the range alone, so no second request is
        // due.
        QCOMPARE(frame.reads("/reports/profit-analysis").size(), 1);
    }

    void profitTones_data() {
        QTest::addColumn<Json>("net");
        QTest::addColumn<bool>("critical");
        // The tone follows the amount in whole cents, not the raw sign. -0.01 is one cent of loss
        // and is critical; -0.004 rounds to zero and is not; -0.005 rounds away from zero to one
        // cent and is critical again. Numbers and text follow the same rule, and text that is no
        // number counts as no loss.
        QTest::newRow("below 0") << Json("-0.01") << true;
        QTest::newRow("negative number") << Json(-12) << true;
        QTest::newRow("zero") << Json("0") << false;
        QTest::newRow("positive") << Json(30.5) << false;
        QTest::newRow("no number") << Json("abc") << false;
        QTest::newRow("a loss below the cent") << Json(-0.004) << false;
        QTest::newRow("a loss below the cent, as text") << Json("-0.004") << false;
        QTest::newRow("half a cent of loss") << Json(-0.005) << true;
    }
    void profitTones() {
        QFETCH(Json, net);
        QFETCH(bool, critical);
        StatementFrame frame;
        frame.fx.service.on(
            "GET", "/reports/profit-analysis",
            Response::json(
                200, Json{{"summary",
                           {{"total_revenue", "10"}, {"net_profit", net}, {"operational_expenses", 0}}}}));
        auto *page = frame.open<FinancialSummaryScreen>();
        QTRY_VERIFY_WITH_TIMEOUT(
            frame.reads("/reports/profit-analysis").size() == 1 && !page->load().isLoading(), loadWait);
        frame.fx.settle();
        auto *netTile = page->findChild<BusinessSummary *>("profit-net");
        auto *operating = page->findChild<BusinessSummary *>("profit-operating");
        QVERIFY(netTile && operating);
        QCOMPARE(netTile->params().warning, critical);
        // The operating tile shows costs and keeps its warning tone in each row, even though the
        // amount here is 0. Only the net tile's tone depends on its figure.
        QVERIFY(operating->params().warning);
        QCOMPARE(page->findChild<QLabel *>("profit-revenue")->text(), QString("$10.00"));
    }

    // Without figures the page says why: nothing found or the failure, each with a retry that reads
    // again.
    void profitWithoutFigures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // The request succeeds but the summary is null. That counts as nothing found, with a title
        // of its own and no message, and not as a failure.
        QTest::newRow("nothing found") << 200 << QString("Xog lama helin.") << QString();
        QTest::newRow("failed") << 500 << QString("Xogta lama soo helin.") << QString("Cilad");
    }
    void profitWithoutFigures() {
        QFETCH(int, status);
        QFETCH(QString, title);
        QFETCH(QString, message);
        const QString path = "/reports/profit-analysis";
        StatementFrame frame;
        const Json answer = status == 200 ? Json{{"summary", nullptr}} : Json{{"message", "Cilad"}};
        // Set with on() because the action at the end reads the path again and should meet the
        // same answer.
        frame.fx.service.on("GET", path, Response::json(status, answer));
        auto *page = frame.open<FinancialSummaryScreen>();
        QTRY_VERIFY_WITH_TIMEOUT(frame.reads(path).size() == 1 && !page->load().isLoading(), loadWait);
        frame.fx.settle();
        QVERIFY(!page->showsData());
        BusinessEmptyState *state = nullptr;
        // The page can hold more than one empty state and show one of them at a time, so the
        // visible one is picked before its parameters are checked.
        for (BusinessEmptyState *shown : page->findChildren<BusinessEmptyState *>())
            if (shown->isVisible())
                state = shown;
        QVERIFY(state);
        QCOMPARE(state->params().title, title);
        // Nothing found must come without any message. For a failure it is enough that the
        // server's text appears somewhere in the message, so the page may add words around it.
        QVERIFY(message.isEmpty() ? state->params().message.isEmpty()
                                  : state->params().message.contains(message));
        QCOMPARE(state->params().actionLabel, QString("Isku day mar kale"));
        QVERIFY(state->params().onAction);
        // Calls the stored action directly, which checks that it is tied to a new read without
        // searching for its button.
        state->params().onAction();
        QTRY_VERIFY_WITH_TIMEOUT(frame.reads(path).size() == 2 && !page->load().isLoading(), loadWait);
    }

    // While another report load of the shared holder runs, the page shows the loading state.
    void profitKeepsToItsOwnLoad() {
        StatementFrame frame;
        auto *page = frame.open<FinancialSummaryScreen>();
        QTRY_VERIFY_WITH_TIMEOUT(
            frame.reads("/reports/profit-analysis").size() == 1 && !page->load().isLoading(), loadWait);
        frame.fx.settle();
        // Another page's load through the same holder, which fails: the profit page keeps its own
        // figures, with neither the other's progress nor its error.
        frame.fx.service.once("GET", "/reports/best-customers",
                              Response::json(500, Json{{"message", "Cilad"}}).withDelay(300));
        // Started but not yet run to its end: the 300 ms delay keeps it going while the profit
        // page is examined. The shared holder reports that it is loading, so a page that went by
        // that flag would show progress here.
        auto other = frame.fx.registry->read<ReportProvider>()->fetchBestCustomers(std::nullopt);
        QVERIFY(frame.fx.registry->read<ReportProvider>()->isLoading());
        frame.fx.settle();
        QVERIFY(page->showsData());
        QVERIFY(!page->progressBar()->isVisible());
        // Runs the started load to its end. The failure is then read from the holder's
        // errorMessage(), not from this value, and the profit page must go on showing its figures
        // in spite of that error.
        QVERIFY(testing::run(std::move(other)).value);
        QVERIFY(frame.fx.registry->read<ReportProvider>()->errorMessage());
        frame.fx.settle();
        QVERIFY(page->showsData());
    }

    // ---- the account statement and the withdrawals

    void accountStatementWaitsForAnAccount() {
        StatementFrame frame;
        auto *page = frame.open<AccountStatementScreen>();
        QTRY_VERIFY_WITH_TIMEOUT(frame.reads("/finance/accounts").size() == 1 &&
                                     !frame.fx.registry->read<BranchProvider>()->isLoading() &&
                                     !frame.fx.registry->read<FinanceProvider>()->isLoading(),
                                 loadWait);
        frame.fx.settle();
        QTRY_VERIFY_WITH_TIMEOUT(frame.reads("/branches").size() >= 1, loadWait);
        // Looks at the requests to all paths, because a statement's path ends in the account's
        // number. Comparing the beginning of the path catches a request for any account.
        const QList<fake::Request> sent = frame.fx.service.requests();
        QVERIFY(std::none_of(sent.begin(), sent.end(), [](const fake::Request &r) {
            return r.path.startsWith("/reports/account-statement");
        }));
        QCOMPARE(page->emptyState()->params().title, QString("Fadlan dooro account sare"));
        // The field's object name carries the chosen branch, null for none. It becomes
        // report-account-12 after the change of branch below, which shows that the field was set
        // up for that branch.
        QCOMPARE(page->accountField()->objectName(), QString("report-account-null"));
        QCOMPARE(page->accountField()->count(), 4);

        // Money moved on the accounts page shows in the statement of that account.
        frame.fx.service.on(
            "GET", "/reports/account-statement/2",
            Response::json(200,
                           Json{{"transactions",
                                 Json::array({{{"type", "income"}, {"amount", "20"}, {"category", "deposit"}},
                                              {{"type", "transfer_out"}, {"amount", "5"}}})},
                                {"summary", {{"total_in", "20"}, {"total_out", "5"}}},
                                {"current_balance", "325"}}));
        // Choosing an account starts the read by itself, so the answer has to be set on the
        // service before this line.
        page->setAccount(2);
        QTRY_VERIFY_WITH_TIMEOUT(
            frame.reads("/reports/account-statement/2").size() == 1 && !page->load().isLoading(), loadWait);
        frame.fx.settle();
        QCOMPARE(page->model()->rowCount(), 2);
        QVERIFY(page->model()->cardAt(0).lines.isEmpty()); // closed
        const QList<RecordCardBadge> inBadges = page->model()->badgesAt(0);
        const QList<RecordCardBadge> outBadges = page->model()->badgesAt(1);
        // The sign and the tone come from the transaction's type and not from its amount, which is
        // positive in both: income gives +$20.00 as a success, transfer_out gives -$5.00 as a
        // warning.
        QCOMPARE(inBadges.first().text, QString("+$20.00"));
        QCOMPARE(inBadges.first().tone, BusinessTone::success);
        QCOMPARE(outBadges.first().text, QString("-$5.00"));
        QCOMPARE(outBadges.first().tone, BusinessTone::warning);
        QCOMPARE(outBadges.last().text, QString("—"));
        QCOMPARE(page->model()->cardAt(1).title, appText(page, "General")); // the fallback, translated
        QCOMPARE(page->model()->cardAt(0).title, appText(page, "deposit"));
        // A row opens on its description and closes again.
        page->listView()->view()->openRequested(1);
        frame.fx.settle();
        // An open row has one line. This transaction has no description, so the line holds the
        // fallback text under its usual label.
        QCOMPARE(page->model()->cardAt(1).lines.size(), 1);
        QCOMPARE(page->model()->cardAt(1).lines.first().text, QString("Faahfaahin lama hayo."));
        QCOMPARE(page->model()->cardAt(1).lines.first().label, QString("Faahfaahinta"));
        // Calling the toggle again on the same row closes it and takes the line away, as rows
        // start out closed.
        page->toggleRow(1);
        QVERIFY(page->model()->cardAt(1).lines.isEmpty());
        frame.fx.grab("account_statement_so");

        // A change of branch clears the account and sends nothing; the global account stays offered.
        page->setBranch(12);
        frame.fx.settle();
        // The chosen account may not belong to the new branch, so the choice is dropped. With no
        // account there is nothing to read, and the count for account 2 stays at 1.
        QVERIFY(!page->account());
        QCOMPARE(frame.reads("/reports/account-statement/2").size(), 1);
        QCOMPARE(page->emptyState()->params().title, QString("Fadlan dooro account sare"));
        QCOMPARE(page->accountField()->objectName(), QString("report-account-12"));
        QStringList offered;
        for (int i = 0; i < page->accountField()->count(); ++i)
            offered.append(page->accountField()->itemText(i));
        QCOMPARE(offered, (QStringList{"Khasnadda", "Zaad"}));
    }

    // On a window of a laptop's height the summary's figures and the empty state get the room they
    // need: no label is squeezed under its height, none is cut off by the page, the summary lines up
    // with the records, and the empty state's icon stays clear of its text.
    void accountStatementLayout_data() {
        QTest::addColumn<Json>("transactions");
        QTest::addColumn<bool>("rows");
        QTest::newRow("figures and rows")
            << Json::array({{{"type", "income"}, {"amount", "20"}, {"category", "deposit"}},
                            {{"type", "transfer_out"}, {"amount", "5"}}})
            << true;
        QTest::newRow("figures, nothing in the range") << Json::array() << false;
    }
    void accountStatementLayout() {
        QFETCH(Json, transactions);
        QFETCH(bool, rows);
        // The low height of 640 is what puts the layout under pressure: the filters, the figures
        // and the records have to share it, and labels are the first to be squeezed.
        StatementFrame frame(SeededService::ownerPhone(), {1280, 640});
        auto *page = frame.open<AccountStatementScreen>();
        QTRY_VERIFY_WITH_TIMEOUT(frame.reads("/finance/accounts").size() == 1 &&
                                     !frame.fx.registry->read<FinanceProvider>()->isLoading(),
                                 loadWait);
        frame.fx.service.on("GET", "/reports/account-statement/2",
                            Response::json(200, Json{{"transactions", transactions},
                                                     {"summary", {{"total_in", "20"}, {"total_out", "5"}}},
                                                     {"current_balance", "325"}}));
        page->setAccount(2);
        QTRY_VERIFY_WITH_TIMEOUT(
            frame.reads("/reports/account-statement/2").size() == 1 && !page->load().isLoading(), loadWait);
        frame.fx.settle();
        frame.fx.grab(rows ? "account_statement_rows" : "account_statement_empty");

        const QRect shownArea = page->rect();
        // Gives a widget's rectangle in the page's coordinates. Widgets with different parents can
        // only be compared after this mapping, because each one's own geometry is relative to its
        // parent.
        const auto inPage = [page](const QWidget *widget) {
            return QRect(widget->mapTo(page, QPoint(0, 0)), widget->size());
        };
        const auto *summary = page->findChild<QWidget *>("account-summary");
        QVERIFY(summary && summary->isVisible());
        const QList<ReportField *> totals = summary->findChildren<ReportField *>();
        // Money in, money out and the balance, in that order. The figures below are matched by
        // position.
        QCOMPARE(totals.size(), 3);
        const QStringList figures{"$20.00", "$5.00", "$325.00"};
        for (int i = 0; i < totals.size(); ++i) {
            const QLabel *value = totals.at(i)->valueLabel();
            QCOMPARE(value->text(), figures.at(i));
            QVERIFY(value->isVisible());
            // Three different ways for a figure to be damaged: a label lower than its font is
            // squeezed, a visible region smaller than the label is clipped by a parent, and a
            // rectangle reaching outside the page is cut off at its edge.
            QVERIFY2(value->height() >= value->fontMetrics().height(), qPrintable(figures.at(i)));
            QVERIFY2(value->visibleRegion().boundingRect() == value->rect(), qPrintable(figures.at(i)));
            QVERIFY2(shownArea.contains(inPage(value)), qPrintable(figures.at(i)));
        }
        // The summary stands in the column of the records (the same side margins).
        const RecordListView *list = page->listView()->view();
        const QRect sectionRect = inPage(summary);
        const QRect listRect = inPage(list);
        QCOMPARE(page->emptyState()->isVisible(), !rows);
        if (rows) {
            QVERIFY(list->isVisible());
            // Leaves a margin of 16 pixels on each side. On a page 1280 wide the left edge must be
            // at 16 or more and the right edge at 1264 or less.
            QVERIFY2(sectionRect.left() >= 16 && sectionRect.right() <= page->width() - 16,
                     qPrintable(QString("%1..%2").arg(sectionRect.left()).arg(sectionRect.right())));
            QVERIFY(listRect.height() > 0);
            return;
        }
        BusinessEmptyState *empty = page->emptyState();
        QCOMPARE(empty->params().title, QString("Ma jirto xog muddadan."));
        // Below the figures, after the rows: the page (its list, filters and figures included) scrolls
        // to it.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        // The scroll has to take effect before positions are measured, as the rectangles below are
        // taken from where the widgets stand now.
        frame.fx.settle();
        // The empty state lives inside the list, so it scrolls together with the filters and the
        // figures instead of taking height away from them.
        QVERIFY(list->isAncestorOf(empty));
        const QWidget *icon = empty->findChild<QWidget *>("emptyStateIcon");
        QVERIFY(icon && icon->isVisible());
        const QRect iconRect = inPage(icon);
        const QRect titleRect = inPage(empty->titleLabel());
        // The icon and the title may touch but not overlap. On failure the message gives the edges
        // of both.
        QVERIFY2(!iconRect.intersects(titleRect), qPrintable(QString("icon %1..%2, text from %3")
                                                                 .arg(iconRect.top())
                                                                 .arg(iconRect.bottom())
                                                                 .arg(titleRect.top())));
        QVERIFY(empty->titleLabel()->height() >= empty->titleLabel()->fontMetrics().height());
        QVERIFY(empty->titleLabel()->visibleRegion().boundingRect() == empty->titleLabel()->rect());
    }

    // An account chosen early, before the page's opening reads have started or while they run, has
    // its statement read once: the end of those reads asks for no second statement.
    void anAccountChosenEarlyIsReadOnce_data() {
        QTest::addColumn<bool>("duringReads");
        QTest::newRow("before the opening reads") << false;
        QTest::newRow("while they run") << true;
    }
    void anAccountChosenEarlyIsReadOnce() {
        QFETCH(bool, duringReads);
        StatementFrame frame;
        auto gate = std::make_shared<fake::AnswerGate>();
        // The held answer contains the demo's own branches, so only its timing changes. While it
        // is held the page's opening reads cannot end.
        frame.fx.service.once("GET", "/branches",
                              Response::json(200, frame.fx.demo->state().branches).heldBy(gate));
        // Pushed by hand instead of through open(), which lets events run before it returns. The
        // opening reads could then start before the account is chosen, and the first row would no
        // longer test what it names.
        auto *page = new AccountStatementScreen;
        frame.page = page;
        frame.fx.navigator->push(page);
        // The field having entries shows that there are accounts to choose from, and the held
        // answer shows that the branches are still being read. Together they place the choice in
        // the middle of the opening reads.
        if (duringReads)
            QTRY_VERIFY_WITH_TIMEOUT(page->accountField()->count() > 0 && gate->heldCount() == 1, loadWait);
        page->setAccount(2);
        QTRY_VERIFY_WITH_TIMEOUT(
            frame.reads("/reports/account-statement/2").size() == 1 && !page->load().isLoading(), loadWait);
        // The statement has been read to its end while the branches are still held, so choosing an
        // account does not have to wait for the opening reads.
        QTRY_COMPARE_WITH_TIMEOUT(gate->heldCount(), 1, loadWait); // the opening reads wait for the branches
        gate->release();
        QTRY_VERIFY_WITH_TIMEOUT(!frame.fx.registry->read<BranchProvider>()->isLoading(), loadWait);
        frame.fx.settle();
        QVERIFY(!page->load().isLoading());
        // The end of the opening reads must find the statement already loaded and leave it. A
        // second read would bring the count to 2.
        QCOMPARE(frame.reads("/reports/account-statement/2").size(), 1);
        QCOMPARE(page->account(), std::optional<qint64>(2));
        QVERIFY(page->findChild<QWidget *>("account-summary")->isVisible());
    }

    // After a refresh in which the chosen account is gone, the choice is dropped and nothing is sent.
    void aVanishedAccountIsDropped() {
        StatementFrame frame;
        auto *page = frame.open<AccountStatementScreen>();
        // The opening reads end before the account is chosen.
        QTRY_VERIFY_WITH_TIMEOUT(frame.reads("/finance/accounts").size() == 1 &&
                                     !frame.fx.registry->read<BranchProvider>()->isLoading() &&
                                     !frame.fx.registry->read<FinanceProvider>()->isLoading(),
                                 loadWait);
        frame.fx.settle();
        page->setAccount(3);
        QTRY_VERIFY_WITH_TIMEOUT(
            frame.reads("/reports/account-statement/3").size() == 1 && !page->load().isLoading(), loadWait);
        // Replaces the seeded accounts with an empty list for the reads that follow, so the
        // account chosen above no longer exists at the next refresh.
        frame.fx.service.on("GET", "/finance/accounts", Response::json(200, Json::array()));
        // Runs the whole reload to its end. The accounts are read first, so the page finds out
        // that its account is gone before it would send a statement, and the count stays at 1.
        QVERIFY(testing::run(page->reload()).value);
        frame.fx.settle();
        QVERIFY(!page->account());
        QCOMPARE(frame.reads("/reports/account-statement/3").size(), 1);
        QVERIFY(page->noAccountsNotice()->isVisible());
    }

    // F5 and the app bar's refresh read the report again; on the account statement they read the
    // accounts first, and send no statement while no account is chosen.
    void refreshActions() {
        StatementFrame frame;
        auto *withdrawals = frame.open<WithdrawalReportScreen>();
        QTRY_VERIFY_WITH_TIMEOUT(
            frame.reads("/reports/withdrawals").size() == 1 && !withdrawals->load().isLoading(), loadWait);
        auto *button = withdrawals->appBar()->findChild<QToolButton *>("statement-refresh");
        QVERIFY(button);
        QCOMPARE(button->toolTip(), QString("Cusbooneysii"));
        button->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            frame.reads("/reports/withdrawals").size() == 2 && !withdrawals->load().isLoading(), loadWait);
        // The key goes to the page itself, so the focus is moved there first and away from the
        // refresh button that was just used.
        withdrawals->setFocus();
        QTest::keyClick(withdrawals, Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(
            frame.reads("/reports/withdrawals").size() == 3 && !withdrawals->load().isLoading(), loadWait);

        auto *statement = frame.open<AccountStatementScreen>();
        // Counted from the start of the session: the withdrawals page opened before has not read
        // the accounts, so the first read belongs to this page.
        QTRY_VERIFY_WITH_TIMEOUT(frame.reads("/finance/accounts").size() == 1 &&
                                     !frame.fx.registry->read<FinanceProvider>()->isLoading(),
                                 loadWait);
        frame.fx.settle();
        statement->setFocus();
        QTest::keyClick(statement, Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(frame.reads("/finance/accounts").size() == 2 &&
                                     !frame.fx.registry->read<FinanceProvider>()->isLoading(),
                                 loadWait);
        frame.fx.settle();
        // The accounts were read a second time, but with no account chosen the refresh stops
        // there.
        QVERIFY(frame.reads("/reports/account-statement/2").isEmpty());
        statement->setAccount(2);
        QTRY_VERIFY_WITH_TIMEOUT(frame.reads("/reports/account-statement/2").size() == 1 &&
                                     !statement->load().isLoading(),
                                 loadWait);
        statement->appBar()->findChild<QToolButton *>("statement-refresh")->click();
        // One refresh leads to both reads: the third of the accounts and the second of the
        // statement. Waiting for both counts together avoids stopping between the two.
        QTRY_VERIFY_WITH_TIMEOUT(frame.reads("/finance/accounts").size() == 3 &&
                                     frame.reads("/reports/account-statement/2").size() == 2 &&
                                     !statement->load().isLoading(),
                                 loadWait);
    }

    // A refresh of a statement replaces its rows in one go: while it loads, the rows held are out of
    // sight (no row and no empty state shows) without being taken from the model, and its end
    // puts the new rows in their place in one reset, the row opened before closed again.
    void aRefreshReplacesTheRowsInOneGo() {
        StatementFrame frame;
        auto *page = frame.open<AccountStatementScreen>();
        QTRY_VERIFY_WITH_TIMEOUT(frame.reads("/finance/accounts").size() == 1 &&
                                     !frame.fx.registry->read<FinanceProvider>()->isLoading(),
                                 loadWait);
        frame.fx.settle();
        const QString path = "/reports/account-statement/2";
        // Builds an answer with one income row for each category, in the order given. The rows
        // differ only in category, so their titles identify them after the refresh.
        const auto answer = [](const QStringList &categories) {
            Json rows = Json::array();
            for (const QString &category : categories)
                rows.push_back(
                    Json{{"type", "income"}, {"amount", "4"}, {"category", category.toStdString()}});
            return Response::json(200, Json{{"transactions", rows}, {"current_balance", "9"}});
        };
        frame.fx.service.once("GET", path, answer({"deposit", "expense"}));
        page->setAccount(2);
        QTRY_VERIFY_WITH_TIMEOUT(frame.reads(path).size() == 1 && !page->load().isLoading(), loadWait);
        frame.fx.settle();
        // Row 1 is left open on purpose. The new answer again has expense in that place, so a row
        // state kept by position or by title would show after the refresh.
        page->toggleRow(1);
        QCOMPARE(page->model()->cardAt(1).lines.size(), 1);
        RecordListView *view = page->listView()->view();
        QVERIFY(view->isVisible());

        auto gate = std::make_shared<fake::AnswerGate>();
        frame.fx.service.once("GET", path, answer({"salary", "expense", "deposit"}).heldBy(gate));
        // The spies are attached before the refresh starts, so that a change made to the model at
        // the very beginning of the load would be counted too.
        QSignalSpy reset(page->model(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(page->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(page->model(), &QAbstractItemModel::rowsRemoved);
        page->fetchData();
        QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
        frame.fx.settle();
        QVERIFY(page->isPageLoading());
        QVERIFY(page->progressBar()->isVisible());
        // The rows are withheld: the view (which carries the filters above them) shows none, while the
        // page's model keeps them for the answer to replace in one go.
        QVERIFY(!view->model() || view->model()->rowCount() == 0);
        // The model still has the two old rows while the view shows none. Emptying the model here
        // would cost a second reset, or removal signals, which the counts at the end rule out.
        QCOMPARE(page->model()->rowCount(), 2);
        QVERIFY(!page->emptyState()->isVisible());
        QVERIFY(!page->findChild<QWidget *>("account-summary")->isVisible());

        gate->release();
        QTRY_VERIFY_WITH_TIMEOUT(frame.reads(path).size() == 2 && !page->load().isLoading(), loadWait);
        frame.fx.settle();
        QVERIFY(view->isVisible());
        // The view is showing rows again, and they are those of the new answer: three in place of
        // two.
        QCOMPARE(view->model()->rowCount(), 3);
        QStringList titles;
        for (int row = 0; row < page->model()->rowCount(); ++row)
            titles.append(page->model()->cardAt(row).title);
        QCOMPARE(titles,
                 (QStringList{appText(page, "salary"), appText(page, "expense"), appText(page, "deposit")}));
        QVERIFY(page->model()->cardAt(1).lines.isEmpty());
        // A single reset replaces the old rows by the new ones. Inserts or removals would mean
        // that the list passed through states in between.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(removed.count(), 0);
    }

    void withdrawalsKeepTheirAnswerThroughAFailure() {
        StatementFrame frame;
        // The first withdrawal has neither a note nor an account, so it shows the fallback for
        // both: La-bixid as its title and Lama Yaqaan as its account. The second has both and
        // shows them.
        frame.fx.service.on(
            "GET", "/reports/withdrawals",
            Response::json(
                200,
                Json{{"data", Json::array({{{"amount", "15"}},
                                           {{"note", "Kirada"}, {"account", {{"account_name", "Zaad"}}}}})},
                     {"total_withdrawn", "15"}}));
        auto *page = frame.open<WithdrawalReportScreen>();
        QTRY_VERIFY_WITH_TIMEOUT(frame.reads("/reports/withdrawals").size() == 1 && !page->load().isLoading(),
                                 loadWait);
        const QDateTime now = QDateTime::currentDateTime();
        // The page opens on the last thirty days. They are counted as 30 times 86400 seconds back
        // from now and only then cut to a date, so across a change of the clocks the result can
        // differ from counting calendar days.
        QCOMPARE(frame.query("/reports/withdrawals", "start_date"), dayText(now.addSecs(-30 * 86400).date()));
        QCOMPARE(frame.query("/reports/withdrawals", "end_date"), dayText(now.date()));
        frame.fx.settle();
        QCOMPARE(page->model()->rowCount(), 2);
        const RecordCard first = page->model()->cardAt(0);
        const RecordCard second = page->model()->cardAt(1);
        QCOMPARE(first.title, QString("La-bixid"));
        QCOMPARE(first.lines.first().text, QString("Lama Yaqaan"));
        QCOMPARE(first.lines.first().label, QString("Xisaabta"));
        QCOMPARE(second.title, QString("Kirada"));
        QCOMPARE(second.lines.first().text, QString("Zaad"));
        QCOMPARE(page->model()->badgesAt(0).first().text, QString("$15.00"));

        // Takes the place of the standing answer set at the start, so the read started by the new
        // range fails.
        frame.fx.service.on("GET", "/reports/withdrawals", Response::json(500, Json{{"message", "Cilad"}}));
        page->setRange(QDate(2024, 1, 1), QDate(2024, 1, 31));
        QTRY_VERIFY_WITH_TIMEOUT(frame.reads("/reports/withdrawals").size() == 2 && !page->load().isLoading(),
                                 loadWait);
        frame.fx.settle();
        QVERIFY(page->load().error());
        // The shared provider still holds the earlier report, but it belongs to another range. The
        // page therefore shows no rows and puts the error panel in their place.
        QVERIFY(frame.fx.registry->read<FinanceReportProvider>()->withdrawalReport());
        QCOMPARE(page->model()->rowCount(), 0);
        QVERIFY(page->errorPanel()->isVisible());
        QVERIFY(!page->emptyState()->isVisible());
    }
};

// The test class has Q_OBJECT and is defined in this source file and not in a header, so the
// output of moc is included at the end, where the class is already complete.
QUORVANE_TEST(TestStatementPages)
#include "test_statement_pages.moc"
