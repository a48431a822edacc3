// The batch orders page over real HTTP against the seeded demo: entries sent strictly in order,
// stopping on an unconfirmed send and going on after a definite rejection; each order's operation id
// applied once by the service, also across a restart of the page in the middle of a send; the batch
// store with its drafts, photos and receipts kept across restarts; refused store writes reported.
// The customer picker and the order wizard are stand-ins that answer fixed values.
#include "app_fixture.h"
#include "data/orders/order_batch.h"
#include "data/orders/order_draft_photos.h"
#include "order_photo_fixtures.h"
#include "pages/orders/batch_orders_screen.h"
#include "pages/orders/orders_keys.h"
#include "pages/receipts/receipt_preview_screen.h"
#include "strict_json.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/app_button.h"
#include "ui/frames/page_app_bar.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "workflow_demo.h"

#include <platform/image_codec.h>
#include <platform/image_picker.h>
#include <platform/platform_registry.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <deque>
#include <utility>

using fake::Json;
using fake::SeededService;
using testing::entryAt;
using testing::textAt;

namespace {

// The tests use this one path both to count and to filter the requests the service recorded, so a
// count of 0 here is the proof that no order left the page.
const QString batchOrdersPath = QStringLiteral("/workflow/orders");

// A page that leaves its route at once with a fixed result (or none); a held one stays until the
// test pops it.
class BatchStandInPage : public QWidget {
public:
    // With `held` set the page never pops itself, so the result given here goes unused; the test
    // supplies one when it pops the page.
    explicit BatchStandInPage(std::optional<QVariant> result, bool held = false)
        : result_(std::move(result)), held_(held) {}

protected:
    // The pop waits for the next turn of the event loop, because the page is shown while the
    // navigator may still be busy pushing it. `done_` keeps a second show event from posting
    // another pop, which would take away the page underneath. With `this` as the timer's context,
    // a page destroyed first pops nothing.
    void showEvent(QShowEvent *event) override {
        QWidget::showEvent(event);
        if (done_ || held_)
            return;
        done_ = true;
        QTimer::singleShot(0, this, [this] {
            if (Navigator *navigator = Navigator::of(this))
                navigator->pop(result_);
        });
    }

private:
    // Empty means the page was closed without an answer, as when the user backs out.
    std::optional<QVariant> result_;
    bool held_;
    bool done_ = false;
};

// The built-in codec behind a gate: each photo waits until the test lets it through, so that a
// preparation is as slow as the test wants (never more than ten seconds, should the test fail).
class GatedImageCodec : public ImageCodec {
public:
    // `entered` is released before the wait, so the test can tell that a preparation has reached
    // this point while it is still blocked. The result of the wait is ignored: after a permit or
    // after ten seconds the photo is encoded all the same. The wait blocks the calling thread.
    std::optional<QByteArray> encodeJpeg(const QByteArray &source, const JpegSteps &steps) const override {
        entered.release();
        (void)gate.tryAcquire(1, 10000);
        return QtImageCodec().encodeJpeg(source, steps);
    }
    // Both are mutable because `encodeJpeg()` is const. The test only reads how many permits
    // `entered` holds and never takes one, so its count grows with each photo.
    mutable QSemaphore entered;
    mutable QSemaphore gate;
};

// What the stand-ins answer, in order, and what the wizard was opened with.
struct BatchStandIns {
    // Each multi-select picker takes the front list; with none left it closes without an answer.
    std::deque<QList<Customer>> picks;
    // An empty optional is a queued answer too: that wizard closes without a draft and still uses
    // up its place, so the drafts behind it stay matched to their calls.
    std::deque<std::optional<Json>> drafts;
    // Grows by one for every wizard opened, held ones and those closed without a draft included,
    // so its size tells a test that a click really opened the wizard.
    QList<CreateOrderArgs> wizardCalls;
    bool holdWizard = false; // the next wizard stays open until the test pops it
};
// The page factories registered in `init()` read their answers through this pointer without a null
// check, so it has to be set for as long as one of those pages can be opened.
BatchStandIns *batchStandIns = nullptr;

// Ids start at 201: 201, 202 and 203 pick names 0, 1 and 2, and 204 starts over at 0. A smaller id
// would give a negative index into the array. The phone ends in the id, so customer 202 gets
// 25261555202.
Customer batchCustomer(qint64 id) {
    static const char *const names[] = {"Xaliimo Cabdi", "Cabdiraxmaan Nuur", "Maxamed Warsame"};
    Customer customer;
    customer.id = id;
    customer.businessId = 3;
    customer.branchId = 11;
    customer.name = QString::fromLatin1(names[(id - 201) % 3]);
    customer.phone = QStringLiteral("25261555%1").arg(id);
    return customer;
}

// A draft as the wizard hands it back: one garment, with a fabric photo when given.
Json batchDraft(qint64 customerId, const QString &photo = {}) {
    // The sums agree with each other: 25.0 for one garment is the total, and 10.0 paid leaves 15.0
    // due. A test that changes `paid` has to adjust `summary_due` itself if it wants them to stay
    // in step. Without a photo the path is JSON null, not an empty string.
    const Json item{
        {"product_id", 1},
        {"price", 25.0},
        {"quantity", 1},
        {"wearer_name", "Cabdi"},
        {"details", nullptr},
        {"is_customer_fabric", 0},
        {"fabric_notes", nullptr},
        {"inventory_usage", Json::array()},
        {"product", {{"id", 1}, {"name", "Khamiis"}, {"is_active", true}, {"consumables_cost", 0}}},
        {"fabric_image_path", photo.isEmpty() ? Json() : Json(photo.toStdString())},
        {"design_image_path", nullptr},
        {"draft_usage", Json::array()}};
    // The customer id matters to the page, which refuses a draft whose customer is not the one of
    // the entry being edited.
    return Json{{"customer",
                 {{"id", customerId},
                  {"business_id", 3},
                  {"name", "Macmiil"},
                  {"phone", "252615550101"},
                  {"branch_id", 11}}},
                {"branch_id", 11},
                {"paid", 10.0},
                {"discount", 0},
                {"summary_total", 25.0},
                {"summary_due", 15.0},
                {"tax_rate_id", nullptr},
                {"tax_rate_value", 0},
                {"needed_date", "2026-12-24"},
                {"order_notes", nullptr},
                {"created_at", nullptr},
                {"financial_account_id", nullptr},
                {"order_type", "customer"},
                {"is_free_benefit", false},
                {"items", Json::array({item})}};
}

// A preference store that refuses every write while `refuse` is set.
class BatchRefusingStore : public MemoryPreferenceStore {
public:
    bool refuse = false;
    // A refused write never reaches the base class, so the value stored before stays readable, as
    // a test needs to compare the store with the page.
    bool setValue(const QString &key, const QVariant &value) override {
        return refuse ? false : MemoryPreferenceStore::setValue(key, value);
    }
};

QString batchEntryOperation(const OrderBatchEntry &entry) { return entry.operationId; }

// Needs an entry whose order has been entered: `at()` fails on a draft that is still null or has
// no items.
QString batchPhotoOf(const OrderBatchEntry &entry) {
    return textAt(entry.draft.at("items").at(0), "fabric_image_path");
}

} // namespace

