// The one report frame over the seeded demo: what a report page shows is the outcome of its own newest
// load, never another load's through the shared holder (two months of payroll answered out of turn,
// the cancelled orders after another report failed, a branch change during a statement's load), its
// filters describe the dates it sent, and a holder made anew is read again instead of showing that
// nothing is held. Also the frame's parts (the error panel, the empty state) and the pages' filter
// sections as the program builds them.
#include "app_fixture.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/finance/finance_provider.h"
#include "data/reports/report_provider.h"
#include "pages/finance/finance_keys.h"
#include "pages/finance/payroll_screen.h"
#include "pages/reports/cancelled_orders_report_screen.h"
#include "pages/reports/finance_statement_screens.h"
#include "pages/reports/list_report_screens.h"
#include "pages/reports/reports_keys.h"
#include "pages/reports/staff_payouts_report_screen.h"
#include "pages/staff/staff_keys.h"
#include "pages/staff/staff_statement_screen.h"
#include "test_main.h"
#include "ui/inputs/date_pickers.h"
#include "ui/frames/business_controls.h"
#include "ui/forms/form_section.h"
#include "ui/lists/record_list_view.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/reports/report_components.h"
#include "ui/reports/report_filters.h"
#include "ui/reports/report_record.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <memory>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

struct Frame {
    testing::AppFixture fx;

    explicit Frame(const QString &phone = SeededService::ownerPhone(), QSize window = {900, 900})
        : fx{window} {
        if (!fx.show() || !fx.signIn(phone))
            qFatal("cannot sign in");
        fx.navigator->push(new QWidget); // the first route, which is never popped
        fx.settle();
    }
    template <typename Page>
    Page *open(QWidget *made) {
        fx.navigator->push(made);
        fx.settle();
        return dynamic_cast<Page *>(fx.navigator->topPage());
    }
    bool rest(const ReportPage *page) const {
        const bool rested = QTest::qWaitFor([page] { return !page->isPageLoading(); });
        fx.settle();
        return rested;
    }
    QList<fake::Request> reads(const QString &path) const { return fx.service.requestsTo(path); }
};

Json salaryReport(const char *total) {
    return Json{{"summary", {{"total_paid", total}, {"total_staff_paid", 1}}}, {"data", Json::array()}};
}

// A statement's rows as sent: `count` of them, each a movement of its own day.
Json statementRows(int count, const char *amountKey, const char *dayKey, Json extra = Json::object()) {
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        Json row{{amountKey, std::to_string(10 + i)},
                 {dayKey, QDate(2026, 11, 1).addDays(i).toString(Qt::ISODate).toStdString()}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            row[it.key()] = it.value();
        rows.push_back(row);
    }
    return rows;
}

// How many rows of `view` are wholly in sight.
int rowsInSight(const RecordListView *view) {
    int shown = 0;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        if (view->viewport()->rect().contains(view->visualRect(view->model()->index(row, 0))))
            ++shown;
    return shown;
}

} // namespace

