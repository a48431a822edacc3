// The payroll page in the frame the program builds, against the demo and against scripted answers:
// the month strip, the owner's branch filter, tabs that never show another month's figures, and the
// payment of one salary.
#include "app_fixture.h"
#include "data/account/branch_provider.h"
#include "data/finance/finance_provider.h"
#include "data/finance/salary_provider.h"
#include "data/reports/report_provider.h"
#include "pages/finance/finance_keys.h"
#include "pages/finance/payroll_screen.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/dialogs/account_payment_dialog.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/kit_controllers.h"
#include "ui/navigation/page_catalogue.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

// Holds a signed-in program window with the payroll page on top and its first reads finished, so a
// test can take request counts as a baseline right after building it. Each test builds its own,
// and with it its own service, so counts and scripted answers do not carry over.
struct PayrollFrame {
    testing::AppFixture fx;
    // Null when the top page is not a PayrollScreen, and turns null if the page is destroyed. The
    // constructor does not check it, so a wrong page shows up at the first use in a test.
    QPointer<PayrollScreen> page;

    explicit PayrollFrame(const QString &phone = SeededService::ownerPhone()) {
        if (!fx.show() || !fx.signIn(phone))
            qFatal("cannot sign in");
        fx.navigator->push(new QWidget);
        fx.navigator->push(PageCatalogue::make(pages::Payroll{}));
        page = qobject_cast<PayrollScreen *>(fx.navigator->topPage());
        rest();
    }
    SalaryProvider *salaries() const { return fx.registry->read<SalaryProvider>(); }
    // Waits for the four providers the page depends on to have their data and be idle. The result
    // of the wait is dropped, so a timeout passes here and the test's next check fails instead. It
    // returns at once if a new read has not started yet, which is why some tests first wait for
    // the request count to rise.
    void rest() const {
        (void)QTest::qWaitFor([this] {
            return salaries()->heldFor() && !salaries()->isLoading() &&
                   !fx.registry->read<BranchProvider>()->branches().isEmpty() &&
                   !fx.registry->read<ReportProvider>()->isLoading() &&
                   !fx.registry->read<FinanceProvider>()->isLoading();
        });
        fx.settle();
    }
    // Reads the names from the cards' labels rather than from the provider, so a comparison covers
    // what is really on the page.
    QStringList names() const {
        QStringList shown;
        for (QWidget *card : page->salaryCards())
            shown << card->findChild<QLabel *>("payroll-salary-name")->text();
        return shown;
    }
    // Returns null for a card without a pay button, which is how tests tell a payable row from a
    // paid one. The card is looked up on each call, so the result stays right if the cards were
    // rebuilt; the row must be in range.
    QPushButton *payButton(int row) const {
        return page->salaryCards().at(row)->findChild<QPushButton *>("payroll-salary-pay");
    }
};

// A pending salary in the shape of the "/salary-status" answer. Only the id and name vary, so the
// name on the card tells which scripted answer is being shown.
Json payrollRow(qint64 id, const char *name) {
    return Json{{"id", id},
                {"name", name},
                {"fixed_salary", 300},
                {"branch_name", "Laanta Waaberi"},
                {"status", "Pending"}};
}

} // namespace