// Every test gets a fresh fixture, signed in as the owner, from `init()`. A restart of the program
// is played by deleting the page and calling `openBatch()` again, which leaves only the store and
// the photo files to carry the batch over. The helpers return bool instead of using QVERIFY, since
// QVERIFY only returns from the function it stands in and the calling test would run on.
class TestBatchOrdersScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::AppFixture> fx;
    BatchStandIns standIns;
    // Holds the pictures as the user would pick them. It lies apart from the page's photo root,
    // which `cleanup()` deletes, and lasts for the whole test class.
    QTemporaryDir photos;
    // Not reset between tests, so no two source photos share a file name and a new draft with a
    // photo always differs from the one before.
    int photoCount = 0;

    // The source is a PNG on purpose: a prepared photo must be a JPEG, so the two can be told
    // apart by format.
    QString newPhoto() {
        const QString path = photos.filePath(QStringLiteral("fabric_%1.png").arg(++photoCount));
        order_photos::writeFile(path, order_photos::encoded(order_photos::halves(120, 80), "png"));
        return path;
    }
    // Used for the first opening and for each restart. A page that does not finish loading only
    // gives a warning and is still returned, so the checks that follow in the test fail rather
    // than this helper.
    BatchOrdersScreen *openBatch() {
        auto *page = qobject_cast<BatchOrdersScreen *>(
            PageCatalogue::make(pages::BatchOrders{}, QStringLiteral("Dalabyo badan")));
        if (!page)
            qFatal("the batch orders page is not registered");
        fx->navigator->push(page);
        fx->settle();
        if (!QTest::qWaitFor([page] { return !page->isLoading(); }))
            qWarning("the batch did not load");
        fx->settle();
        return page;
    }
    // Waits for both sending and loading to end, up to ten seconds, and then lets the window catch
    // up so labels and buttons can be checked. It does not wait for photos being prepared.
    bool idle(BatchOrdersScreen *page) {
        const bool done = QTest::qWaitFor([page] { return !page->isSending() && !page->isLoading(); }, 10000);
        fx->settle();
        return done;
    }
    // Returns false when no such button is in the window, which tests also use as proof that no
    // dialog was opened.
    bool answerDialog(bool confirm) {
        fx->settle();
        auto *button = fx->window->findChild<QPushButton *>(confirm ? QStringLiteral("confirmButton")
                                                                    : QStringLiteral("cancelButton"));
        if (!button)
            return false;
        // Closing the dialog may destroy the button, so it is watched through a QPointer; a
        // destroyed button and a hidden one both count as closed.
        const QPointer<QPushButton> shown(button);
        QTest::mouseClick(button, Qt::LeftButton);
        const bool closed = QTest::qWaitFor([shown] { return !shown || !shown->isVisible(); });
        fx->settle();
        return closed;
    }
    // The answer is queued before the click, because the picker takes it while it is being
    // created. True means only that the page is on top again; how many customers were added is for
    // the test to check.
    bool pick(BatchOrdersScreen *page, QList<qint64> ids) {
        QList<Customer> customers;
        for (qint64 id : ids)
            customers << batchCustomer(id);
        standIns.picks.push_back(customers);
        QTest::mouseClick(page->chooseButton(), Qt::LeftButton);
        const bool back = QTest::qWaitFor([this, page] { return fx->navigator->topPage() == page; });
        fx->settle();
        return back;
    }
    // Enters the order of entry `index` through the wizard stand-in; true once the page has it.
    bool enter(BatchOrdersScreen *page, int index, const Json &draft) {
        // Success is seen as a change of the stored draft, so `draft` must differ from what the
        // entry holds; entering the same content again would wait until the time runs out. A draft
        // the page refuses gives false in the same way.
        standIns.drafts.push_back(draft);
        const Json before = page->entries().at(index).draft;
        QTest::mouseClick(page->editButton(index), Qt::LeftButton);
        const bool changed =
            QTest::qWaitFor([page, index, before] { return page->entries().at(index).draft != before; });
        fx->settle();
        return changed;
    }
    // A batch of three customers, each order entered, with photos on the first two.
    bool fillThree(BatchOrdersScreen *page) {
        // The third order has no photo, so every run built on this batch covers orders with and
        // without one. The chain stops at the first step that fails.
        if (!pick(page, {201, 202, 203}) || page->entries().size() != 3)
            return false;
        return enter(page, 0, batchDraft(201, newPhoto())) && enter(page, 1, batchDraft(202, newPhoto())) &&
               enter(page, 2, batchDraft(203));
    }
    // True means the dialog was confirmed and the page came to rest, not that anything was saved.
    // It is also true after a lost answer or a refused store write, so callers check the outcome
    // separately.
    bool save(BatchOrdersScreen *page) {
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        return answerDialog(true) && idle(page);
    }
    // Parses the text anew from the preference store rather than asking the page, so a change that
    // is shown but was never written is noticed.
    std::optional<OrderBatch> stored(const QString &key) const {
        return OrderBatch::read(preferenceStore()->text(key));
    }
    // The operation ids of the order saves in the order they arrived, the HTTP stack's own immediate
    // resends of a dropped request counted once.
    QStringList sendOrder() const {
        // Only neighbours are merged: ids A, A, B, A come out as A, B, A. Every recorded request
        // must carry an `operation_id` part, since the part is dereferenced unchecked.
        QStringList order;
        for (const fake::Request &request : fx->service.requestsTo(batchOrdersPath)) {
            const QString id = QString::fromUtf8(request.part(QStringLiteral("operation_id"))->data);
            if (order.isEmpty() || order.last() != id)
                order << id;
        }
        return order;
    }
    // Puts an expected list through the same merging as `sendOrder()`. If one run sends entries 0,
    // 1 and the next 1, 2, the expected 0, 1, 1, 2 becomes 0, 1, 2, just as the recorded requests
    // do.
    static QStringList collapsed(const QStringList &ids) {
        QStringList order;
        for (const QString &id : ids)
            if (order.isEmpty() || order.last() != id)
                order << id;
        return order;
    }
    // Unlike `sendOrder()` this keeps every delivery, immediate resends by the HTTP stack
    // included. That is why tests with a dropped answer ask for at least two deliveries rather
    // than exactly two.
    QList<fake::Request> deliveriesOf(const QString &operationId) const {
        QList<fake::Request> found;
        for (const fake::Request &request : fx->service.requestsTo(batchOrdersPath))
            if (QString::fromUtf8(request.part(QStringLiteral("operation_id"))->data) == operationId)
                found << request;
        return found;
    }
    // Compares the parts in order with their names, file names, types and contents, but not the
    // form boundary between them; the raw body is compared in
    // `anUnconfirmedOrderIsResentAsTheSameBytes()`.
    static bool sameParts(const fake::Request &a, const fake::Request &b) {
        if (a.parts.size() != b.parts.size())
            return false;
        for (int i = 0; i < a.parts.size(); ++i)
            if (a.parts[i].name != b.parts[i].name || a.parts[i].fileName != b.parts[i].fileName ||
                a.parts[i].contentType != b.parts[i].contentType || a.parts[i].data != b.parts[i].data)
                return false;
        return true;
    }
    // Each operation id that reached the service was applied exactly once.
    bool eachAppliedOnce(const QStringList &operations) {
        const Json known = testing::workflowOperations(fx->service);
        for (const QString &id : operations) {
            // Starts at -1, so an id the service has no record of fails as well and shows up in
            // the warning as -1, apart from one applied 0 or 2 times.
            int applied = -1;
            for (const Json &operation : known)
                if (operation["operation_id"] == id.toStdString())
                    applied = operation["applied"].get<int>();
            if (applied != 1) {
                qWarning() << "operation" << id << "applied" << applied;
                return false;
            }
        }
        return true;
    }
    // Pictures are taken only when the environment variable names a folder; an ordinary run writes
    // none.
    void shoot(const QString &name) {
        if (const QString dir = qEnvironmentVariable("QUORVANE_SHOT_DIR"); !dir.isEmpty())
            fx->grab(dir + u'/' + name);
    }