class TestReportFrame : public QObject {
    Q_OBJECT

private slots:
    // At 1280 x 720 the filters and the figures above a statement scroll with its rows: the page opens
    // on them, and once scrolled to the first row at least eight rows are in sight, the filters gone.
    void statementRowsFillALowWindow_data() {
        QTest::addColumn<QString>("statement");
        QTest::newRow("account statement") << "account";
        QTest::newRow("staff payouts") << "payouts";
        QTest::newRow("staff statement's wallet") << "wallet";
    }
    void statementRowsFillALowWindow() {
        QFETCH(QString, statement);
        Frame frame(SeededService::ownerPhone(), {1280, 720});
        fake::FakeService &service = frame.fx.service;
        RecordListView *view = nullptr;
        QWidget *filters = nullptr;
        if (statement == "account") {
            auto *page = frame.open<AccountStatementScreen>(new AccountStatementScreen);
            QTRY_VERIFY(frame.reads("/finance/accounts").size() == 1 &&
                        !frame.fx.registry->read<FinanceProvider>()->isLoading());
            const Json rows =
                statementRows(20, "amount", "date", Json{{"type", "income"}, {"category", "deposit"}});
            service.on("GET", "/reports/account-statement/2",
                       Response::json(200, Json{{"transactions", rows},
                                                {"summary", {{"total_in", "400"}, {"total_out", "0"}}},
                                                {"current_balance", "400"}}));
            page->setAccount(2);
            QTRY_VERIFY(frame.reads("/reports/account-statement/2").size() == 1 && frame.rest(page));
            view = page->listView()->view();
            filters = page->filters();
        } else if (statement == "payouts") {
            service.on("GET", "/wallet/all-payouts",
                       Response::json(200, Json{{"summary", {{"total_payouts", "390"}}},
                                                {"payouts", statementRows(20, "amount", "expense_date")}}));
            auto *page =
                frame.open<StaffPayoutsReportScreen>(PageCatalogue::make(pages::StaffPayoutsReport{}));
            QTRY_VERIFY(frame.reads("/wallet/all-payouts").size() >= 1 && frame.rest(page));
            view = page->listView()->view();
            filters = page->filters();
        } else {
            const Json logs =
                statementRows(20, "amount", "created_at", Json{{"type", "payout"}, {"description", "Biil"}});
            service.on("GET", "/wallet/worker-log/2",
                       Response::json(
                           200, Json{{"worker", {{"wallet_balance", "12"}}}, {"logs", {{"data", logs}}}}));
            frame.fx.navigator->push(
                PageCatalogue::make(pages::StaffStatement{2, QStringLiteral("Axmed Yuusuf")}));
            auto *page = qobject_cast<StaffStatementScreen *>(frame.fx.navigator->topPage());
            QVERIFY(page);
            QTRY_VERIFY(frame.reads("/wallet/worker-log/2").size() >= 1 && !page->walletLoad().isLoading());
            frame.fx.settle();
            view = page->walletView()->view();
            filters = page->walletSection();
        }
        frame.fx.settle();
        QVERIFY(view && filters);
        QCOMPARE(view->model()->rowCount(), 20);
        // The page opens on its filters.
        QVERIFY(filters->isVisible());
        QVERIFY(view->isAncestorOf(filters));
        QCOMPARE(filters->mapTo(view->viewport(), QPoint(0, 0)).y() >= 0, true);
        frame.fx.grab("statement_low_window_" + statement);

        view->scrollTo(view->model()->index(0, 0), QAbstractItemView::PositionAtTop);
        frame.fx.settle();
        const int shown = rowsInSight(view);
        QVERIFY2(shown >= 8, qPrintable(QStringLiteral("%1 rows in sight, viewport %2, row %3")
                                            .arg(shown)
                                            .arg(view->viewport()->height())
                                            .arg(view->visualRect(view->model()->index(0, 0)).height())));
        QVERIFY(filters->mapTo(view->viewport(), QPoint(0, filters->height())).y() <= 0);
        frame.fx.grab("statement_low_window_scrolled_" + statement);
    }

    // January is asked, then February; January's answer comes first, then February's. Whatever each
    // gives, the tab shows February's outcome: its figures or its own error.
    void theNewestMonthSpeaks_data() {
        QTest::addColumn<bool>("olderFails");
        QTest::addColumn<bool>("newerFails");
        QTest::newRow("older fails, newer answers") << true << false;
        QTest::newRow("older fails, newer fails") << true << true;
        QTest::newRow("older answers, newer answers") << false << false;
        QTest::newRow("older answers, newer fails") << false << true;
    }
    void theNewestMonthSpeaks() {
        QFETCH(bool, olderFails);
        QFETCH(bool, newerFails);
        Frame frame;
        auto *page = frame.open<PayrollScreen>(PageCatalogue::make(pages::Payroll{}));
        QVERIFY(page);
        QTRY_VERIFY(!page->isReportLoading() && frame.reads("/fixed-salary").size() == 1);
        frame.fx.settle();
        fake::FakeService &service = frame.fx.service;
        auto older = std::make_shared<fake::AnswerGate>();
        auto newer = std::make_shared<fake::AnswerGate>();
        const Response olderAnswer = olderFails ? Response::json(500, Json{{"message", "Cilad Janaayo"}})
                                                : Response::json(200, salaryReport("111"));
        const Response newerAnswer = newerFails ? Response::json(500, Json{{"message", "Cilad Febraayo"}})
                                                : Response::json(200, salaryReport("222"));
        service.once("GET", "/fixed-salary", olderAnswer.heldBy(older));
        service.once("GET", "/fixed-salary", newerAnswer.heldBy(newer));
        page->setMonth(QDate(2025, 1, 1));
        QTRY_COMPARE(frame.reads("/fixed-salary").size(), 2);
        page->setMonth(QDate(2025, 2, 1));
        QTRY_COMPARE(frame.reads("/fixed-salary").size(), 3);
        QVERIFY(QTest::qWaitFor([&] { return older->heldCount() == 1 && newer->heldCount() == 1; }));
        older->release();
        QTest::qWait(50);
        newer->release();
        // The tab's own newest load, not the shared holder's flag: January's end may clear that one
        // while February's answer is still on its way.
        QTRY_VERIFY(!page->isReportLoading());
        QTest::qWait(50);
        frame.fx.settle();
        QCOMPARE(frame.reads("/fixed-salary").last().query.queryItemValue("start_date"),
                 QString("2025-02-01"));
        if (newerFails) {
            QVERIFY(!page->shownReport());
            QVERIFY(!page->reportState()->isHidden());
        } else {
            QVERIFY(page->shownReport());
            QCOMPARE(page->shownReport()->totalPaid, QString("222"));
            QVERIFY(page->reportState()->isHidden());
        }
    }