class TestPayrollScreen : public QObject {
    Q_OBJECT
private slots:
    // F5 reads both tabs again with the focus anywhere on the page.
    void f5ReadsBothTabsAgain() {
        PayrollFrame frame;
        const qsizetype statuses = frame.fx.service.requestsTo("/salary-status").size();
        // A widget has keyboard focus only while its window is active, and activation may arrive
        // later, hence the wait for hasFocus before the key is sent.
        frame.page->activateWindow();
        frame.page->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return frame.page->hasFocus(); }));
        QTest::keyClick(frame.page, Qt::Key_F5);
        QVERIFY(QTest::qWaitFor(
            [&] { return frame.fx.service.requestsTo("/salary-status").size() == statuses + 1; }));
        // Must come before rest(), which waits until the report provider is idle: here the second
        // tab's read has to be still under way, started by the same key press.
        QVERIFY(frame.page->isReportLoading());
        frame.rest();
        QVERIFY(QTest::qWaitFor([&] { return !frame.page->isReportLoading(); }));
    }

    // Both directions cross a year boundary, and 31 December checks that a step from the last day
    // of a month lands in the next one. The Somali row repeats the step forward with the same
    // value sent, so only the label may depend on the language.
    void monthStrip_data() {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("sent");
        QTest::newRow("back from January") << QDate(2025, 1, 20) << -1 << "en"
                                           << "December 2024"
                                           << "12-2024";
        QTest::newRow("forward from December") << QDate(2024, 12, 31) << 1 << "en"
                                               << "January 2025"
                                               << "01-2025";
        QTest::newRow("Somali month names") << QDate(2024, 12, 31) << 1 << "so"
                                            << "Jannaayo 2025"
                                            << "01-2025";
    }
    void monthStrip() {
        QFETCH(QDate, start);
        QFETCH(int, step);
        QFETCH(QString, language);
        QFETCH(QString, shown);
        QFETCH(QString, sent);
        PayrollFrame frame;
        frame.fx.theme->setLanguage(language);
        frame.page->setMonth(start);
        // Lets the reads for the start month finish first, so that the last request seen after the
        // click belongs to the month stepped to.
        frame.rest();
        QTest::mouseClick(step < 0 ? frame.page->previousButton() : frame.page->nextButton(), Qt::LeftButton);
        frame.rest();
        QCOMPARE(frame.page->monthLabel()->text(), shown);
        const fake::Request status = frame.fx.service.requestsTo("/salary-status").last();
        QCOMPARE(status.query.queryItemValue("month"), sent);
        // The two endpoints get the same month in different forms. For "01-2025" the first day is
        // parsed from "01-01-2025", so the report must ask for 2025-01-01 to 2025-01-31, both days
        // included.
        const QDate first = QDate::fromString("01-" + sent, "dd-MM-yyyy");
        const fake::Request report = frame.fx.service.requestsTo("/fixed-salary").last();
        QCOMPARE(report.query.queryItemValue("start_date"), first.toString(Qt::ISODate));
        QCOMPARE(report.query.queryItemValue("end_date"),
                 QDate(first.year(), first.month(), first.daysInMonth()).toString(Qt::ISODate));
    }

    // "Dhamaan" asks both tabs for every branch; a branch asks both for that branch.
    void branchFilter() {
        PayrollFrame frame;
        QVERIFY(frame.page->branchBox()->isVisible());
        // "Dhamaan" and at least two branches: with a single branch the filtered list could not be
        // shorter than the full one.
        QVERIFY(frame.page->branchBox()->count() >= 3);
        QCOMPARE(frame.page->branchBox()->itemText(0), QString("Dhamaan"));
        // Entry 0 is the choice for all branches, so entry 1 of the box stands for
        // branches().at(0).
        frame.page->branchBox()->setCurrentIndex(1);
        frame.rest();
        const QByteArray branch =
            QByteArray::number(frame.fx.registry->read<BranchProvider>()->branches().at(0).id);
        QCOMPARE(
            frame.fx.service.requestsTo("/salary-status").last().query.queryItemValue("branch_id").toLatin1(),
            branch);
        QCOMPARE(
            frame.fx.service.requestsTo("/fixed-salary").last().query.queryItemValue("branch_id").toLatin1(),
            branch);
        const QStringList oneBranch = frame.names();
        frame.page->branchBox()->setCurrentIndex(0);
        frame.rest();
        // All branches is asked for by leaving the parameter out. hasQueryItem is used because
        // queryItemValue would give an empty string both for a missing item and for one sent
        // empty.
        QVERIFY(!frame.fx.service.requestsTo("/salary-status").last().query.hasQueryItem("branch_id"));
        QVERIFY(!frame.fx.service.requestsTo("/fixed-salary").last().query.hasQueryItem("branch_id"));
        QVERIFY(frame.names().size() > oneBranch.size());
    }

    // Month A then B, answered B then A: only B's rows and totals show; B failing shows its error and
    // nothing of A.
    void outOfOrderAnswers_data() {
        QTest::addColumn<bool>("secondFails");
        QTest::newRow("B answers") << false;
        QTest::newRow("B fails") << true;
    }
    void outOfOrderAnswers() {
        QFETCH(bool, secondFails);
        PayrollFrame frame;
        fake::FakeService &service = frame.fx.service;
        // One gate holds both of the first month's answers, so a single release lets them go
        // together after the second month has been shown.
        auto gate = std::make_shared<fake::AnswerGate>();
        service.once("GET", "/salary-status",
                     Response::json(200, Json::array({payrollRow(1, "Bisha A")})).heldBy(gate));
        service.once("GET", "/fixed-salary",
                     Response::json(200, Json{{"summary", {{"total_paid", "111"}, {"total_staff_paid", 1}}},
                                              {"data", Json::array()}})
                         .heldBy(gate));
        const int salaryReads = service.count(QStringLiteral("/salary-status"));
        const int reportReads = service.count(QStringLiteral("/fixed-salary"));
        frame.page->setMonth(QDate(2025, 1, 1));
        // The held answers go to January's reads: February's go out once those have arrived.
        QTRY_COMPARE(service.count(QStringLiteral("/salary-status")), salaryReads + 1);
        QTRY_COMPARE(service.count(QStringLiteral("/fixed-salary")), reportReads + 1);
        frame.fx.settle();
        if (secondFails) {
            service.once("GET", "/salary-status", Response::json(500, Json{{"message", "Server Error"}}));
            service.once("GET", "/fixed-salary", Response::json(500, Json{{"message", "Server Error"}}));
        } else {
            service.once("GET", "/salary-status",
                         Response::json(200, Json::array({payrollRow(2, "Bisha B")})));
            service.once(
                "GET", "/fixed-salary",
                Response::json(200, Json{{"summary", {{"total_paid", "222"}, {"total_staff_paid", 2}}},
                                         {"data", Json::array()}}));
        }
        frame.page->setMonth(QDate(2025, 2, 1));
        // Shows that both January answers are really waiting; without this the release below might
        // have nothing late to deliver.
        QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 2; }));
        // February has to finish loading while January's answers are still held, so an abandoned
        // read must not keep the providers busy.
        frame.rest();
        gate->release();
        // A late answer should change nothing on the page, so there is no condition to wait for;
        // the fixed pause gives the released answers time to arrive and do harm if they can.
        QTest::qWait(100);
        frame.rest();
        if (secondFails) {
            QVERIFY(frame.names().isEmpty());
            QVERIFY(frame.page->payState()->isVisible());
            QVERIFY(frame.page->payState()->actionButton()->isVisible());
            // No report at all, rather than January's total of 111 left standing under February.
            QVERIFY(!frame.page->shownReport());
            // isHidden reads the widget's own flag, so it also works while a parent, such as a tab
            // that is not selected, is not shown; isVisible would be false there.
            QVERIFY(!frame.page->reportState()->isHidden());
        } else {
            QCOMPARE(frame.names(), QStringList{"Bisha B"});
            QVERIFY(frame.page->shownReport());
            QCOMPARE(frame.page->shownReport()->totalPaid, QString("222"));
        }
    }

    // Each tab speaks for its own load: the month's staff failing leaves the paid salaries on their
    // tab, and the failure's retry reads both tabs again.
    void oneTabFailsAlone() {
        PayrollFrame frame;
        fake::FakeService &service = frame.fx.service;
        // Only the staff read is scripted to fail, and only once, so the paid salaries load
        // normally and the later retry succeeds.
        service.once("GET", "/salary-status", Response::json(500, Json{{"message", "Server Error"}}));
        const int reportReads = service.count(QStringLiteral("/fixed-salary"));
        frame.page->loadData();
        QTRY_VERIFY(frame.page->payState()->isVisible() && !frame.page->isReportLoading());
        frame.rest();
        QVERIFY(frame.names().isEmpty());
        QCOMPARE(frame.page->payState()->titleLabel()->text(), QString("Cilad ayaa dhacday"));
        QVERIFY(frame.page->shownReport());
        QVERIFY(frame.page->reportState()->isHidden());
        QCOMPARE(service.count(QStringLiteral("/fixed-salary")), reportReads + 1);

        QTest::mouseClick(frame.page->payState()->actionButton(), Qt::LeftButton);
        QTRY_VERIFY(!frame.names().isEmpty());
        frame.rest();
        QVERIFY(!frame.page->payState()->isVisible());
        // One read from loadData and one from the retry, so the button on the failed tab also
        // reloads the tab that had not failed.
        QCOMPARE(service.count(QStringLiteral("/fixed-salary")), reportReads + 2);
    }

    // The pay dialog presets the day, stays without an account, and pays once; the row turns paid.
    void payOneSalary() {
        PayrollFrame frame;
        const QStringList before = frame.names();
        QVERIFY(!before.isEmpty());
        int row = -1;
        // Finds the first row that still has a pay button and stops there; row stays -1 if every
        // salary is paid, which the check below catches before it is used as an index.
        for (int i = 0; i < frame.page->salaryCards().size() && row < 0; ++i)
            if (frame.payButton(i))
                row = i;
        QVERIFY(row >= 0);
        QTest::mouseClick(frame.payButton(row), Qt::LeftButton);
        frame.fx.settle();
        auto *dialog = frame.fx.window->findChild<AccountPaymentDialog *>();
        QVERIFY(dialog);
        // The page is on the current month here, so the preset is today; for another month it is
        // that month's last day, as the last test checks.
        QCOMPARE(dialog->chosenDate(), std::optional<QDate>(QDate::currentDate()));
        QComboBox *accounts = dialog->accountField()->comboBox();
        QCOMPARE(accounts->currentIndex(), -1);
        QVERIFY(accounts->count() >= 3);
        QVERIFY(accounts->itemText(0).contains("($"));
        // Confirming with no account chosen must give the error toast, leave the dialog open and
        // send no request, which the checks down to the request count establish.
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        frame.fx.settle();
        QCOMPARE(testing::shownToast(), QString("Fadlan dooro Account-ka"));
        QCOMPARE(AppToast::current()->type(), ToastType::Error); // a failure looks like one
        // Focused, "Bixi Hadda" keeps room for its whole label inside its focus ring and padding.
        QPushButton *pay = dialog->confirmButton();
        pay->setFocus(Qt::TabFocusReason);
        frame.fx.settle();
        QCOMPARE(pay->text(), QString("Bixi Hadda"));
        QVERIFY(pay->width() >= pay->sizeHint().width());
        // Measures the text itself, since a size hint that is too small would pass the check
        // above. The sides take 2 * (20 + 3) = 46 pixels, so a label 80 pixels wide needs a button
        // of at least 126.
        QVERIFY(pay->fontMetrics().horizontalAdvance(pay->text()) + 2 * (20 + 3) <= pay->width());
        QVERIFY(frame.fx.window->findChild<AccountPaymentDialog *>());
        QCOMPARE(frame.fx.service.count("/pay-salary"), 0);

        // The answer is held: the row's button is disabled meanwhile, and a second press sends nothing.
        auto gate = std::make_shared<fake::AnswerGate>();
        // Scripted before the press, so the payment is held and the state between sending and
        // answer can be examined for as long as needed.
        frame.fx.service.once("POST", "/pay-salary",
                              Response::json(200, Json{{"message", "ok"}}).heldBy(gate));
        dialog->form()->setChoice("account", accounts->itemData(0).toLongLong());
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
        frame.fx.settle();
        QVERIFY(!frame.payButton(row)->isEnabled());
        // The dialog has closed by now, so finding none after this press shows that the disabled
        // button did not open a new one.
        QTest::mouseClick(frame.payButton(row), Qt::LeftButton);
        frame.fx.settle();
        QVERIFY(!frame.fx.window->findChild<AccountPaymentDialog *>());
        gate->release();
        QVERIFY(QTest::qWaitFor([&] {
            return frame.page->salaryCards().at(row)->findChild<BusinessBadge *>("payroll-salary-paid");
        }));
        // Counted after the answer has been handled, so it covers both presses on the confirm
        // button and the one on the disabled row.
        QCOMPARE(frame.fx.service.count("/pay-salary"), 1);
    }

    // A salary paid on the page shows in the month's paid salaries at once, without a refresh.
    void paymentReadsThePaidSalariesAgain() {
        PayrollFrame frame;
        // Reads the count from the label on the paid salaries tab; findChild reaches it whether or
        // not that tab is selected. Text that is not a number would read as 0.
        const auto shownCount = [&] {
            return frame.page->findChild<QLabel *>("payroll-report-count")->text().toInt();
        };
        const int countBefore = shownCount();
        const int reportReads = frame.fx.service.count("/fixed-salary");
        int row = -1;
        for (int i = 0; i < frame.page->salaryCards().size() && row < 0; ++i)
            if (frame.payButton(i))
                row = i;
        QVERIFY(row >= 0);
        QTest::mouseClick(frame.payButton(row), Qt::LeftButton);
        frame.fx.settle();
        auto *dialog = frame.fx.window->findChild<AccountPaymentDialog *>();
        QVERIFY(dialog);
        QComboBox *accounts = dialog->accountField()->comboBox();
        QVERIFY(accounts->count() > 0);
        dialog->form()->setChoice("account", accounts->itemData(0).toLongLong());
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] {
            return frame.page->salaryCards().at(row)->findChild<BusinessBadge *>("payroll-salary-paid");
        }));
        QCOMPARE(frame.fx.service.count("/pay-salary"), 1);
        // Waits for the new report read to be sent before calling rest(), which could otherwise
        // return while the providers are still idle and leave the old count on the label.
        QVERIFY(QTest::qWaitFor([&] { return frame.fx.service.count("/fixed-salary") == reportReads + 1; }));
        frame.rest();
        QTRY_COMPARE(shownCount(), countBefore + 1);
    }

    // February 2024 is in a leap year, so the expected day is the 29th; a fixed 28 or today's date
    // would both fail. Cancelling then has to close the dialog without sending a payment.
    void paymentDayOfAnotherMonthIsItsLastDay() {
        PayrollFrame frame;
        frame.page->setMonth(QDate(2024, 2, 1));
        frame.rest();
        QVERIFY(!frame.page->salaryCards().isEmpty());
        QTest::mouseClick(frame.payButton(0), Qt::LeftButton);
        frame.fx.settle();
        auto *dialog = frame.fx.window->findChild<AccountPaymentDialog *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->chosenDate(), std::optional<QDate>(QDate(2024, 2, 29)));
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        frame.fx.settle();
        QVERIFY(!frame.fx.window->findChild<AccountPaymentDialog *>());
        QCOMPARE(frame.fx.service.count("/pay-salary"), 0);
    }
};

// The test class uses Q_OBJECT inside a .cpp file, so the moc output has to be included here,
// after the class is complete.
QUORVANE_TEST(TestPayrollScreen)
#include "test_payroll_screen.moc"