private slots:
    void initTestCase() {
        // From here on Qt's standard locations point to separate test folders, so what is written
        // through them stays out of the user's own data.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(photos.isValid());
    }
    void init() {
        standIns = {};
        // Set before the page factories are registered below, as they read through this pointer.
        batchStandIns = &standIns;
        fx = std::make_unique<testing::AppFixture>(QSize(800, 1400));
        QVERIFY(fx->show());
        QVERIFY(fx->signIn(SeededService::ownerPhone()));
        PageCatalogue::add<pages::SelectCustomer>([](const pages::SelectCustomer &key) -> QWidget * {
            std::optional<QVariant> answer;
            // Only a multi-select picker takes an answer from the queue; any other closes empty
            // and leaves the queue as it was.
            if (key.multiSelect && !batchStandIns->picks.empty()) {
                answer = QVariant::fromValue(batchStandIns->picks.front());
                batchStandIns->picks.pop_front();
            }
            return new BatchStandInPage(answer);
        });
        PageCatalogue::add<pages::CreateOrder>([](const pages::CreateOrder &key) -> QWidget * {
            // Recorded before the answer is chosen, so a wizard that is held or closes empty is
            // counted too.
            batchStandIns->wizardCalls << key.args;
            // The exchange clears the flag as it reads it, so exactly one wizard is held. That
            // wizard takes nothing from the queue of drafts.
            if (std::exchange(batchStandIns->holdWizard, false))
                return new BatchStandInPage(std::nullopt, true);
            std::optional<QVariant> answer;
            if (!batchStandIns->drafts.empty()) {
                // The answer is set only for a queued draft, but the front is removed either way.
                if (batchStandIns->drafts.front())
                    answer = QVariant::fromValue(*batchStandIns->drafts.front());
                batchStandIns->drafts.pop_front();
            }
            return new BatchStandInPage(answer);
        });
    }
    void cleanup() {
        // The order matters: the fixture with its pages goes before the pointer they read their
        // answers through, and the photo folder is removed once no page is left to use it.
        AppToast::dismiss();
        fx.reset();
        batchStandIns = nullptr;
        QDir(BatchOrdersScreen::photoRoot()).removeRecursively();
    }

    void customersAreAddedOnceAndOrdersEnteredThroughTheWizard() {
        BatchOrdersScreen *page = openBatch();
        QCOMPARE(page->key(), OrderBatch::storeKey(fx->auth->currentUser()));
        QCOMPARE(page->sectionTitle()->text(), QStringLiteral("0 / 0 la keydiyay"));
        QVERIFY(!page->saveButton()->isEnabled());
        // Duplicates are dropped both within one pick (201 twice) and against the entries already
        // there (202 again), so five picked customers make three entries in the order they first
        // came.
        QVERIFY(pick(page, {201, 202, 201}));
        QVERIFY(pick(page, {202, 203}));
        QCOMPARE(page->entries().size(), qsizetype(3));
        QStringList customers;
        QSet<QString> operations;
        for (const OrderBatchEntry &entry : page->entries()) {
            customers << QString::number(entry.customer.id);
            operations << batchEntryOperation(entry);
            QVERIFY(!entry.attempted);
        }
        QCOMPARE(customers, (QStringList{"201", "202", "203"}));
        // A set of three shows that the operation ids differ; each entry needs its own, as the
        // service tells orders apart by it.
        QCOMPARE(operations.size(), 3);
        QCOMPARE(page->statusLine(0)->text(), QStringLiteral("Dalabka buuxi"));
        QVERIFY(stored(page->key())->entries == page->entries());

        // A draft for another customer is refused; the entry is unchanged.
        standIns.drafts.push_back(batchDraft(999));
        QTest::mouseClick(page->editButton(0), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor(
            [this] { return testing::shownToast() == u"Macmiilka qabyadan lama beddeli karo."; }));
        QVERIFY(page->entries().at(0).draft.is_null());
        QCOMPARE(standIns.wizardCalls.size(), 1);
        const CreateOrderArgs &first = standIns.wizardCalls.first();
        QVERIFY(first.customer && first.customer->id == 201);
        // Nothing has been entered yet, so the wizard opens without a draft, fixed to the entry's
        // customer and asked to hand its draft back.
        QVERIFY(!first.draft);
        QVERIFY(first.returnDraft && first.lockCustomer && !first.order);

        // The photo is prepared into the entry's own folder.
        const QString original = newPhoto();
        QVERIFY(enter(page, 0, batchDraft(201, original)));
        const QString prepared = batchPhotoOf(page->entries().at(0));
        QVERIFY(prepared.startsWith(*page->photoFolderOf(0) + u'/'));
        QCOMPARE(order_photos::decodedFile(prepared).format, QByteArray("jpeg"));
        // The page works on a prepared copy, and the picture the user picked stays where it was.
        QVERIFY(QFile::exists(original));
        QCOMPARE(page->statusLine(0)->text(), QStringLiteral("Qabyo diyaar ah"));
        QCOMPARE(page->draftLine(0)->text(),
                 QStringLiteral("1 shay · Laan 11 · Wadar $25.00 · Haraa $15.00"));
        QVERIFY(stored(page->key())->entries == page->entries());
        // Stored totals show as money, whatever binary remainder a stored number carries.
        Json summed = batchDraft(202);
        // In doubles 1.1 + 6.6 comes out just under 7.7, so the due amount is a tiny negative
        // number instead of 0. The line must still read $7.70 and $0.00, without a minus sign.
        summed["summary_total"] = 1.1 + 6.6;
        summed["summary_due"] = (1.1 + 6.6) - 7.7;
        QVERIFY(enter(page, 1, summed));
        QCOMPARE(page->draftLine(1)->text(), QStringLiteral("1 shay · Laan 11 · Wadar $7.70 · Haraa $0.00"));
        // Entered again: the wizard gets the stored draft; closing it changes nothing.
        standIns.drafts.push_back(std::nullopt);
        QTest::mouseClick(page->editButton(0), Qt::LeftButton);
        // The fourth call: the refused draft for 999, the orders entered for entries 0 and 1, and
        // this one.
        QVERIFY(QTest::qWaitFor([this] { return standIns.wizardCalls.size() == 4; }));
        fx->settle();
        QVERIFY(std::optional<Json>(standIns.wizardCalls.last().draft) ==
                std::optional<Json>(page->entries().at(0).draft));
        QCOMPARE(batchPhotoOf(page->entries().at(0)), prepared);

        // Every order must be entered before anything is sent.
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor(
            [this] { return testing::shownToast() == u"Macmiil kasta marka hore dalabkiisa buuxi."; }));
        QCOMPARE(fx->service.count(batchOrdersPath), 0);
        shoot(QStringLiteral("batch_orders_entering_so"));

        QTest::mouseClick(page->removeButton(2), Qt::LeftButton);
        fx->settle();
        QCOMPARE(page->entries().size(), qsizetype(2));
        QVERIFY(stored(page->key())->entries == page->entries());
    }

    void sendingFollowsTheAnswersInOrder_data() {
        // The words of the plan apply to the sends in order, and sends beyond its end are answered
        // normally: `reject_code` alone hits the first order and the other two are saved.
        QTest::addColumn<QStringList>("plan");
        QTest::addColumn<QStringList>("states");    // after the first run
        QTest::addColumn<QStringList>("errors");    // after the first run
        QTest::addColumn<QList<int>>("firstSent");  // entries sent by the first run, in order
        QTest::addColumn<QList<int>>("secondSent"); // entries sent by the next run
        const QString uncertain = BatchOrdersScreen::uncertainText;
        QTest::newRow("all confirmed") << QStringList{} << QStringList{"saved", "saved", "saved"}
                                       << QStringList{"", "", ""} << QList<int>{0, 1, 2} << QList<int>{};
        // With no answer, entry 1 may or may not have been saved, so the run ends there and entry
        // 2 is not tried. The next run starts again at 1 and then sends 2.
        QTest::newRow("dropped stops the run")
            << QStringList{"ok", "drop"} << QStringList{"saved", "awaiting", "ready"}
            << QStringList{"", uncertain, ""} << QList<int>{0, 1} << QList<int>{1, 2};
        // A server error proves no more than a lost answer does, so it ends the run the same way;
        // only the message shown is the service's own.
        QTest::newRow("server error stops the run")
            << QStringList{"ok", "fail"} << QStringList{"saved", "awaiting", "ready"}
            << QStringList{"", "Adeegga ayaa cilad ku jirta.", ""} << QList<int>{0, 1} << QList<int>{1, 2};
        // A 422 is a definite no: entry 1 goes back to being an editable draft, entry 2 is still
        // sent in the same run, and the next run has only entry 1 left.
        QTest::newRow("422 goes on") << QStringList{"ok", "reject"} << QStringList{"saved", "ready", "saved"}
                                     << QStringList{"", "Adeeggu wuu diiday codsigan.", ""}
                                     << QList<int>{0, 1, 2} << QList<int>{1};
        QTest::newRow("rejected code goes on")
            << QStringList{"reject_code"} << QStringList{"ready", "saved", "saved"}
            << QStringList{"Codsigan horay ayaa loo diiday.", "", ""} << QList<int>{0, 1, 2} << QList<int>{0};
    }
    void sendingFollowsTheAnswersInOrder() {
        QFETCH(QStringList, plan);
        QFETCH(QStringList, states);
        QFETCH(QStringList, errors);
        QFETCH(QList<int>, firstSent);
        QFETCH(QList<int>, secondSent);
        BatchOrdersScreen *page = openBatch();
        QVERIFY(fillThree(page));
        QStringList operations;
        for (const OrderBatchEntry &entry : page->entries())
            operations << batchEntryOperation(entry);
        Json planned = Json::array();
        for (const QString &word : plan)
            planned.push_back(word.toStdString());
        QVERIFY(testing::planWorkflowFaults(fx->service, planned));

        // Clicked here instead of through `save()`, so that the dialog can be read before it is
        // confirmed; it must name the number of orders about to be sent.
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        fx->settle();
        auto *message = fx->window->findChild<QLabel *>(QStringLiteral("dialogMessage"));
        QVERIFY(message);
        QVERIFY(message->text().startsWith(u"3 dalab ayaa la dirayaa."));
        QVERIFY(answerDialog(true));
        QVERIFY(idle(page));

        QStringList expectedOrder;
        for (int index : firstSent)
            expectedOrder << operations.at(index);
        QCOMPARE(sendOrder(), collapsed(expectedOrder));
        // Compared as beginnings of the status line, because the saved one goes on with the
        // receipt number.
        static const QMap<QString, QString> statusOf{{"saved", "Waa la keydiyay · #"},
                                                     {"awaiting", "Jawaab sugaysa · ku celi isla codsiga"},
                                                     {"ready", "Qabyo diyaar ah"}};
        for (int i = 0; i < 3; ++i) {
            const OrderBatchEntry &entry = page->entries().at(i);
            QVERIFY2(page->statusLine(i)->text().startsWith(statusOf.value(states.at(i))),
                     qPrintable(page->statusLine(i)->text()));
            QCOMPARE(entry.error.value_or(QString()), errors.at(i));
            QCOMPARE(page->errorLine(i)->isVisibleTo(page), !errors.at(i).isEmpty());
            // An entry awaiting its answer is locked.
            const bool awaiting = states.at(i) == u"awaiting";
            // The mark stays on an entry that was saved or is still waiting, and a definite
            // rejection takes it off again.
            QCOMPARE(entry.attempted, states.at(i) != u"ready");
            if (states.at(i) != u"saved") {
                QCOMPARE(page->editButton(i)->isEnabled(), !awaiting);
                QCOMPARE(page->removeButton(i)->isVisibleTo(page), !awaiting);
            }
        }
        // The store holds what the page shows.
        QVERIFY(stored(page->key())->entries == page->entries());
        shoot(QStringLiteral("batch_orders_run_so"));

        // The next save sends what is left, in list order, under the same operation ids.
        const int before = static_cast<int>(fx->service.count(batchOrdersPath));
        if (!secondSent.isEmpty()) {
            QVERIFY(save(page));
            for (int index : secondSent)
                expectedOrder << operations.at(index);
            QCOMPARE(sendOrder(), collapsed(expectedOrder));
            QVERIFY(fx->service.count(batchOrdersPath) > before);
        }
        // The ids must outlast every failure and resend, as a new id would make the service take
        // the resend for another order.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(batchEntryOperation(page->entries().at(i)), operations.at(i));
        QCOMPARE(page->savedCount(), 3);
        QVERIFY(eachAppliedOnce(operations));
        // An unconfirmed order went out again byte for byte; its photos were not prepared again.
        if (states.contains(QStringLiteral("awaiting"))) {
            // In both rows with an unconfirmed order it is entry 1, which `fillThree()` gave a
            // photo; the last check makes sure that the comparison really covered one.
            const QList<fake::Request> deliveries = deliveriesOf(operations.at(1));
            QVERIFY(deliveries.size() >= 2);
            for (const fake::Request &delivery : deliveries)
                QVERIFY(sameParts(delivery, deliveries.first()));
            QVERIFY(deliveries.first().part(QStringLiteral("photos[0][fabric]")));
        }
        QVERIFY(page->newBatchButton()->isVisibleTo(page));
        QVERIFY(!page->saveButton()->isEnabled());
    }

    void aRestartDuringASendLocksTheEntryAndTheBatchFinishesWithoutDuplicates() {
        BatchOrdersScreen *page = openBatch();
        QVERIFY(fillThree(page));
        const QString key = page->key();
        const QString batchId = page->batchId();
        QStringList operations;
        for (const OrderBatchEntry &entry : page->entries())
            operations << batchEntryOperation(entry);
        // The service applies the second order and its answer never comes.
        QVERIFY(testing::planWorkflowFaults(fx->service, Json::array({"ok", "timeout"})));
        // `save()` would wait for the page to come to rest, which does not happen while the answer
        // is outstanding.
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(answerDialog(true));
        QVERIFY(QTest::qWaitFor([this, &operations] { return !deliveriesOf(operations.at(1)).isEmpty(); }));
        fx->settle();
        QVERIFY(page->isSending());
        QVERIFY(!page->chooseButton()->isEnabled());
        QVERIFY(!page->saveButton()->isEnabled());
        // The figure counts confirmed orders, so it stays at 1 while the second is on its way.
        QCOMPARE(page->saveButton()->text(), QStringLiteral("1 / 3 · Keydin…"));
        // Going back is refused during a send, so the page stays on top.
        fx->navigator->handleBack();
        fx->settle();
        QCOMPARE(fx->navigator->topPage(), static_cast<QWidget *>(page));
        // The mark is in the store before any answer has come. Without it a restart would show the
        // order as a plain draft, open to changes although the service may already have saved it.
        QVERIFY(stored(key)->entries.at(1).attempted);
        shoot(QStringLiteral("batch_orders_sending_so"));

        // The program closes mid-send and the page is opened again on the stored batch.
        delete page;
        fx->settle();
        page = openBatch();
        QCOMPARE(page->batchId(), batchId);
        QCOMPARE(page->statusLine(0)->text(),
                 QStringLiteral("Waa la keydiyay · #%1").arg(page->entries().at(0).receiptId()));
        QCOMPARE(page->statusLine(1)->text(), QStringLiteral("Jawaab sugaysa · ku celi isla codsiga"));
        QVERIFY(!page->editButton(1)->isEnabled());
        QVERIFY(!page->removeButton(1)->isVisibleTo(page));
        QCOMPARE(page->statusLine(2)->text(), QStringLiteral("Qabyo diyaar ah"));
        QCOMPARE(page->sectionTitle()->text(), QStringLiteral("1 / 3 la keydiyay"));
        shoot(QStringLiteral("batch_orders_restarted_so"));

        QVERIFY(save(page));
        // The two deliveries of entry 1 are neighbours, one before and one after the restart, so
        // the merged order is simply the list order.
        QCOMPARE(sendOrder(), operations);
        const QList<fake::Request> second = deliveriesOf(operations.at(1));
        // One delivery on each side of the restart, with equal parts even though the second was
        // built from what the store and the photo folder held.
        QCOMPARE(second.size(), 2);
        QVERIFY(sameParts(second.at(0), second.at(1)));
        QVERIFY(eachAppliedOnce(operations));
        QCOMPARE(page->savedCount(), 3);
        // The receipt of the lost answer is the order the service saved the first time.
        QCOMPARE(QString::fromUtf8(second.at(1).part(QStringLiteral("batch_id"))->data), batchId);

        // Restarted again: drafts, photos and receipts are still there.
        const QList<OrderBatchEntry> finished = page->entries();
        delete page;
        fx->settle();
        page = openBatch();
        QVERIFY(page->entries() == finished);
        QVERIFY(QFile::exists(batchPhotoOf(finished.at(1))));
        QVERIFY(page->newBatchButton()->isVisibleTo(page));
        QVERIFY(!page->saveButton()->isEnabled());
        QVERIFY(page->receiptButton(0)->isVisibleTo(page));
        QVERIFY(!page->editButton(0)->isVisibleTo(page));
        // The language changes while the page is open, and its texts have to follow without
        // reopening it.
        fx->theme->setLanguage(QStringLiteral("en"));
        fx->settle();
        QCOMPARE(page->sectionTitle()->text(), QStringLiteral("3 / 3 saved"));
        shoot(QStringLiteral("batch_orders_saved_en"));
        // A customer already saved in the batch is not added again.
        QVERIFY(pick(page, {202}));
        QCOMPARE(page->entries().size(), qsizetype(3));

        QTest::mouseClick(page->receiptButton(2), Qt::LeftButton);
        fx->settle();
        auto *preview = qobject_cast<ReceiptPreviewScreen *>(fx->navigator->topPage());
        QVERIFY(preview);
        // The preview must show the receipt stored with the entry that was clicked.
        QCOMPARE_JSON(Json(preview->receipt().id), entryAt(finished.at(2).receipt, "id"));
        fx->navigator->pop();
        fx->settle();

        QTest::mouseClick(page->newBatchButton(), Qt::LeftButton);
        fx->settle();
        // The new batch has its own id and replaces the finished one under the same store key,
        // while the finished batch's photos stay on disk.
        QVERIFY(page->entries().isEmpty());
        QVERIFY(page->batchId() != batchId);
        QCOMPARE(stored(key)->batchId, page->batchId());
        QVERIFY(QFile::exists(batchPhotoOf(finished.at(1))));
    }

    void aRefusedStoreWriteIsReportedAndNothingIsSentAhead() {
        auto store = std::make_shared<BatchRefusingStore>();
        // Registered before the page opens, so the page works with this store from its first read;
        // the shared pointer lets the test switch the refusal on and off later.
        PlatformRegistry::registerFacility<PreferenceStore>(store);
        BatchOrdersScreen *page = openBatch();
        QVERIFY(pick(page, {201, 202}));
        QVERIFY(enter(page, 0, batchDraft(201)));
        QVERIFY(enter(page, 1, batchDraft(202)));

        store->refuse = true;
        // The dialog is confirmed and the page comes to rest, yet nothing is sent: an order may
        // leave only once its attempt has been stored, and that write was refused.
        QVERIFY(save(page));
        QCOMPARE(testing::shownToast(), QStringLiteral("Kaydinta qabyada: Qabyada lama keydin karin."));
        QCOMPARE(fx->service.count(batchOrdersPath), 0);
        QVERIFY(!stored(page->key())->entries.at(0).attempted);

        QVERIFY(pick(page, {203}));
        QCOMPARE(testing::shownToast(), QStringLiteral("Qabyada lama keydin: Qabyada lama keydin karin."));
        // The customer stays on the page although it could not be stored, so the page has three
        // entries and the store still two.
        QCOMPARE(page->entries().size(), qsizetype(3));
        QCOMPARE(stored(page->key())->entries.size(), qsizetype(2));

        // Once writes succeed again the page's whole batch is stored, the entry that had been
        // missing included.
        store->refuse = false;
        QVERIFY(enter(page, 2, batchDraft(203)));
        QVERIFY(save(page));
        QCOMPARE(page->savedCount(), 3);
        QVERIFY(stored(page->key())->entries == page->entries());
    }

    void anUnreadableStoreIsShownAndKept_data() {
        QTest::addColumn<QVariant>("text");
        QTest::newRow("not json") << QVariant(QStringLiteral("{not json"));
        QTest::newRow("not a text") << QVariant(qint64(42));
        // This text is well-formed JSON, so parsing alone is not enough to accept a stored batch;
        // the values in its entries have to pass too.
        QTest::newRow("operation id leads out") << QVariant(
            QStringLiteral(R"({"batch_id":"3f2a9c1e-7b4d-4e2a-9c1e-5d6f7a8b9c0d","entries":)"
                           R"([{"operation_id":"../../../x","customer":{"id":201},"attempted":false}]})"));
    }
    void anUnreadableStoreIsShownAndKept() {
        QFETCH(QVariant, text);
        const QString key = OrderBatch::storeKey(fx->auth->currentUser());
        // Written straight to the store before the page opens, as if left by an earlier run.
        fx->prefs->setValue(key, text);
        BatchOrdersScreen *page = openBatch();
        QVERIFY(page->loadError());
        QVERIFY(page->loadErrorLabel()->isVisibleTo(page));
        QCOMPARE(page->loadErrorLabel()->text(),
                 QStringLiteral("Qabyadii lama furi karin. Xogta lama tirtirin; la xiriir taageerada."));
        QCOMPARE(testing::shownToast(), QStringLiteral("Qabyadii lama furi karin. Xogta lama tirtirin."));
        // Hidden or disabled will both do, as long as no customer can be chosen.
        QVERIFY(!page->chooseButton()->isVisibleTo(page) || !page->chooseButton()->isEnabled());
        QVERIFY(!page->saveButton()->isEnabled());
        // Called directly, past the buttons: even then the unreadable value must not be
        // overwritten. It is compared as a QVariant, so the number 42 must still be the number it
        // was.
        page->startNewBatch();
        fx->settle();
        QCOMPARE(fx->prefs->value(key), std::optional<QVariant>(text));
        shoot(QStringLiteral("batch_orders_unreadable_so"));
    }

    // A draft whose photos are still being prepared is not sent, edited or removed; the entry is sent
    // once it holds the new draft, and every delivery of its operation carries that same draft.
    void anEntryIsLockedWhileItsPhotosArePrepared() {
        BatchOrdersScreen *page = openBatch();
        QVERIFY(pick(page, {201}));
        QVERIFY(enter(page, 0, batchDraft(201, newPhoto())));
        const QString operation = batchEntryOperation(page->entries().at(0));
        auto codec = std::make_shared<GatedImageCodec>();
        // Swapped in only after the first draft was entered, since `enter()` would otherwise wait
        // at the closed gate.
        PlatformRegistry::registerFacility<ImageCodec>(codec);
        // Planned before the attempts to send below, but meant for the first real send after the
        // gate has opened.
        QVERIFY(testing::planWorkflowFaults(fx->service, Json::array({"drop"})));

        // Paid 20.0 and due 5.0 still add up to the total of 25.0, and the new `paid` tells this
        // draft from the first one in the deliveries.
        Json changed = batchDraft(201, newPhoto());
        changed["paid"] = 20.0;
        changed["summary_due"] = 5.0;
        standIns.drafts.push_back(changed);
        QTest::mouseClick(page->editButton(0), Qt::LeftButton);
        // A permit here means that the new photo has reached the codec and is waiting, so the
        // checks below look at the page in the middle of the preparation.
        QVERIFY(QTest::qWaitFor([&codec] { return codec->entered.available() > 0; }));
        fx->settle();
        QVERIFY(!page->saveButton()->isEnabled());
        QVERIFY(!page->editButton(0)->isEnabled());
        QVERIFY(!page->removeButton(0)->isVisibleTo(page));
        QVERIFY(page->isPreparing());
        // Neither the button nor a direct call sends anything now.
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        // False here means that no dialog came up. Had one appeared, it would have been confirmed,
        // and the request count below would show the order as well.
        const bool askedFromButton = answerDialog(true);
        page->submit();
        const bool askedDirectly = answerDialog(true);
        QVERIFY(idle(page));
        // Direct calls, past the hidden and disabled buttons, must leave the entry alone too.
        page->remove(0);
        page->startNewBatch();
        QCOMPARE(page->entries().size(), qsizetype(1));

        // One permit is enough, as the draft has a single photo.
        codec->gate.release();
        QVERIFY(QTest::qWaitFor([page] { return !page->isPreparing(); }));
        fx->settle();
        QVERIFY(!askedFromButton && !askedDirectly);
        QCOMPARE(fx->service.count(batchOrdersPath), 0);
        QVERIFY(entryAt(page->entries().at(0).draft, "paid") == Json(20.0));
        QVERIFY(page->editButton(0)->isEnabled());
        QVERIFY(page->saveButton()->isEnabled());
        // Taken out once the preparation is done, so that no later photo waits at the gate.
        PlatformRegistry::unregisterFacility<ImageCodec>();

        // Sent: the first answer is lost, the second send confirms; both carry the draft kept.
        QVERIFY(save(page));
        QCOMPARE(page->statusLine(0)->text(), QStringLiteral("Jawaab sugaysa · ku celi isla codsiga"));
        QVERIFY(save(page));
        QCOMPARE(page->savedCount(), 1);
        const QList<fake::Request> deliveries = deliveriesOf(operation);
        QVERIFY(deliveries.size() >= 2);
        for (const fake::Request &delivery : deliveries) {
            QVERIFY(sameParts(delivery, deliveries.first()));
            // The value of the changed draft; the first draft would have sent 10.0.
            QCOMPARE(delivery.part(QStringLiteral("paid"))->data, QByteArray("20.0"));
        }
        QVERIFY(eachAppliedOnce({operation}));
    }

    // An edit that began before the entry was sent never changes it: what was sent stays, with its
    // unconfirmed line, and the next send repeats it unchanged.
    void anEditBegunBeforeASendNeverChangesTheSentEntry() {
        BatchOrdersScreen *page = openBatch();
        QVERIFY(pick(page, {201}));
        QVERIFY(enter(page, 0, batchDraft(201, newPhoto())));
        const QString operation = batchEntryOperation(page->entries().at(0));
        const Json sentDraft = page->entries().at(0).draft;

        // The wizard is open on the entry while the batch is sent and the answer is lost.
        standIns.holdWizard = true;
        const qsizetype opened = standIns.wizardCalls.size();
        QTest::mouseClick(page->editButton(0), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this, opened] { return standIns.wizardCalls.size() == opened + 1; }));
        fx->settle();
        QWidget *wizard = fx->navigator->topPage();
        QVERIFY(wizard != page);
        QVERIFY(testing::planWorkflowFaults(fx->service, Json::array({"drop"})));
        // Called directly because the open wizard covers the page and its save button.
        page->submit();
        QVERIFY(answerDialog(true));
        QVERIFY(idle(page));
        QCOMPARE(fx->navigator->topPage(), wizard);
        QVERIFY(page->entries().at(0).attempted);

        // The wizard comes back with a changed draft and a newly picked photo.
        ImagePickOptions options;
        // Gives the draft a prepared copy as its photo, as the picker would, and not the source
        // file itself.
        const std::optional<QString> picked = ImagePicker::preparedCopy(newPhoto(), options);
        QVERIFY(picked);
        Json changed = batchDraft(201, *picked);
        changed["paid"] = 20.0;
        // The test plays the wizard here and hands its draft back to the page through the
        // navigator, as any closing page does.
        fx->navigator->pop(QVariant::fromValue(changed));
        QVERIFY(QTest::qWaitFor(
            [this] { return testing::shownToast() == u"Dalabkan waa la diray; isbeddelkii lama keydin."; }));
        fx->settle();
        QVERIFY(page->entries().at(0).draft == sentDraft);
        QCOMPARE(page->entries().at(0).error.value_or(QString()), BatchOrdersScreen::uncertainText);
        QVERIFY(stored(page->key())->entries == page->entries());
        // With the change refused no draft refers to the prepared copy any more, so the page
        // deletes it.
        QVERIFY(!QFile::exists(*picked));

        QVERIFY(save(page));
        QCOMPARE(page->savedCount(), 1);
        const QList<fake::Request> deliveries = deliveriesOf(operation);
        QVERIFY(deliveries.size() >= 2);
        for (const fake::Request &delivery : deliveries)
            QVERIFY(sameParts(delivery, deliveries.first()));
        // The resend still carries the amount of the draft that was first sent, not the 20.0
        // entered afterwards.
        QCOMPARE(deliveries.first().part(QStringLiteral("paid"))->data, QByteArray("10.0"));
        QVERIFY(eachAppliedOnce({operation}));
    }

    void aMissingPhotoIsMarkedForCorrectionAndNeverResentForEver() {
        BatchOrdersScreen *page = openBatch();
        QVERIFY(pick(page, {201, 202}));
        QVERIFY(enter(page, 0, batchDraft(201, newPhoto())));
        QVERIFY(enter(page, 1, batchDraft(202)));
        const QString first = batchEntryOperation(page->entries().at(0));
        const QString second = batchEntryOperation(page->entries().at(1));

        // Gone before the first send: found before anything leaves.
        QVERIFY(QFile::remove(batchPhotoOf(page->entries().at(0))));
        QVERIFY(save(page));
        // Entry 1 was ready and had no photo to miss, yet it was not sent either: the missing
        // photo stops the run before its first request.
        QCOMPARE(fx->service.count(batchOrdersPath), 0);
        QCOMPARE(page->entries().at(0).error.value_or(QString()), OrderDraftPhotos::missingText);
        QVERIFY(!page->entries().at(0).attempted);
        QVERIFY(page->editButton(0)->isEnabled());

        // Fixed and sent; the answer is lost, then the prepared photo goes too.
        QVERIFY(enter(page, 0, batchDraft(201, newPhoto())));
        // Entering the order again clears the error along with replacing the draft.
        QVERIFY(!page->entries().at(0).error.has_value());
        QVERIFY(testing::planWorkflowFaults(fx->service, Json::array({"drop"})));
        QVERIFY(save(page));
        QCOMPARE(page->statusLine(0)->text(), QStringLiteral("Jawaab sugaysa · ku celi isla codsiga"));
        // Dropping the answer may already have caused several deliveries, so the count is compared
        // with itself and not with a fixed number.
        const int sent = static_cast<int>(fx->service.count(batchOrdersPath));
        QVERIFY(QFile::remove(batchPhotoOf(page->entries().at(0))));
        QVERIFY(save(page));
        QCOMPARE(fx->service.count(batchOrdersPath), sent);
        QCOMPARE(page->entries().at(0).error.value_or(QString()), OrderDraftPhotos::missingText);
        // Without its photo the order cannot be repeated as it was sent, so the mark is taken
        // back, in the store as well, and the entry can be corrected.
        QVERIFY(!page->entries().at(0).attempted);
        QVERIFY(!stored(page->key())->entries.at(0).attempted);
        QVERIFY(page->editButton(0)->isEnabled());

        // Corrected again and sent under its first operation id: the service answers the order it
        // saved the first time, so nothing is applied twice.
        QVERIFY(enter(page, 0, batchDraft(201, newPhoto())));
        QVERIFY(save(page));
        QCOMPARE(batchEntryOperation(page->entries().at(0)), first);
        QCOMPARE(page->savedCount(), 2);
        // All deliveries of the first order come before the second one, which was not sent until
        // the first had been confirmed.
        QCOMPARE(sendOrder(), (QStringList{first, second}));
        QVERIFY(eachAppliedOnce({first, second}));
    }

    // An order whose answer was lost goes out again as the very same bytes, photos and form boundary
    // included, under the same key.
    void anUnconfirmedOrderIsResentAsTheSameBytes() {
        BatchOrdersScreen *page = openBatch();
        QVERIFY(pick(page, {201}));
        QVERIFY(enter(page, 0, batchDraft(201, newPhoto())));
        const QString operation = batchEntryOperation(page->entries().at(0));
        QVERIFY(testing::planWorkflowFaults(fx->service, Json::array({"drop"})));
        QVERIFY(save(page));
        QCOMPARE(page->entries().at(0).error.value_or(QString()), BatchOrdersScreen::uncertainText);
        QVERIFY(save(page));
        QCOMPARE(page->savedCount(), 1);
        const QList<fake::Request> deliveries = deliveriesOf(operation);
        QVERIFY(deliveries.size() >= 2);
        for (const fake::Request &delivery : deliveries) {
            // Covers the boundary too, so a body built with a newly drawn boundary for each
            // request would fail here although its parts were equal.
            QCOMPARE(delivery.body, deliveries.first().body);
            // The key equals the operation id, so the service can recognise the repeat from the
            // header as well as from the form part.
            QCOMPARE(delivery.header("Idempotency-Key"), operation.toUtf8());
        }
        QVERIFY(eachAppliedOnce({operation}));
    }
};

// The generated moc code is included at the end because the class with Q_OBJECT is declared in
// this source file, not in a header, and has to be complete before that code.
QUORVANE_TEST(TestBatchOrdersScreen)
#include "test_batch_orders_screen.moc"