    // A report that failed leaves nothing on the next report opened: the cancelled orders show their
    // rows without the due payments' error.
    void anotherReportsFailureStaysThere() {
        Frame frame;
        frame.fx.service.on("GET", "/reports/due-payments", Response::dropped());
        auto *due = frame.open<DuePaymentsReportScreen>(new DuePaymentsReportScreen);
        QVERIFY(frame.rest(due));
        QVERIFY(due->load().error());
        QVERIFY(frame.fx.registry->read<ReportProvider>()->errorMessage());
        QVERIFY(frame.fx.navigator->pop());
        frame.fx.settle();
        auto *cancelled =
            frame.open<CancelledOrdersReportScreen>(PageCatalogue::make(pages::CancelledOrdersReport{}));
        QTRY_VERIFY(frame.reads("/reports/cancelled-orders").size() == 1);
        QVERIFY(frame.rest(cancelled));
        QVERIFY(cancelled->model()->rowCount() > 0);
        QVERIFY(!cancelled->load().error());
        QVERIFY(!cancelled->errorPanel()->isVisible());
        QVERIFY(!cancelled->errorNotice()->isVisible());
    }

    // The staff payouts' filters say the dates of the request behind the figures: at first (this
    // month), after a pick, and after an attempt to clear them (the page offers no clearing).
    void payoutsFiltersSayTheDatesSent_data() {
        QTest::addColumn<QString>("step");
        QTest::newRow("preset") << "preset";
        QTest::newRow("picked") << "picked";
        QTest::newRow("cleared") << "cleared";
    }
    void payoutsFiltersSayTheDatesSent() {
        QFETCH(QString, step);
        Frame frame;
        auto *page = frame.open<StaffPayoutsReportScreen>(PageCatalogue::make(pages::StaffPayoutsReport{}));
        QTRY_VERIFY(frame.reads("/wallet/all-payouts").size() == 1);
        QVERIFY(frame.rest(page));
        if (step == "picked") {
            page->setDateRange(DateRange{QDate(2026, 3, 2), QDate(2026, 4, 9)});
            QVERIFY(frame.rest(page));
        } else if (step == "cleared") {
            QPushButton *clear = page->clearDateButton();
            if (clear && clear->isVisible()) {
                clear->click();
                QVERIFY(frame.rest(page));
            }
        }
        const fake::Request sent = frame.reads("/wallet/all-payouts").last();
        const QString dates =
            sent.query.queryItemValue("start_date") + " — " + sent.query.queryItemValue("end_date");
        QCOMPARE(page->filters()->dateButton()->text(), dates);
        if (step == "picked")
            QCOMPARE(dates, QString("2026-03-02 — 2026-04-09"));
    }

    // A change of branch while the statement of the old choice loads: the choice and the error are
    // gone and stay gone when that load ends in a failure.
    void aBranchChangeDuringALoad() {
        Frame frame;
        auto *page = frame.open<AccountStatementScreen>(new AccountStatementScreen);
        QTRY_VERIFY(frame.reads("/finance/accounts").size() == 1 &&
                    !frame.fx.registry->read<BranchProvider>()->isLoading() &&
                    !frame.fx.registry->read<FinanceProvider>()->isLoading());
        frame.fx.settle();
        auto gate = std::make_shared<fake::AnswerGate>();
        frame.fx.service.once("GET", "/reports/account-statement/2",
                              Response::json(500, Json{{"message", "Cilad"}}).heldBy(gate));
        page->setAccount(2);
        QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
        page->setBranch(12);
        frame.fx.settle();
        gate->release();
        QVERIFY(frame.rest(page));
        QVERIFY(!page->account());
        QVERIFY(!page->load().error());
        QVERIFY(!page->errorPanel()->isVisible());
        QVERIFY(page->emptyState()->isVisible());
        QCOMPARE(page->emptyState()->titleLabel()->text(), QString("Fadlan dooro account sare"));
    }

