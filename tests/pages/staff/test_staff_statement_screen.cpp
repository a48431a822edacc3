// A worker's statement in the frame the program builds, at the demo service and at scripted answers:
// the period of today, one more task load for a period chosen during a load, the picker cancelled,
// the rows as sent (an unreadable time, no order, no amount), the empty tabs, and never another
// worker's figures under this worker's name.
#include "app_fixture.h"
#include "data/finance/wallet_provider.h"
#include "data/production/production_provider.h"
#include "fake_service.h"
#include "pages/staff/staff_keys.h"
#include "pages/staff/staff_statement_screen.h"
#include "test_main.h"
#include "ui/inputs/date_pickers.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/kit_controllers.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/reports/report_components.h"
#include "ui/reports/report_record.h"

#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

struct WorkerStatementFrame {
    testing::AppFixture fx;
    QPointer<StaffStatementScreen> page;

    explicit WorkerStatementFrame(qint64 worker = 2, const QString &name = "Axmed Yuusuf", bool wait = true) {
        if (!fx.show() || !fx.signIn(SeededService::ownerPhone()))
            qFatal("cannot sign in");
        fx.navigator->push(new QWidget);
        if (wait)
            open(worker, name);
    }
    void open(qint64 worker, const QString &name) {
        fx.navigator->push(PageCatalogue::make(pages::StaffStatement{worker, name}));
        page = qobject_cast<StaffStatementScreen *>(fx.navigator->topPage());
        // The first loads follow the first frame.
        (void)QTest::qWaitFor([this, worker] {
            return fx.service.count(QStringLiteral("/wallet/worker-log/%1").arg(worker)) > 0 &&
                   fx.service.count("/production/worker-stats") > 0;
        });
        rest();
    }
    void rest() const {
        (void)QTest::qWaitFor(
            [this] { return page && !page->walletLoad().isLoading() && !page->statsLoad().isLoading(); });
        fx.settle();
    }
    QList<fake::Request> statReads() const { return fx.service.requestsTo("/production/worker-stats"); }
};

} // namespace

class TestStaffStatementScreen : public QObject {
    Q_OBJECT
private slots:
    // Opening: today around the dash, the same day sent twice; the demo tailor's wallet and tasks.
    void opensOnToday() {
        WorkerStatementFrame frame;
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QCOMPARE(frame.page->dateButton()->text(), today + " – " + today);
        const fake::Request read = frame.statReads().last();
        QCOMPARE(read.query.queryItemValue("user_id"), QString("2"));
        QCOMPARE(read.query.queryItemValue("start_date"), today);
        QCOMPARE(read.query.queryItemValue("end_date"), today);
        QCOMPARE(frame.fx.service.requestsTo("/wallet/worker-log/2").size(), 1);
        QVERIFY(frame.page->walletSection()->isVisibleTo(frame.page->walletView()));
        QVERIFY(!frame.page->walletProgress()->isVisibleTo(frame.page->walletView()));
        QVERIFY(frame.page->movements()->rowCount() >= 2);
        // The demo tailor's seeded tasks of today are pending sewing; the sample of ten days ago is
        // not in the period.
        QVERIFY(frame.page->tasks()->rowCount() >= 1);
        for (const WorkerTask &task : frame.page->tasks()->rows())
            QVERIFY(task.productName != std::optional<QString>("Muunad"));
        QVERIFY(frame.page->tasksSummary()->isVisibleTo(frame.page->tasksView()));
    }

