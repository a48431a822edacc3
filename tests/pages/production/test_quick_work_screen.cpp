// The quick work page over real HTTP: a request is stored before it is sent, resent byte for byte
// with its operation id after a dropped connection, a lost answer or a restart of the page, and
// removed only on confirmation or a definite rejection; the ticking rules and the worker's view.
#include "app_fixture.h"
#include "pages/production/production_keys.h"
#include "pages/production/quick_work_screen.h"
#include "pages/production/staff_picker.h"
#include "strict_json.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/app_text_field.h"
#include "ui/lists/record_list_view.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using fake::Json;
using fake::Response;
using fake::SeededService;
using testing::entryAt;
using testing::jsonBytes;
using testing::jsonOf;
using testing::jsonText;
using testing::textAt;

namespace {

// The service is programmed and its requests are counted by these paths, so the tests share one
// spelling of each.
const QString quickTasksPath = QStringLiteral("/workflow/tasks");
const QString quickProductionPath = QStringLiteral("/workflow/production");

// The branch and the cost are Json values so that a task can carry a number, a text or null. The
// cost is the pay for the task's whole quantity and not for one piece, which matters wherever a
// test ticks a part of it.
Json quickTask(int id, const Json &branch, const char *type = "Tolmo", int quantity = 2,
               const Json &cost = "10") {
    return Json{{"id", id},
                {"item", "Khamiis"},
                {"task_type", type},
                {"customer", "Xaliimo"},
                {"order_id", 500 + id},
                {"quantity", quantity},
                {"cost_amount", cost},
                {"worker_name", nullptr},
                {"branch_id", branch}};
}

// The defaults describe a list that fits on one page; a last page above the current one is what
// offers loading more.
Json quickTaskPage(Json data, int current = 1, int last = 1) {
    return Json{{"data", std::move(data)}, {"current_page", current}, {"last_page", last}};
}

// A preference store that refuses every write while `refuse` is set.
class RefusingPreferenceStore : public MemoryPreferenceStore {
public:
    // Can be switched during a test, so a store can fail first and work again for the retry.
    bool refuse = false;
    bool setValue(const QString &key, const QVariant &value) override {
        // A refused write reports false and leaves an earlier value untouched, because the base
        // class is not called.
        return refuse ? false : MemoryPreferenceStore::setValue(key, value);
    }
};

} // namespace

// A test usually runs open(), then rested(), then ticks and sends, and finally compares the page's
// state with the preference store and with the requests the service received. Those three places
// have to agree about whether a request is pending.
class TestQuickWorkScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::AppFixture> fx;

    // Makes the page through the catalogue, as navigation would, so a missing registration ends
    // the run here. It returns while the first load may still be running, so callers follow it
    // with rested().
    QuickWorkScreen *open() {
        QWidget *made = PageCatalogue::make(pages::QuickWork{}, QStringLiteral("Shaqooyinka"));
        auto *page = qobject_cast<QuickWorkScreen *>(made);
        if (!page)
            qFatal("the quick work page is not registered");
        fx->navigator->push(page);
        fx->settle();
        return page;
    }
    // Waits until the page is neither loading nor sending. It returns false on a timeout, so it
    // belongs inside a QVERIFY or a condition.
    bool rested(QuickWorkScreen *page) {
        const bool idle = QTest::qWaitFor([page] { return !page->isLoading() && !page->isSending(); });
        fx->settle();
        return idle;
    }
    // Answers the open confirmation dialog.
    bool answerDialog(bool confirm) {
        // The dialog may have been requested just before, so the events are settled before its
        // button is looked for.
        fx->settle();
        // Searches the whole window, since the dialog is not a child of the quick work page. False
        // is returned when no dialog is open.
        auto *button = fx->window->findChild<QPushButton *>(confirm ? QStringLiteral("confirmButton")
                                                                    : QStringLiteral("cancelButton"));
        if (!button)
            return false;
        // Closing the dialog can delete the button. The QPointer turns null then, so the wait
        // below never touches a deleted widget.
        const QPointer<QPushButton> shown(button);
        QTest::mouseClick(button, Qt::LeftButton);
        // The action goes on once the dialog has closed.
        const bool closed = QTest::qWaitFor([shown] { return !shown || !shown->isVisible(); });
        fx->settle();
        return closed;
    }
    // Gives an empty text when nothing is stored. Tests that must tell a missing value from an
    // empty one ask the preference store directly.
    QString stored(QuickWorkScreen *page) const { return fx->prefs->text(page->key()).value_or(QString()); }
    // Keeps the raw bytes in order of arrival, because a resent request must be the same text and
    // not merely equal JSON.
    QList<QByteArray> sentBodies() const {
        QList<QByteArray> bodies;
        for (const fake::Request &request : fx->service.requestsTo(quickProductionPath))
            bodies << request.body;
        return bodies;
    }
    // Ticks the first `count` tasks in the assigned mode and confirms "Dhammee → wallet".
    QuickWorkScreen *sendCompletion(int count) {
        // Returns null when a step fails, so callers check the page first. It does not wait for
        // the answer: the caller either calls rested() or looks at the page while the request is
        // still out.
        QuickWorkScreen *page = open();
        if (!rested(page))
            return nullptr;
        // A change of mode loads the list again, so the ticks below must wait until that has
        // finished.
        QTest::mouseClick(page->modeButton(QStringLiteral("assigned")), Qt::LeftButton);
        if (!rested(page))
            return nullptr;
        for (int i = 0; i < count; ++i)
            QTest::mouseClick(page->checkBox(i), Qt::LeftButton);
        QTest::mouseClick(page->secondaryButton(), Qt::LeftButton);
        if (!answerDialog(true))
            return nullptr;
        return page;
    }