    // When the session's notice makes the report holder anew, an open report reads it again.
    void aReplacedHolderIsReadAgain() {
        Frame frame;
        auto *page = frame.open<DuePaymentsReportScreen>(new DuePaymentsReportScreen);
        QVERIFY(frame.rest(page));
        QVERIFY(page->showsData());
        const int rows = page->model()->rowCount();
        QVERIFY(rows > 0);
        ReportProvider *before = frame.fx.registry->read<ReportProvider>();
        frame.fx.auth->updateUser(frame.fx.auth->user());
        QTRY_VERIFY(frame.fx.registry->read<ReportProvider>() != before);
        QTRY_COMPARE(frame.reads("/reports/due-payments").size(), 2);
        QVERIFY(frame.rest(page));
        QVERIFY(page->showsData());
        QCOMPARE(page->model()->rowCount(), rows);
        QCOMPARE(page->notLoadedState()->isVisible(), false);
    }

    // The payroll tab asked the salary report of a holder that a session notice replaces before the
    // answer: the month is read again from the new holder and its figures show, not "no report".
    void payrollReadsAReplacedHolderAgain() {
        Frame frame;
        auto *page = frame.open<PayrollScreen>(PageCatalogue::make(pages::Payroll{}));
        QVERIFY(page);
        QTRY_VERIFY(!page->isReportLoading() && frame.reads("/fixed-salary").size() == 1);
        frame.fx.settle();
        auto gate = std::make_shared<fake::AnswerGate>();
        frame.fx.service.once("GET", "/fixed-salary", Response::json(200, salaryReport("111")).heldBy(gate));
        frame.fx.service.on("GET", "/fixed-salary", Response::json(200, salaryReport("333")));
        page->setMonth(QDate(2025, 1, 1));
        QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
        ReportProvider *before = frame.fx.registry->read<ReportProvider>();
        frame.fx.auth->updateUser(frame.fx.auth->user());
        QTRY_VERIFY(frame.fx.registry->read<ReportProvider>() != before);
        gate->release();
        QTRY_COMPARE(frame.reads("/fixed-salary").size(), 3);
        QTRY_VERIFY(page->shownReport().has_value());
        QCOMPARE(frame.reads("/fixed-salary").last().query.queryItemValue("start_date"),
                 QString("2025-01-01"));
        QCOMPARE(page->shownReport()->totalPaid, QString("333"));
        QVERIFY(page->reportState()->isHidden());
    }

    // The statement pages' frame: a failure is a notice in a panel with its retry, the empty state a
    // bar-chart empty state.
    void theFramesParts() {
        Frame frame;
        frame.fx.service.once("GET", "/reports/withdrawals", Response::json(500, Json{{"message", "Cilad"}}));
        auto *page = frame.open<WithdrawalReportScreen>(new WithdrawalReportScreen);
        QTRY_VERIFY(frame.reads("/reports/withdrawals").size() == 1);
        QVERIFY(frame.rest(page));
        QVERIFY(page->errorPanel()->isVisible());
        QVERIFY(qobject_cast<CollectionPanel *>(page->errorPanel()));
        QVERIFY(page->errorNotice()->isVisible());
        QVERIFY(page->errorNotice()->messageLabel()->text().contains("Cilad"));
        QCOMPARE(page->retryButton()->text(), QString("Isku day mar kale"));
        QVERIFY(page->retryButton()->isEnabled());
        QVERIFY(!page->emptyState()->isVisible());
        frame.fx.service.on("GET", "/reports/withdrawals",
                            Response::json(200, Json{{"data", Json::array()}, {"total_withdrawn", 0}}));
        page->retryButton()->click();
        QTRY_VERIFY(frame.reads("/reports/withdrawals").size() == 2);
        QVERIFY(frame.rest(page));
        QVERIFY(!page->errorPanel()->isVisible());
        QVERIFY(page->emptyState()->isVisible());
        QCOMPARE(page->emptyState()->params().title, QString("Ma jirto lacag la baxay muddadan"));
        QVERIFY(!page->emptyState()->params().icon.isNull());
    }

    // A report record carries a list of chips, each with its tone.
    void aReportRecordsChips() {
        ReportRecord record;
        record.title = "Maro";
        record.chips = {RecordCardBadge{"$5.00", QIcon(), BusinessTone::warning},
                        RecordCardBadge{"2026-01-02", QIcon(), BusinessTone::neutral}};
        const QList<RecordCardBadge> badges = record.badges();
        QCOMPARE(badges.size(), 2);
        QCOMPARE(badges.at(0).text, QString("$5.00"));
        QCOMPARE(badges.at(0).tone, BusinessTone::warning);
        QCOMPARE(badges.at(1).text, QString("2026-01-02"));
    }