    // A period chosen while the task figures load gives exactly one more load, with that period, whose
    // answer is shown; cancelling the picker loads nothing.
    void periodDuringALoad() {
        WorkerStatementFrame frame;
        auto gate = std::make_shared<fake::AnswerGate>();
        frame.fx.service.once(
            "GET", "/production/worker-stats",
            Response::json(
                200,
                Json{{"summary", Json{{"completed_tasks", 9}, {"pending_tasks", 9}, {"total_earned", "99"}}},
                     {"tasks_list", Json::array()}})
                .heldBy(gate));
        const int reads = static_cast<int>(frame.statReads().size());
        frame.page->tabs()->setIndex(1);
        frame.page->setFocus();
        QTest::keyClick(frame.page, Qt::Key_F5);
        QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
        QVERIFY(frame.page->tasksProgress()->isVisibleTo(frame.page->tasksView()));
        QVERIFY(!frame.page->tasksSummary()->isVisibleTo(frame.page->tasksView()));

        QTest::mouseClick(frame.page->dateButton(), Qt::LeftButton);
        DateRangePickerCard *card = nullptr;
        QTRY_VERIFY((card = frame.fx.window->findChild<DateRangePickerCard *>()) != nullptr);
        frame.fx.settle();
        const QDate start = QDate::currentDate().addDays(-12);
        const QDate end = QDate::currentDate().addDays(-1);
        card->startInput()->clear();
        QTest::keyClicks(card->startInput(), start.toString("dd/MM/yyyy"));
        card->endInput()->clear();
        QTest::keyClicks(card->endInput(), end.toString("dd/MM/yyyy"));
        card->confirmButton()->click();
        QTRY_VERIFY(!frame.fx.window->findChild<DateRangePickerCard *>());
        frame.fx.settle();
        QCOMPARE(static_cast<int>(frame.statReads().size()), reads + 1); // still the held one
        gate->release();
        frame.rest();
        QCOMPARE(static_cast<int>(frame.statReads().size()), reads + 2);
        QCOMPARE(frame.statReads().last().query.queryItemValue("start_date"), start.toString(Qt::ISODate));
        QCOMPARE(frame.statReads().last().query.queryItemValue("end_date"), end.toString(Qt::ISODate));
        QCOMPARE(frame.page->dateButton()->text(),
                 start.toString(Qt::ISODate) + " – " + end.toString(Qt::ISODate));
        // The sample piece of ten days ago, with no order.
        QCOMPARE(frame.page->tasks()->rowCount(), 1);
        const ReportRecord sample = frame.page->taskRecord(frame.page->tasks()->at(0));
        QCOMPARE(sample.fields.at(0).value, QString("#—"));
        QCOMPARE(sample.fields.at(1).value, QString("Tolmo"));

        // Cancelled: nothing loads, the period stays.
        QTest::mouseClick(frame.page->dateButton(), Qt::LeftButton);
        QTRY_VERIFY((card = frame.fx.window->findChild<DateRangePickerCard *>()) != nullptr);
        card->cancelButton()->click();
        QTRY_VERIFY(!frame.fx.window->findChild<DateRangePickerCard *>());
        frame.rest();
        QCOMPARE(static_cast<int>(frame.statReads().size()), reads + 2);
        QCOMPARE(frame.page->period().start, start);
    }

