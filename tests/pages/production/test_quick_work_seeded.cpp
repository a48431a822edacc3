// The quick work page against the seeded demo workshop, as the program runs it: the owner sees the
// open tasks, assigns several in bulk, and a lost answer is resent under the same operation id, which
// the service applies only once.
#include "app_fixture.h"
#include "pages/production/production_keys.h"
#include "pages/production/quick_work_screen.h"
#include "pages/production/staff_picker.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/lists/record_list_view.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "workflow_demo.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using fake::Json;
using fake::SeededService;

// Drives the quick work page with real clicks and then checks both sides: what the page shows and
// what the service recorded. Each test gets a new fixture signed in as the owner, opens the page,
// ticks tasks, presses the second button and confirms the dialog. Sending is asynchronous, so a
// helper that waits stands between an action and the checks on its result.
class TestQuickWorkSeeded : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::AppFixture> fx;

    QuickWorkScreen *openQuickWork() {
        auto *page = qobject_cast<QuickWorkScreen *>(
            PageCatalogue::make(pages::QuickWork{}, QStringLiteral("Shaqooyinka")));
        if (!page)
            qFatal("the quick work page is not registered");
        fx->navigator->push(page);
        fx->settle();
        return page;
    }
    // Gives false when the page is still loading or sending at the timeout, so callers wrap it in
    // QVERIFY. It tells nothing about success: a failed send also comes to rest.
    bool rested(QuickWorkScreen *page) {
        const bool idle = QTest::qWaitFor([page] { return !page->isLoading() && !page->isSending(); });
        fx->settle();
        return idle;
    }
    bool confirmDialog() {
        fx->settle();
        auto *button = fx->window->findChild<QPushButton *>(QStringLiteral("confirmButton"));
        if (!button)
            return false;
        // The dialog may delete its button or only hide it. QPointer turns null on deletion, so
        // the wait below never reads a dangling pointer.
        const QPointer<QPushButton> shown(button);
        QTest::mouseClick(button, Qt::LeftButton);
        const bool closed = QTest::qWaitFor([shown] { return !shown || !shown->isVisible(); });
        fx->settle();
        return closed;
    }
    bool chooseFirstWorker(QuickWorkScreen *page) {
        QTest::mouseClick(page->workerButton(), Qt::LeftButton);
        fx->settle();
        auto *picker = qobject_cast<StaffPicker *>(fx->navigator->topPage());
        // The order matters: the null check guards the wait, and the rows are counted only once
        // loading has ended.
        if (!picker || !QTest::qWaitFor([picker] { return !picker->isLoading(); }) ||
            picker->model()->rowCount() == 0)
            return false;
        RecordListView *list = picker->shell()->view();
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(picker->model()->index(0)).center());
        const bool chosen = QTest::qWaitFor([page] { return page->workerId().has_value(); });
        fx->settle();
        return chosen;
    }
    QList<qint64> taskIds(const QuickWorkScreen *page) const {
        QList<qint64> ids;
        // A task without an id is listed as 0, which keeps positions in line with the page's
        // tasks.
        for (const QuickWorkTask &task : page->tasks())
            ids << task.id.value_or(0);
        return ids;
    }