    // The filter sections of the payouts and the cancelled orders, as their pages name them.
    void payoutsAndCancelledFilters() {
        Frame frame;
        auto *payouts =
            frame.open<StaffPayoutsReportScreen>(PageCatalogue::make(pages::StaffPayoutsReport{}));
        QVERIFY(frame.rest(payouts));
        QCOMPARE(payouts->branchBox()->objectName(), QString("report-branch"));
        QVERIFY(!payouts->clearDateButton()->isVisible());
        auto *summary = payouts->findChild<FormSection *>("payouts-summary");
        QVERIFY(summary && summary->isVisible());
        QVERIFY(summary->isAncestorOf(payouts->totalLabel()));
        frame.fx.service.once("GET", "/wallet/all-payouts", Response::json(500, Json{{"message", "Cilad"}}));
        payouts->fetchData();
        QTRY_VERIFY(frame.reads("/wallet/all-payouts").size() == 2);
        QVERIFY(frame.rest(payouts));
        QVERIFY(payouts->errorPanel()->isVisible());
        QVERIFY(payouts->retryButton()->isVisible());
        QCOMPARE(payouts->retryButton()->text(), QString("Isku day mar kale"));
        QVERIFY(!summary->isVisible());
        QVERIFY(frame.fx.navigator->pop());
        frame.fx.settle();

        auto *cancelled =
            frame.open<CancelledOrdersReportScreen>(PageCatalogue::make(pages::CancelledOrdersReport{}));
        QVERIFY(frame.rest(cancelled));
        QVERIFY(cancelled->filters());
        QCOMPARE(cancelled->branchBox()->objectName(), QString("report-branch"));
        QVERIFY(cancelled->filters()->isAncestorOf(cancelled->searchField()));
        QCOMPARE(cancelled->filters()->findChild<FormSection *>()->params().title, QString("Shaandhooyinka"));
        QCOMPARE(cancelled->filters()->dateButton()->text(), QString("Waqti Walba"));
        // The first picker opens with no range chosen and ends today.
        cancelled->filters()->dateButton()->click();
        DateRangePickerCard *card = nullptr;
        QTRY_VERIFY((card = frame.fx.window->findChild<DateRangePickerCard *>()) != nullptr);
        QVERIFY(!card->start().isValid());
        const QDate today = QDate::currentDate();
        MonthCalendar *calendar = card->calendar();
        calendar->showMonth(today);
        QVERIFY(calendar->dayButton(today) && calendar->dayButton(today)->isEnabled());
        QToolButton *tomorrow = calendar->dayButton(today.addDays(1));
        QVERIFY(!tomorrow || !tomorrow->isEnabled());
        card->cancelButton()->click();
        frame.fx.settle();
        cancelled->setDateRange(DateRange{QDate(2026, 10, 1), QDate(2026, 10, 20)});
        QVERIFY(frame.rest(cancelled));
        QVERIFY(cancelled->clearDateButton()->isVisible());
        QCOMPARE(cancelled->clearDateButton()->text(), QString("Nadiifi taariikhda"));
    }

    // The account statement's titles are its categories translated, in both languages.
    void statementCategoriesAreTranslated() {
        const QStringList categories = {"opening_balance", "transfer_in",      "transfer_out", "deposit",
                                        "withdrawal",      "booking",          "fabric_sale",  "salary",
                                        "stock_purchase",  "supplier_payment", "expense"};
        Frame frame;
        auto *page = frame.open<AccountStatementScreen>(new AccountStatementScreen);
        QTRY_VERIFY(frame.reads("/finance/accounts").size() == 1 &&
                    !frame.fx.registry->read<FinanceProvider>()->isLoading());
        frame.fx.settle();
        Json rows = Json::array();
        for (const QString &category : categories)
            rows.push_back(Json{{"type", "income"}, {"amount", "1"}, {"category", category.toStdString()}});
        frame.fx.service.on("GET", "/reports/account-statement/2",
                            Response::json(200, Json{{"transactions", rows}, {"current_balance", "1"}}));
        page->setAccount(2);
        QVERIFY(frame.rest(page));
        QCOMPARE(page->model()->rowCount(), categories.size());
        for (const QString &language : {QStringLiteral("so"), QStringLiteral("en")}) {
            frame.fx.theme->setLanguage(language);
            frame.fx.settle();
            for (int row = 0; row < categories.size(); ++row) {
                const QString title = page->model()->cardAt(row).title;
                QVERIFY2(title != categories.at(row), qPrintable(language + ": " + categories.at(row)));
                QVERIFY(!title.contains('_'));
            }
        }
    }
};

QUORVANE_TEST(TestReportFrame)
#include "test_report_frame.moc"