    // Rows as sent: an unreadable time as written, no order "#—", no amount "$0.00", a task type of
    // another name as it came; a wallet ask during a wallet load is dropped.
    void rowsAsSent() {
        WorkerStatementFrame frame(2, "Axmed Yuusuf", false);
        auto gate = std::make_shared<fake::AnswerGate>();
        frame.fx.service.once(
            "GET", "/wallet/worker-log/760",
            Response::json(
                200,
                Json{{"worker", Json{{"wallet_balance", "-3"}}},
                     {"logs",
                      Json{{"data",
                            Json::array({Json{{"type", "income"}, {"amount", "4.5"}, {"created_at", "jana"}},
                                         Json{{"type", "payout"}, {"description", "Biil"}}})}}}})
                .heldBy(gate));
        frame.fx.service.once(
            "GET", "/production/worker-stats",
            Response::json(
                200,
                Json{{"tasks_list",
                      Json::array({Json{{"status", "completed"}, {"task_type", "badhan"}, {"dalab_id", 77}},
                                   Json{{"status", "pending"}}})}}));
        frame.fx.navigator->push(PageCatalogue::make(pages::StaffStatement{760, "Worker"}));
        frame.page = qobject_cast<StaffStatementScreen *>(frame.fx.navigator->topPage());
        QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
        // Until this page's own wallet load ends, nothing of the holder shows.
        QVERIFY(frame.page->walletProgress()->isVisibleTo(frame.page->walletView()));
        QVERIFY(!frame.page->walletSection()->isVisibleTo(frame.page->walletView()));
        QCOMPARE(frame.page->movements()->rowCount(), 0);
        frame.page->setFocus();
        QTest::keyClick(frame.page, Qt::Key_F5);
        frame.fx.settle();
        gate->release();
        frame.rest();
        QCOMPARE(frame.fx.service.requestsTo("/wallet/worker-log/760").size(), 1);

        QCOMPARE(frame.page->movements()->rowCount(), 2);
        const ReportRecord in = frame.page->movementRecord(frame.page->movements()->at(0));
        QCOMPARE(in.subtitle, QString("jana"));
        QCOMPARE(in.title, QString("Faahfaahin laguma darin"));
        QCOMPARE(in.chips.first().text, QString("+$4.50"));
        const ReportRecord out = frame.page->movementRecord(frame.page->movements()->at(1));
        QCOMPARE(out.title, QString("Biil"));
        QCOMPARE(out.chips.first().text, QString("-$0.00"));
        QCOMPARE(out.subtitle, QString());

        QCOMPARE(frame.page->tasks()->rowCount(), 2);
        QVERIFY(!frame.page->tasksSummary()->isVisibleTo(frame.page->tasksView()));
        const ReportRecord done = frame.page->taskRecord(frame.page->tasks()->at(0));
        QCOMPARE(done.fields.at(0).value, QString("#77"));
        QCOMPARE(done.fields.at(1).value, QString("badhan"));
        QCOMPARE(done.chips.first().text, QString("Dhamaaday"));
        const ReportRecord waiting = frame.page->taskRecord(frame.page->tasks()->at(1));
        QCOMPARE(waiting.title, QString("Dhar"));
        QCOMPARE(waiting.fields.at(0).value, QString("#—"));
        QCOMPARE(waiting.fields.at(2).value, QString("—"));
        QCOMPARE(waiting.fields.at(3).value, QString("$0.00"));
        QCOMPARE(waiting.chips.first().text, QString("La Sugaya"));
    }

    // With no rows each tab shows its header and the empty-period text; a failed load its own panel.
    void emptyAndFailedTabs() {
        WorkerStatementFrame frame(2, "Axmed Yuusuf", false);
        frame.fx.service.once("GET", "/wallet/worker-log/2",
                              Response::json(200, Json{{"worker", Json{{"wallet_balance", 0}}},
                                                       {"logs", Json{{"data", Json::array()}}}}));
        frame.fx.service.once("GET", "/production/worker-stats",
                              Response::json(500, Json{{"message", "Server Error"}}));
        frame.open(2, "Axmed Yuusuf");
        QVERIFY(frame.page->walletSection()->isVisibleTo(frame.page->walletView()));
        QVERIFY(frame.page->walletView()->showsEmptyState());
        QVERIFY(!frame.page->walletErrorPanel()->isVisibleTo(frame.page->walletView()));
        QVERIFY(frame.page->tasksErrorPanel()->isVisibleTo(frame.page->tasksView()));
        QVERIFY(frame.page->tasksView()->showsEmptyState());
        QVERIFY(!frame.page->tasksSummary()->isVisibleTo(frame.page->tasksView()));
        QVERIFY(frame.page->dateButton()->isVisibleTo(frame.page->tasksView()));

        // The retry loads again and shows the figures.
        QPushButton *retry = frame.page->tasksErrorPanel()->findChild<QPushButton *>();
        QVERIFY(retry);
        retry->click();
        frame.rest();
        QVERIFY(!frame.page->tasksErrorPanel()->isVisibleTo(frame.page->tasksView()));
        QVERIFY(frame.page->tasksSummary()->isVisibleTo(frame.page->tasksView()));
    }
};

QUORVANE_TEST(TestStaffStatementScreen)
#include "test_staff_statement_screen.moc"