private slots:
    void init() {
        fx = std::make_unique<testing::AppFixture>(QSize(800, 1400));
        QVERIFY(fx->show());
        QVERIFY(fx->signIn(SeededService::ownerPhone()));
    }
    void cleanup() {
        AppToast::dismiss();
        fx.reset();
    }

    void theOwnerAssignsThreeTasksInBulkAndALostAnswerIsAppliedOnce() {
        QuickWorkScreen *page = openQuickWork();
        QVERIFY(rested(page));
        QVERIFY(!page->error());
        // isVisibleTo asks about the label relative to the page, whatever the state of the windows
        // above it.
        QVERIFY(!page->emptyLabel()->isVisibleTo(page));
        QVERIFY(page->tasks().size() >= 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(page->tasks().at(i).taskType, QStringLiteral("Tolmo"));
            QVERIFY(page->setTicked(i, true));
        }
        // Taken before sending, because the reload changes the rows and positions no longer
        // identify these tasks.
        const QList<qint64> before = taskIds(page);
        QVERIFY(chooseFirstWorker(page));
        if (const QString dir = qEnvironmentVariable("QUORVANE_SHOT_DIR"); !dir.isEmpty())
            fx->grab(dir + QStringLiteral("/quick_work_seeded_so"));

        // The answer of the first delivery is lost; the HTTP layer never sends it again by itself.
        QVERIFY(testing::planWorkflowFaults(fx->service, Json::array(), Json::array({"drop"})));
        QTest::mouseClick(page->secondaryButton(), Qt::LeftButton); // assign and complete
        QVERIFY(confirmDialog());
        QVERIFY(rested(page));
        QVERIFY(page->pending());
        // Must be read before the retry, since success removes the entry. A missing entry becomes
        // an empty array, which the body comparison below would then expose.
        const QByteArray stored = fx->prefs->text(page->key()).value_or(QString()).toUtf8();

        QTest::mouseClick(page->retryButton(), Qt::LeftButton);
        QVERIFY(rested(page));
        QVERIFY(!page->pending());
        QVERIFY(!fx->prefs->value(page->key()));
        // Three tasks give three times the $12.00 that the worker's test shows after one.
        QCOMPARE(testing::shownToast(), QStringLiteral("Waa la keydiyay · Wallet: $36.00"));
        const QList<fake::Request> sent = fx->service.requestsTo(QStringLiteral("/workflow/production"));
        QVERIFY(sent.size() >= 2);
        // Every delivery must match the stored text byte for byte, so a request rebuilt on retry
        // would fail here.
        for (const fake::Request &request : sent)
            QCOMPARE(request.body, stored);
        const Json operations = testing::workflowOperations(fx->service);
        QCOMPARE(operations.size(), std::size_t(1));
        QVERIFY(operations[0]["applied"] == Json(1));
        // With one lost delivery and one retry, sent holds 2 requests: the single operation then
        // shows 2 deliveries but is applied once.
        QCOMPARE(operations[0]["deliveries"].get<int>(), static_cast<int>(sent.size()));
        // The list reloads without the three completed tasks.
        for (int i = 0; i < 3; ++i)
            QVERIFY(!taskIds(page).contains(before.at(i)));
    }

    void aWorkerCompletesTheirAssignedTaskAndARejectionDropsTheRequest() {
        // Replaces the owner's session from init, and must come before the page is opened so that
        // it loads as the worker.
        QVERIFY(fx->signIn(SeededService::workerPhone()));
        QuickWorkScreen *page = openQuickWork();
        QVERIFY(rested(page));
        QCOMPARE(page->tasks().size(), qsizetype(1));
        QVERIFY(page->setTicked(0, true));
        QVERIFY(testing::planWorkflowFaults(fx->service, Json::array(), Json::array({"reject_code"})));
        QTest::mouseClick(page->secondaryButton(), Qt::LeftButton);
        QVERIFY(confirmDialog());
        QVERIFY(rested(page));
        QVERIFY(!page->pending());
        QCOMPARE(AppToast::current()->message(), QStringLiteral("Codsigan horay ayaa loo diiday."));
        // The rejected operation stays on record with nothing applied, so it still counts in the
        // total checked below.
        QVERIFY(testing::workflowOperations(fx->service)[0]["applied"] == Json(0));

        // Acting again makes a new operation, which the service applies.
        QVERIFY(page->setTicked(0, true));
        QTest::mouseClick(page->secondaryButton(), Qt::LeftButton);
        QVERIFY(confirmDialog());
        QVERIFY(rested(page));
        QCOMPARE(AppToast::current()->message(), QStringLiteral("Waa la keydiyay · Wallet: $12.00"));
        const Json operations = testing::workflowOperations(fx->service);
        // Index 0 is the rejected operation and index 1 the new one. A resend under the old id
        // would have left the size at 1.
        QCOMPARE(operations.size(), std::size_t(2));
        QVERIFY(operations[1]["applied"] == Json(1));
        QVERIFY(page->tasks().isEmpty());
        QVERIFY(page->emptyLabel()->isVisibleTo(page));
    }
};

QUORVANE_TEST(TestQuickWorkSeeded)
#include "test_quick_work_seeded.moc"