private slots:
    // Runs before each test and before each data row, so every case starts with a new fixture and
    // the owner signed in. Tests that need another user, list or store change it before they open
    // a page.
    void init() {
        fx = std::make_unique<testing::AppFixture>(QSize(800, 1400));
        QVERIFY(fx->show());
        QVERIFY(fx->signIn(SeededService::ownerPhone()));
        // Four tasks chosen for the ticking rules. In order they have branch 11 as a number,
        // branch 11 as text with another task type, no branch, and branch 12. Tests address them
        // by position, so the order must stay.
        const Json four = Json::array(
            {quickTask(1, 11), quickTask(2, "11", "Jarjarid"), quickTask(3, nullptr), quickTask(4, 12)});
        fx->service.on("GET", quickTasksPath, Response::json(200, quickTaskPage(four)));
    }
    void cleanup() {
        // The toast goes first, while the fixture's window still exists.
        AppToast::dismiss();
        fx.reset();
    }

    void aDroppedAnswerKeepsTheRequestWhichARestartResendsByteForByte() {
        const Json two = Json::array({quickTask(1, 11), quickTask(2, 11)});
        fx->service.on("GET", quickTasksPath, Response::json(200, quickTaskPage(two)));
        // Qt resends once by itself when a connection closes before any answer: drop both.
        fx->service.on("POST", quickProductionPath, Response::dropped());
        QuickWorkScreen *page = open();
        QVERIFY(rested(page));
        const Json &user = fx->auth->user();
        // The key holds both the business and the user, so a request left by one user is not
        // offered to another on the same device.
        QCOMPARE(page->key(), QStringLiteral("production_pending_%1_%2")
                                  .arg(jsonText(entryAt(user, "business_id")), // whole numbers
                                       jsonText(entryAt(user, "id"))));
        QTest::mouseClick(page->modeButton(QStringLiteral("assigned")), Qt::LeftButton);
        QVERIFY(rested(page));
        QCOMPARE(page->mode(), QStringLiteral("assigned"));
        // The second task is ticked before the first, so that the entries checked below show the
        // ticking order and not the list order.
        QTest::mouseClick(page->checkBox(1), Qt::LeftButton);
        QTest::mouseClick(page->checkBox(0), Qt::LeftButton);
        QTest::mouseClick(page->secondaryButton(), Qt::LeftButton);
        QVERIFY(answerDialog(true));
        QVERIFY(rested(page));

        QVERIFY(page->pending());
        QVERIFY(page->pendingPanel()->isVisibleTo(page));
        QCOMPARE(testing::shownToast(), QStringLiteral("Jawaabta lama xaqiijin. Ku celi isla codsiga."));
        // The number of bodies is not fixed, since Qt may have sent the dropped request a second
        // time. At least one is required, and the first serves as the reference for all later
        // attempts.
        const QList<QByteArray> first = sentBodies();
        QVERIFY(!first.isEmpty());
        const QByteArray body = first.first();
        // The store holds exactly the bytes that were sent, so a later retry does not have to
        // build the request again.
        QCOMPARE(stored(page).toUtf8(), body);
        const Json request = jsonOf(body);
        QCOMPARE(textAt(request, "action"), QStringLiteral("complete"));
        QVERIFY(!request.contains("worker_id"));
        // Entries in ticking order, each with its ticked quantity.
        QCOMPARE(jsonBytes(entryAt(request, "entries")),
                 QByteArray(R"([{"id":2,"quantity":2},{"id":1,"quantity":2}])"));
        // The first 16 characters are the opening brace, the quoted key and the colon, which shows
        // that the operation id is the first key of the stored and sent text.
        QCOMPARE(jsonBytes(request).left(16), QByteArray(R"({"operation_id":)"));

        // The program closes and the page is opened again: only the same request can be sent.
        const QString key = page->key();
        // Deleting the page throws away its memory of the request, so the next page can know it
        // only from the preference store.
        delete page;
        fx->settle();
        // A different list shows that the new page does load tasks, while the pending request
        // still keeps them locked.
        fx->service.on("GET", quickTasksPath,
                       Response::json(200, quickTaskPage(Json::array({quickTask(7, 11)}), 1, 1)));
        QuickWorkScreen *again = open();
        QVERIFY(rested(again));
        QCOMPARE(again->key(), key);
        QVERIFY(again->pending());
        QVERIFY(again->pendingPanel()->isVisibleTo(again));
        QVERIFY(again->retryButton()->isEnabled());
        // From here on the checks cover the controls that could change the list, the ticks or the
        // request. Only the retry stays available, since a second request beside an unconfirmed
        // one could record the same work twice.
        QVERIFY(!again->refreshButton()->isEnabled());
        QVERIFY(!again->modeSwitch()->isEnabled());
        QVERIFY(!again->searchField()->lineEdit()->isEnabled());
        QVERIFY(!again->checkBox(0)->isEnabled());
        QVERIFY(!again->primaryButton()->isEnabled());
        QVERIFY(!again->secondaryButton()->isEnabled());
        // The rule holds in setTicked itself and not merely through the disabled check box.
        QVERIFY(!again->setTicked(0, true));
        // Screenshots are written only when the environment variable names a folder; a normal run
        // skips this.
        if (const QString dir = qEnvironmentVariable("QUORVANE_SHOT_DIR"); !dir.isEmpty())
            fx->grab(dir + QStringLiteral("/quick_work_pending_so"));

        // Still no answer: kept. Then confirmed: removed, and the list loads again.
        QTest::mouseClick(again->retryButton(), Qt::LeftButton);
        QVERIFY(rested(again));
        QVERIFY(again->pending());
        fx->service.on("POST", quickProductionPath, Response::json(200, Json{{"wallet_credit", "20.00"}}));
        // Taken just before the confirmed retry, so that the later comparison counts the single
        // reload it causes.
        const int loads = fx->service.count(quickTasksPath);
        QTest::mouseClick(again->retryButton(), Qt::LeftButton);
        QVERIFY(rested(again));
        // Covers the attempts of both pages, including any that Qt repeated. One differing byte,
        // such as a new operation id, would fail here.
        for (const QByteArray &sent : sentBodies())
            QCOMPARE(sent, body);
        QVERIFY(!again->pending());
        // The key must be gone and not just empty, because a stored value is what locks the page
        // at its next opening.
        QVERIFY(!fx->prefs->value(key));
        QVERIFY(!again->pendingPanel()->isVisibleTo(again));
        QCOMPARE(testing::shownToast(), QStringLiteral("Waa la keydiyay · Wallet: $20.00"));
        QCOMPARE(fx->service.count(quickTasksPath), loads + 1);
        QVERIFY(again->checkBox(0)->isEnabled());
    }

    // Over a long list the worker choice stays in view wherever the list is scrolled (it serves the
    // buttons of the bottom bar), and so does the panel of a request awaiting confirmation.
    void theWorkerChoiceAndThePendingPanelStayInView() {
        // The fixture's window is 1400 high. At 640 the thirty tasks no longer fit, which the
        // check of the scroll bar's maximum confirms.
        fx->window->resize(800, 640);
        Json many = Json::array();
        for (int id = 1; id <= 30; ++id)
            many.push_back(quickTask(id, 11));
        fx->service.on("GET", quickTasksPath, Response::json(200, quickTaskPage(many)));
        fx->service.on("POST", quickProductionPath, Response::dropped());
        QuickWorkScreen *page = open();
        QVERIFY(rested(page));
        auto *scroll = page->findChild<QScrollArea *>();
        QVERIFY(scroll);
        QScrollBar *bar = scroll->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // Two checks are needed. A widget inside a scroll area can lie within the page's rectangle
        // and still be cut off by the viewport, so the visible region must also equal the widget's
        // full rectangle.
        const auto inView = [page](QWidget *widget) {
            const QRect shown(widget->mapTo(page, QPoint(0, 0)), widget->size());
            return widget->isVisible() && page->rect().contains(shown) &&
                   widget->visibleRegion().boundingRect() == widget->rect();
        };

        // At the top: the first task ticked, the worker choice in view; "Xilsaar dhammaan" without a
        // worker points at it.
        bar->setValue(0);
        QTest::mouseClick(page->checkBox(0), Qt::LeftButton);
        fx->settle();
        QVERIFY(inView(page->workerButton()));
        // One task is ticked but no worker is chosen, so the click ends in a hint and not in a
        // dialog.
        QTest::mouseClick(page->primaryButton(), Qt::LeftButton);
        QCOMPARE(testing::shownToast(), QStringLiteral("Dooro shaqaalaha."));
        QVERIFY(inView(page->workerButton()));
        // At the bottom too.
        bar->setValue(bar->maximum());
        fx->settle();
        QVERIFY(inView(page->workerButton()));

        // A lost answer with the list scrolled to its end: the panel is in view at once.
        QTest::mouseClick(page->modeButton(QStringLiteral("assigned")), Qt::LeftButton);
        QVERIFY(rested(page));
        bar->setValue(bar->maximum());
        fx->settle();
        // The thirtieth and last task, which is on screen because the list was just scrolled to
        // its end.
        QTest::mouseClick(page->checkBox(29), Qt::LeftButton);
        QTest::mouseClick(page->secondaryButton(), Qt::LeftButton);
        QVERIFY(answerDialog(true));
        QVERIFY(rested(page));
        QVERIFY(page->pending());
        // Asks for the lower half and not the exact end, since the panel that has just appeared
        // may change the scroll range.
        QVERIFY(bar->value() > bar->maximum() / 2); // the list still shows its end
        QVERIFY(inView(page->pendingPanel()));
        QVERIFY(inView(page->retryButton()));
    }

    // A hanging answer leaves the request open, so the page can be examined and then destroyed
    // while it is sending.
    void anAnswerLostWhileThePageClosesIsPendingAtTheNextOpening() {
        fx->service.on("POST", quickProductionPath, Response::hanging());
        QuickWorkScreen *page = sendCompletion(1);
        QVERIFY(page);
        // Waits until the service has received the request, so that the page is closed after
        // sending and not before.
        QVERIFY(QTest::qWaitFor([this] { return fx->service.count(quickProductionPath) == 1; }));
        QVERIFY(page->isSending());
        // Back is refused while the request is out.
        fx->navigator->handleBack();
        fx->settle();
        QCOMPARE(fx->navigator->topPage(), static_cast<QWidget *>(page));
        const QByteArray body = sentBodies().first();
        // No answer has come yet and the request is already stored, which is what lets it survive
        // the page's end.
        QCOMPARE(stored(page).toUtf8(), body);
        delete page;
        fx->settle();

        // Any earlier answer hung; this one is a 201 with the credit as a number, and it counts as
        // a confirmation just like the 200 with a text amount.
        fx->service.on("POST", quickProductionPath, Response::json(201, Json{{"wallet_credit", 5}}));
        QuickWorkScreen *again = open();
        QVERIFY(rested(again));
        QVERIFY(again->pending());
        QTest::mouseClick(again->retryButton(), Qt::LeftButton);
        QVERIFY(rested(again));
        // One body comes from the deleted page and one from the retry. Opening the page again
        // sends nothing by itself.
        QCOMPARE(sentBodies().size(), 2);
        QCOMPARE(sentBodies().last(), body);
        QVERIFY(!again->pending());
        QVERIFY(!fx->prefs->value(again->key()));
    }

    // The column "kept" separates a definite refusal from an outcome that is still open. A refused
    // request is dropped; an unclear one has to stay, because the service may have recorded the
    // work.
    void failuresKeepOrDropTheRequest_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("toast");
        QTest::newRow("422 rejects") << 422 << QByteArray(R"({"message":"Tirada waa khalad"})") << false
                                     << "Tirada waa khalad";
        // The refusal is named by an error code in the reply, and its message is shown to the
        // user.
        QTest::newRow("rejected code")
            << 409 << QByteArray(R"({"error_code":"WORKFLOW_REJECTED","message":"Horay"})") << false
            << "Horay";
        // The message is shown as with a refusal, but a server error does not tell whether the
        // work was recorded, so the request stays.
        QTest::newRow("server error keeps")
            << 500 << QByteArray(R"({"message":"db down"})") << true << "db down";
        // Even a 200 confirms nothing when its body cannot be read.
        QTest::newRow("unreadable answer keeps")
            << 200 << QByteArray("<html>") << true << "Jawaabta lama xaqiijin. Ku celi isla codsiga.";
    }
    void failuresKeepOrDropTheRequest() {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(bool, kept);
        QFETCH(QString, toast);
        // Built from plain text, because one of the replies is deliberately no JSON although its
        // content type says so.
        fx->service.on("POST", quickProductionPath, Response::text(status, reply, "application/json"));
        QuickWorkScreen *page = sendCompletion(2);
        QVERIFY(page);
        QVERIFY(rested(page));
        QCOMPARE(sentBodies().size(), 1);
        QCOMPARE(testing::shownToast(), toast);
        // The page's memory, the store and the panel must agree. If they differed, the user could
        // see no pending request while the stored one locks the page at its next opening.
        QCOMPARE(page->pending().has_value(), kept);
        QCOMPARE(fx->prefs->value(page->key()).has_value(), kept);
        QCOMPARE(page->pendingPanel()->isVisibleTo(page), kept);
        if (kept) {
            QCOMPARE(stored(page).toUtf8(), sentBodies().first());
            return;
        }
        // After a rejection the user acts again: a new operation id.
        QTest::mouseClick(page->secondaryButton(), Qt::LeftButton);
        QVERIFY(answerDialog(true));
        QVERIFY(rested(page));
        QCOMPARE(sentBodies().size(), 2);
        const Json first = jsonOf(sentBodies().at(0));
        const Json second = jsonOf(sentBodies().at(1));
        QVERIFY(entryAt(first, "operation_id").is_string());
        // With the old id a corrected request could be taken for a repeat of the rejected one.
        QVERIFY(entryAt(first, "operation_id") != entryAt(second, "operation_id"));
    }

    void aRefusedStoreWriteSendsNothing() {
        auto store = std::make_shared<RefusingPreferenceStore>();
        store->refuse = true;
        // Registered before the page is opened, so the page works with this store. The test
        // therefore reads the store directly and not through the fixture's preferences.
        PlatformRegistry::registerFacility<PreferenceStore>(store);
        fx->service.on("POST", quickProductionPath, Response::json(200, Json{{"wallet_credit", 1}}));
        QuickWorkScreen *page = sendCompletion(1);
        QVERIFY(page);
        QVERIFY(rested(page));
        // The service would have accepted the request, so the count of 0 shows that the failed
        // write alone held it back. A request sent without being stored would be lost if the page
        // closed before the answer.
        QCOMPARE(fx->service.count(quickProductionPath), 0);
        QVERIFY(page->pending());
        QCOMPARE(testing::shownToast(), QStringLiteral("Jawaabta lama xaqiijin. Ku celi isla codsiga."));
        // Copied before the retry, because a confirmed request no longer exists on the page.
        const QByteArray request = page->pending()->body;
        store->refuse = false;
        QTest::mouseClick(page->retryButton(), Qt::LeftButton);
        QVERIFY(rested(page));
        // The retry sends the very request that was prepared at first, with its operation id, and
        // sends it once.
        QCOMPARE(sentBodies(), QList<QByteArray>{request});
        QVERIFY(!page->pending());
        QVERIFY(!store->value(page->key()));
    }

    void anUnreadableStoredRequestIsShownAndKept() {
        // Written before the page exists, under the key the page will work out for the signed-in
        // user.
        fx->prefs->setValue(QuickWorkScreen::pendingKey(fx->auth->currentUser()),
                            QStringLiteral("{not json"));
        QuickWorkScreen *page = open();
        QVERIFY(rested(page));
        QVERIFY(page->error());
        QVERIFY(page->errorLabel()->isVisibleTo(page));
        // The page stops before it reads any task: while the stored text cannot be understood, it
        // is unknown whether a request is still open.
        QCOMPARE(fx->service.count(quickTasksPath), 0);
        QVERIFY(!page->refreshButton()->isEnabled());
        // The text is left exactly as it was. Removing it would lose the only trace of a request
        // that may have been sent.
        QCOMPARE(fx->prefs->text(page->key()), std::optional<QString>(QStringLiteral("{not json")));
    }

    void tickingRulesAndQuantities() {
        QuickWorkScreen *page = open();
        QVERIFY(rested(page));
        QCOMPARE(page->mode(), QStringLiteral("unassigned"));
        QCOMPARE(page->tasks().size(), 4);
        // Task 3 has no branch of its own and takes the current branch (11).
        QVERIFY(page->setTicked(0, true));
        QVERIFY(page->setTicked(2, true));
        // A task of another branch is refused.
        QVERIFY(!page->setTicked(3, true));
        QCOMPARE(testing::shownToast(), QuickWorkScreen::branchRuleText);
        // The refused tick is also taken back on screen, so the box and the selection do not drift
        // apart.
        QVERIFY(!page->checkBox(3)->isChecked());
        QVERIFY(page->primaryButton()->isEnabled());
        // Two task types: no worker, no assignment.
        QVERIFY(page->setTicked(1, true));
        QVERIFY(page->typeNotice()->isVisibleTo(page));
        QVERIFY(!page->workerButton()->isEnabled());
        QVERIFY(!page->primaryButton()->isEnabled());
        QVERIFY(!page->secondaryButton()->isEnabled());
        QVERIFY(page->setTicked(1, false));

        AppTextField *quantity = page->quantityField(0);
        QVERIFY(quantity && quantity->isVisibleTo(page));
        // The field starts with the task's full quantity, which is also the most that can be
        // entered.
        QCOMPARE(quantity->lineEdit()->text(), QStringLiteral("2"));
        // The task has 2 pieces, so 1 and 2 are valid. These inputs try zero, a negative number, a
        // letter, one piece too many and an empty field.
        for (const char *typed : {"0", "-1", "x", "3", ""}) {
            quantity->lineEdit()->selectAll();
            QTest::keyClicks(quantity->lineEdit(), QString::fromLatin1(typed));
            // An empty text types nothing, so Backspace is needed to delete the selected content.
            if (!*typed)
                QTest::keyClick(quantity->lineEdit(), Qt::Key_Backspace);
            QVERIFY2(!page->primaryButton()->isEnabled(), typed);
            QVERIFY2(!page->secondaryButton()->isEnabled(), typed);
        }
        quantity->lineEdit()->selectAll();
        QTest::keyClicks(quantity->lineEdit(), QStringLiteral("1"));
        QVERIFY(page->primaryButton()->isEnabled());
        QCOMPARE(page->selected().first(), (std::pair<qint64, int>(1, 1)));
        // Half of task 1 (10 for 2) and all of task 3 (10 for 2).
        QCOMPARE(page->totalPay(), Money::fromCents(1500));

        // Assigning asks for a worker first.
        QTest::mouseClick(page->primaryButton(), Qt::LeftButton);
        QCOMPARE(testing::shownToast(), QStringLiteral("Dooro shaqaalaha."));
        QCOMPARE(fx->service.count(quickProductionPath), 0);
    }

    void theHundredAndFirstTaskIsRefused() {
        Json many = Json::array();
        for (int id = 1; id <= 101; ++id)
            many.push_back(quickTask(id, 11, "Tolmo", 1, "0"));
        fx->service.on("GET", quickTasksPath, Response::json(200, quickTaskPage(many)));
        QuickWorkScreen *page = open();
        QVERIFY(rested(page));
        // Positions 0 to 99 fill the limit; position 100 is the hundred and first task and is
        // refused with the same text as a task of another branch.
        for (int i = 0; i < 100; ++i)
            QVERIFY(page->setTicked(i, true));
        QVERIFY(!page->setTicked(100, true));
        QCOMPARE(page->selected().size(), 100);
        QCOMPARE(testing::shownToast(), QuickWorkScreen::branchRuleText);
    }

    void aZeroQuantityTaskAddsNoPay() {
        // The first task would divide its cost of 40 by a quantity of 0, and the second has a cost
        // that is no number. Both can be ticked, and both add zero.
        const Json odd =
            Json::array({quickTask(1, 11, "Tolmo", 0, "40"), quickTask(2, 11, "Tolmo", 4, "abc")});
        fx->service.on("GET", quickTasksPath, Response::json(200, quickTaskPage(odd)));
        QuickWorkScreen *page = open();
        QVERIFY(rested(page));
        QVERIFY(page->setTicked(0, true));
        QVERIFY(page->setTicked(1, true));
        QVERIFY(page->totalPay().isZero());
    }

    // A task that moved onto the next page while the list was read shows twice; the confirmation
    // counts its pay once, as the request sends it once.
    void aTaskListedOnTwoPagesIsPaidOnce() {
        QuickWorkScreen *page = open();
        QVERIFY(rested(page));
        // The two single answers are queued after the page's first load, or that load would use
        // one up. The change of mode takes the first and loading more takes the second.
        fx->service.once("GET", quickTasksPath,
                         Response::json(200, quickTaskPage(Json::array({quickTask(1, 11, "Tolmo", 2, "10"),
                                                                        quickTask(2, 11, "Tolmo", 3, "10")}),
                                                           1, 2)));
        fx->service.once("GET", quickTasksPath,
                         Response::json(200, quickTaskPage(Json::array({quickTask(2, 11, "Tolmo", 3, "10"),
                                                                        quickTask(5, 11, "Tolmo", 1, "4.5")}),
                                                           2, 2)));
        QTest::mouseClick(page->modeButton(QStringLiteral("assigned")), Qt::LeftButton);
        QVERIFY(rested(page));
        QVERIFY(page->setTicked(0, true));
        QVERIFY(page->setTicked(1, true));
        QTest::mouseClick(page->loadMoreButton(), Qt::LeftButton);
        QVERIFY(rested(page));
        QCOMPARE(page->currentPage(), 2);
        // The list now shows tasks 1, 2, 2 and 5, so position 3 is task 5. The repeated row of
        // task 2 needs no tick of its own.
        QVERIFY(page->setTicked(3, true));
        QCOMPARE(page->selected().size(), 3);
        // 10.00 + 10.00 + 4.50 gives 24.50. Counting the repeated row as well would give 34.50.
        QCOMPARE(page->totalPay(), Money::fromCents(2450));
        QTest::mouseClick(page->secondaryButton(), Qt::LeftButton);
        fx->settle();
        auto *message = fx->window->findChild<QLabel *>(QStringLiteral("dialogMessage"));
        QVERIFY(message);
        QVERIFY2(message->text().startsWith(QStringLiteral("3 shaqo · $24.50\n")),
                 qPrintable(message->text()));
        QVERIFY(answerDialog(false));
    }

    void assigningSendsTheChosenWorkerOfTheBranchAndTaskType() {
        fx->service.on("POST", quickProductionPath, Response::json(200, Json{{"wallet_credit", 0}}));
        QuickWorkScreen *page = open();
        QVERIFY(rested(page));
        QVERIFY(page->setTicked(2, true));
        QVERIFY(page->setTicked(0, true));
        QVERIFY(page->workerButton()->isEnabled());
        QCOMPARE(page->workerButton()->text(), QStringLiteral("Dooro shaqaale"));
        // A QVERIFY inside a lambda leaves only the lambda. The lines after each call therefore
        // read the page again and do not rely on the choice having succeeded.
        auto chooseFirst = [this, page] {
            QTest::mouseClick(page->workerButton(), Qt::LeftButton);
            fx->settle();
            auto *picker = qobject_cast<StaffPicker *>(fx->navigator->topPage());
            QVERIFY(picker);
            QVERIFY(QTest::qWaitFor([picker] { return !picker->isLoading(); }));
            QVERIFY(picker->model()->rowCount() > 0);
            RecordListView *list = picker->shell()->view();
            const QPoint first = list->visualRect(picker->model()->index(0)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
            // The choice reaches the page after the picker has been clicked, so the test waits for
            // the worker's id.
            QVERIFY(QTest::qWaitFor([page] { return page->workerId().has_value(); }));
            fx->settle();
        };
        chooseFirst();
        const QUrlQuery staffQuery = fx->service.requestsTo(QStringLiteral("/wallet/balances")).last().query;
        // The branch is 11 although one of the ticked tasks has none, and the role tailor follows
        // from their common task type.
        QCOMPARE(staffQuery.queryItemValue(QStringLiteral("branch_id")), QStringLiteral("11"));
        QCOMPARE(staffQuery.queryItemValue(QStringLiteral("staff_role")), QStringLiteral("tailor"));
        QVERIFY(page->workerName());
        QCOMPARE(page->workerButton()->text(), *page->workerName());
        // Any change of the ticks forgets the worker.
        QVERIFY(page->setTicked(2, false));
        QVERIFY(!page->workerId());
        QVERIFY(page->setTicked(2, true));
        chooseFirst();
        const qint64 worker = *page->workerId();

        QTest::mouseClick(page->primaryButton(), Qt::LeftButton);
        fx->settle();
        if (const QString dir = qEnvironmentVariable("QUORVANE_SHOT_DIR"); !dir.isEmpty())
            fx->grab(dir + QStringLiteral("/quick_work_confirm_so"));
        QVERIFY(answerDialog(true));
        QVERIFY(rested(page));
        QCOMPARE(sentBodies().size(), 1);
        const Json request = jsonOf(sentBodies().first());
        QCOMPARE(textAt(request, "action"), QStringLiteral("assign"));
        QCOMPARE_JSON(entryAt(request, "worker_id"), Json(worker));
        // Task 3 was ticked first but then unticked and ticked again, so it now comes after task
        // 1.
        QCOMPARE(jsonBytes(entryAt(request, "entries")),
                 QByteArray(R"([{"id":1,"quantity":2},{"id":3,"quantity":2}])"));
        QVERIFY(!page->pending());
        // The ticks are cleared after a confirmed request, so the same work is not sent again by
        // another click.
        QVERIFY(page->selected().isEmpty());
    }

    void aCancelledConfirmationSendsNothing() {
        QuickWorkScreen *page = open();
        QVERIFY(rested(page));
        QTest::mouseClick(page->modeButton(QStringLiteral("assigned")), Qt::LeftButton);
        QVERIFY(rested(page));
        QVERIFY(page->setTicked(0, true));
        QVERIFY(page->setTicked(1, true)); // two task types may be completed together
        QTest::mouseClick(page->secondaryButton(), Qt::LeftButton);
        fx->settle();
        auto *message = fx->window->findChild<QLabel *>(QStringLiteral("dialogMessage"));
        QVERIFY(message);
        // Two tasks at 10 each make $20.00. The second line tells the user that the amount is
        // booked inside the wallet.
        QCOMPARE(message->text(), QStringLiteral("2 shaqo · $20.00\nLacagtani waa xisaab gudaha wallet-ka. "
                                                 "EVC dhab ah ma baxayo."));
        QVERIFY(answerDialog(false));
        fx->settle();
        QVERIFY(!page->pending());
        QCOMPARE(fx->service.count(quickProductionPath), 0);
        // Nothing was stored either: the request is written after the confirmation and not when
        // the dialog opens.
        QVERIFY(!fx->prefs->value(page->key()));
    }

    void aWorkerSeesOnlyTheAssignedTasks() {
        // Signs in over the owner from init(), before the page is opened, so the page is built for
        // the worker's role.
        QVERIFY(fx->signIn(SeededService::workerPhone()));
        QuickWorkScreen *page = open();
        QVERIFY(rested(page));
        QCOMPARE(page->mode(), QStringLiteral("assigned"));
        QVERIFY(!page->modeSwitch()->isVisibleTo(page));
        const QByteArray query = fx->service.requestsTo(quickTasksPath).last().rawQuery;
        // Compared as raw text, so the order of the parameters counts and an empty search is still
        // sent.
        QVERIFY(query.startsWith("mode=assigned&page=1&search="));
        QVERIFY(page->setTicked(0, true));
        // The field may be missing or merely hidden; either way a worker cannot change the
        // quantity.
        QVERIFY(!page->quantityField(0) || !page->quantityField(0)->isVisibleTo(page));
        QVERIFY(!page->workerButton()->isVisibleTo(page));
        QVERIFY(!page->primaryButton()->isVisibleTo(page));
        QVERIFY(page->secondaryButton()->isEnabled());
        fx->theme->setLanguage(QStringLiteral("en"));
        fx->settle();
        if (const QString dir = qEnvironmentVariable("QUORVANE_SHOT_DIR"); !dir.isEmpty())
            fx->grab(dir + QStringLiteral("/quick_work_worker_en"));
    }
};

// As the class is declared in this .cpp file, the generated .moc has to be included after it.
QUORVANE_TEST(TestQuickWorkScreen)
#include "test_quick_work_screen.moc"
