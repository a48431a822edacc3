// The stock intake page against the seeded demo workshop: the form's rules, the draft kept across a
// close and a reopening, and the intake sent once, resent unchanged after a lost answer and closed
// with true when the service confirms it.
#include "app_fixture.h"
#include "data/finance/finance_provider.h"
#include "data/inventory/stock_intake.h"
#include "data/inventory/supplier_provider.h"
#include "manual_clock.h"
#include "pages/inventory/inventory_keys.h"
#include "pages/inventory/stock_intake_screen.h"
#include "seeded_ledger.h"
#include "strict_json.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/form_validation.h"
#include "ui/forms/search_picker.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "workflow_demo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>

#include <chrono>

using fake::Json;
using fake::SeededService;
using testing::entryAt;
using testing::jsonText;
using IntakeMs = std::chrono::milliseconds;

namespace {

const QString intakePath = QStringLiteral("/workflow/stock");

// A preference store that counts its writes and can refuse a removal.
class CountingIntakeStore : public MemoryPreferenceStore {
public:
    int writes = 0;
    bool refuseRemove = false;
    bool setValue(const QString &key, const QVariant &value) override {
        ++writes;
        return MemoryPreferenceStore::setValue(key, value);
    }
    bool remove(const QString &key) override { return !refuseRemove && MemoryPreferenceStore::remove(key); }
};

QCoro::Task<> keepIntakeResult(QCoro::Task<Navigator::Result> pushed,
                               std::shared_ptr<std::optional<Navigator::Result>> into) {
    *into = co_await std::move(pushed);
}

void chooseIn(QComboBox *box, qint64 id) {
    const int index = box->findData(id);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

void typeInto(QLineEdit *edit, const QString &text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

} // namespace

class TestStockIntakeScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::AppFixture> fx;
    std::shared_ptr<CountingIntakeStore> store;
    std::shared_ptr<testing::ManualClock> clock;
    std::shared_ptr<std::optional<Navigator::Result>> result;

    // A fresh program signed in with `phone`, the page's draft delay on the test's clock.
    bool start(const QString &phone) {
        fx.reset();
        store = std::make_shared<CountingIntakeStore>();
        clock = std::make_shared<testing::ManualClock>();
        fx = std::make_unique<testing::AppFixture>(QSize(900, 1400), true, [this](testing::AppFixture &) {
            PlatformRegistry::registerFacility<PreferenceStore>(store);
        });
        if (!fx->show() || !fx->signIn(phone))
            return false;
        fx->navigator->push(new QWidget);
        fx->settle();
        return true;
    }

    QString key() const { return stock_intake::storageKey(fx->auth->currentUser()); }
    std::optional<QString> storedText() const {
        const auto value = store->value(key());
        return value ? std::optional<QString>(value->toString()) : std::nullopt;
    }
    StockIntakeScreen *open() {
        auto *page = qobject_cast<StockIntakeScreen *>(PageCatalogue::make(pages::StockIntake{}, QString()));
        if (!page)
            qFatal("the stock intake page is not registered");
        page->setDraftClock(clock);
        result = std::make_shared<std::optional<Navigator::Result>>();
        keepIntakeResult(fx->navigator->push(page), result);
        fx->settle();
        return page;
    }
    bool opened(StockIntakeScreen *page) {
        const bool ready = QTest::qWaitFor([page] { return !page->isLoading(); });
        fx->settle();
        return ready;
    }
    bool rested(StockIntakeScreen *page) {
        const bool idle = QTest::qWaitFor([page] { return !page->isSaving(); });
        fx->settle();
        return idle;
    }
    // Picks the first entry the picker's search offers.
    bool pickFirst(SearchPicker *picker) {
        picker->open();
        if (!QTest::qWaitFor([picker] { return picker->list() && picker->list()->count() > 0; }))
            return false;
        QTest::keyClick(picker->searchField(), Qt::Key_Return);
        fx->settle();
        return !picker->isOpen();
    }
    // Two lines: a new cotton and the first of the branch's materials, from the first supplier of
    // branch 11, 5.00 paid from its mobile-money account 2.
    bool fill(StockIntakeScreen *page) {
        page->chooseBranch(11);
        chooseIn(page->supplierBox(), 1);
        const StockIntakeScreen::LineView &first = page->line(0);
        QTest::keyClicks(first.name, QStringLiteral("Cudbi buluug"));
        first.unit->setCurrentIndex(0);
        emit first.unit->activated(0);
        if (!pickFirst(first.group))
            return false;
        typeInto(first.quantity, QStringLiteral("2.5"));
        typeInto(first.cost, QStringLiteral("4.20"));
        page->addLine();
        const StockIntakeScreen::LineView &second = page->line(1);
        second.isExisting->click();
        if (!pickFirst(second.item))
            return false;
        typeInto(second.quantity, QStringLiteral("3"));
        typeInto(second.cost, QStringLiteral("2"));
        typeInto(page->paidField(), QStringLiteral("5"));
        chooseIn(page->accountBox(), 2);
        fx->settle();
        return true;
    }

private slots:
    void init() { QVERIFY(start(SeededService::ownerPhone())); }
    void cleanup() {
        AppToast::dismiss();
        fx.reset();
    }

    // A lost answer keeps the request: the page reopened after a close is read-only with the retry
    // label, and the retry sends the very same bytes, is confirmed, removes the draft and closes with
    // true. The service applied the intake once.
    void aLostAnswerIsRetriedUnchangedAfterReopening() {
        StockIntakeScreen *page = open();
        QVERIFY(opened(page));
        QVERIFY(fill(page));
        QVERIFY(testing::planStockFaults(fx->service, Json::array({"drop"})));
        // A double click sends one request.
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(rested(page));
        QCOMPARE(fx->service.count(intakePath), 1);
        QCOMPARE(page->notice().value_or(QString()), StockIntakeStore::unconfirmedText);
        QVERIFY(page->pendingBox()->isVisible());
        QVERIFY(!page->editable()->isEnabled());
        QCOMPARE(page->saveButton()->text().contains(QStringLiteral("Dib u tijaabi isla codsiga")), true);
        delete page;
        fx->settle();

        StockIntakeScreen *again = open();
        QVERIFY(opened(again));
        QVERIFY(again->draft().pending);
        QVERIFY(again->pendingBox()->isVisible());
        QVERIFY(!again->editable()->isEnabled());
        QVERIFY(again->saveButton()->text().contains(QStringLiteral("Dib u tijaabi isla codsiga")));
        QPointer<StockIntakeScreen> watched(again);
        QTest::mouseClick(again->saveButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this] { return result->has_value(); }));
        QVERIFY(result->value() && result->value()->toBool());
        QCOMPARE(testing::shownToast(), QStringLiteral("Alaabta waa la keydiyay."));
        QVERIFY(!storedText());
        const QList<fake::Request> sent = fx->service.requestsTo(intakePath);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).body, sent.at(0).body);
        const Json operations = testing::workflowOperations(fx->service);
        int applied = 0;
        for (const Json &entry : operations)
            if (entry["path"] == intakePath.toStdString())
                applied += entry["applied"].get<int>();
        QCOMPARE(applied, 1);
        QCOMPARE(fake::financeBalanceCents(fx->demo->state(), 2), qint64(30500));
    }

    // A lost answer may still have moved money: before the page says the outcome is unknown, the
    // suppliers' debts and the accounts' balances are read again, so the figures held are the
    // service's (the intake was applied: a debt raised, 5.00 paid from account 2).
    void aLostAnswerReadsTheBooksAgain() {
        StockIntakeScreen *page = open();
        QVERIFY(opened(page));
        QVERIFY(fill(page));
        auto *suppliers = fx->registry->read<SupplierProvider>();
        auto *finance = fx->registry->read<FinanceProvider>();
        const auto heldDebt = [suppliers] {
            for (const Supplier &supplier : suppliers->suppliers())
                if (supplier.id == 1)
                    return supplier.currentBalance;
            return Money();
        };
        const auto heldBalance = [finance] {
            for (const FinancialAccount &account : finance->accounts())
                if (account.id == 2)
                    return Money::of(account.currentBalance);
            return Money();
        };
        const Money debtBefore = heldDebt();
        QVERIFY(testing::planStockFaults(fx->service, Json::array({"drop"})));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(rested(page));
        QCOMPARE(page->notice().value_or(QString()), StockIntakeStore::unconfirmedText);
        QVERIFY(page->draft().pending);
        Json serviceDebt;
        for (const Json &supplier : fx->demo->state().suppliers)
            if (supplier["id"] == 1)
                serviceDebt = supplier["current_balance"];
        QCOMPARE(heldDebt(), Money::fromJson(serviceDebt).value_or(Money()));
        QCOMPARE(heldDebt() - debtBefore, Money::fromCents(1650 - 500));
        QCOMPARE(heldBalance(), Money::fromCents(fake::financeBalanceCents(fx->demo->state(), 2)));
        QCOMPARE(heldBalance(), Money::fromCents(30500));
    }

    // Confirmed, but the draft could not be removed: the request stays pending, and the next retry is
    // confirmed again by the service and removes the draft.
    void aDraftThatCannotBeRemovedKeepsTheRequest() {
        StockIntakeScreen *page = open();
        QVERIFY(opened(page));
        QVERIFY(fill(page));
        store->refuseRemove = true;
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(rested(page));
        QVERIFY(page->draft().pending);
        QCOMPARE(page->notice().value_or(QString()), StockIntakeStore::unconfirmedText);
        QVERIFY(!result->has_value());
        store->refuseRemove = false;
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this] { return result->has_value(); }));
        QVERIFY(!storedText());
        QCOMPARE(fake::financeBalanceCents(fx->demo->state(), 2), qint64(30500));
    }

    // A refusal (a 422, or "WORKFLOW_REJECTED" under another status) drops the request, also from the
    // stored draft, and gives the form back; the corrected request keeps the operation id.
    void aRejectionGivesTheFormBack_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("422") << "reject"
                             << "Adeeggu wuu diiday codsigan.";
        QTest::newRow("WORKFLOW_REJECTED") << "reject_code"
                                           << "Codsigan horay ayaa loo diiday.";
    }
    void aRejectionGivesTheFormBack() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        StockIntakeScreen *page = open();
        QVERIFY(opened(page));
        QVERIFY(fill(page));
        QVERIFY(testing::planStockFaults(fx->service, Json::array({fault.toStdString()})));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(rested(page));
        QVERIFY(!page->draft().pending);
        QVERIFY(page->editable()->isEnabled());
        QVERIFY(!page->pendingBox()->isVisible());
        QVERIFY(page->saveButton()->text().contains(QStringLiteral("Keydi dhammaan")));
        QCOMPARE(page->notice().value_or(QString()), message);
        const auto kept = StockIntakeDraft::restore(storedText().value_or(QString()));
        QVERIFY(kept);
        QVERIFY(!kept->pending);
        typeInto(page->line(0).quantity, QStringLiteral("3"));
        QCOMPARE(page->draft().lines.at(0).quantity, QStringLiteral("3"));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this] { return result->has_value(); }));
        QVERIFY(result->value() && result->value()->toBool());
        const QList<fake::Request> sent = fx->service.requestsTo(intakePath);
        QCOMPARE(sent.size(), 2);
        QVERIFY(sent.at(1).body != sent.at(0).body);
        const Json firstId = sent.at(0).json().value("operation_id", Json());
        QVERIFY(firstId.is_string());
        QVERIFY(sent.at(1).json().value("operation_id", Json()) == firstId);
        QCOMPARE(sent.at(1).header("Idempotency-Key"), sent.at(0).header("Idempotency-Key"));
    }

    // A failure that leaves the outcome open (a 500, a 200 that is not JSON) keeps the request: the
    // pending box shows, the form is read-only, the stored draft holds the request, and the retry
    // sends the same bytes and is confirmed.
    void anOpenOutcomeKeepsTheFormReadOnly_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("500") << "fail"
                             << "Adeegga ayaa cilad ku jirta.";
        QTest::newRow("200 not JSON") << "not_json"
                                      << "Jawaabta lama xaqiijin. Ku celi isla codsiga.";
    }
    void anOpenOutcomeKeepsTheFormReadOnly() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        StockIntakeScreen *page = open();
        QVERIFY(opened(page));
        QVERIFY(fill(page));
        QVERIFY(testing::planStockFaults(fx->service, Json::array({fault.toStdString()})));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(rested(page));
        QCOMPARE(page->notice().value_or(QString()), message);
        QVERIFY(page->draft().pending);
        QVERIFY(page->isReadOnly());
        QVERIFY(page->pendingBox()->isVisible());
        QVERIFY(!page->editable()->isEnabled());
        QVERIFY(page->saveButton()->isEnabled());
        QVERIFY(page->saveButton()->text().contains(QStringLiteral("Dib u tijaabi isla codsiga")));
        const auto kept = StockIntakeDraft::restore(storedText().value_or(QString()));
        QVERIFY(kept);
        QVERIFY(kept->pending);
        // Nothing changes the request while it waits.
        page->addLine();
        QCOMPARE(page->lineCount(), 2);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this] { return result->has_value(); }));
        QVERIFY(result->value() && result->value()->toBool());
        const QList<fake::Request> sent = fx->service.requestsTo(intakePath);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).body, sent.at(0).body);
        QVERIFY(!storedText());
        QCOMPARE(fake::financeBalanceCents(fx->demo->state(), 2), qint64(30500));
    }

    // The draft: stored under the user's key, written once after a burst of typing, and on a close
    // within the delay; the typed texts are kept as they were.
    void theDraftKeepsWhatWasTyped() {
        StockIntakeScreen *page = open();
        QVERIFY(opened(page));
        QCOMPARE(page->storageKey(),
                 QStringLiteral("stock_intake_%1_%2")
                     .arg(jsonText(entryAt(fx->auth->user(), "business_id")), // whole numbers
                          jsonText(entryAt(fx->auth->user(), "id"))));
        const IntakeMs delay(StockIntakeScreen::draftDelayMs);
        const int before = store->writes;
        QLineEdit *quantity = page->line(0).quantity;
        // Nothing until the delay has passed since the last keystroke: each one starts it again.
        QTest::keyClicks(quantity, QStringLiteral("1."));
        clock->advance(delay - IntakeMs(1));
        QCOMPARE(store->writes, before);
        QTest::keyClicks(quantity, QStringLiteral("5x"));
        clock->advance(delay - IntakeMs(1));
        QCOMPARE(store->writes, before);
        clock->advance(IntakeMs(1));
        QCOMPARE(store->writes, before + 1);
        QCOMPARE(StockIntakeDraft::restore(*storedText())->lines.at(0).quantity, QStringLiteral("1.5x"));
        clock->advance(delay * 10);
        QCOMPARE(store->writes, before + 1);
        // Steady typing (a keystroke every 100 ms for two seconds) writes at most once per delay.
        const int steady = store->writes;
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(page->line(0).name, Qt::Key_A);
            clock->advance(IntakeMs(100));
            QVERIFY(store->writes - steady <= (i + 1) * 100 / StockIntakeScreen::draftDelayMs);
        }
        clock->advance(delay);
        QCOMPARE(store->writes, steady + 1);
        QCOMPARE(StockIntakeDraft::restore(*storedText())->lines.at(0).name, QString(20, u'a'));
        // Leaving within the delay still stores what was typed.
        typeInto(page->paidField(), QStringLiteral("0,5 "));
        clock->advance(delay - IntakeMs(1));
        QCOMPARE(store->writes, steady + 1);
        delete page;
        fx->settle();
        QCOMPARE(store->writes, steady + 2);
        QCOMPARE(clock->pendingCount(), 0);
        const auto draft = StockIntakeDraft::restore(*storedText());
        QVERIFY(draft);
        QCOMPARE(draft->paid, QStringLiteral("0,5 "));
        QCOMPARE(draft->lines.at(0).quantity, QStringLiteral("1.5x"));
    }

    void aDamagedDraftFreezesThePage() {
        store->setValue(key(), QStringLiteral("{\"operation_id\": \"x\", \"lines\": []}"));
        StockIntakeScreen *page = open();
        QVERIFY(QTest::qWaitFor([page] { return page->notice().has_value(); }));
        fx->settle();
        QVERIFY(page->isLoading());
        QVERIFY(page->centreLabel()->isVisible());
        QVERIFY(!page->form()->isVisible());
        delete page;
        fx->settle();
        QCOMPARE(storedText().value_or(QString()),
                 QStringLiteral("{\"operation_id\": \"x\", \"lines\": []}"));
    }

    void theFormsRules() {
        StockIntakeScreen *page = open();
        QVERIFY(opened(page));
        QVERIFY(!page->line(0).remove->isEnabled());
        typeInto(page->line(0).quantity, QStringLiteral("0"));
        typeInto(page->line(0).cost, QStringLiteral("12.345"));
        QVERIFY(!page->validate());
        QCOMPARE(page->line(0).quantityError->text(), QStringLiteral("Geli tiro sax ah"));
        QCOMPARE(page->line(0).costError->text(), QStringLiteral("Jajabka yaree"));
        QCOMPARE(page->line(0).nameError->text(), QStringLiteral("Geli magaca"));
        // 1.5 × 0.15 is 0.23 (0.225 rounded half away from zero), and 0.23 may be paid.
        typeInto(page->line(0).quantity, QStringLiteral("1.5"));
        typeInto(page->line(0).cost, QStringLiteral("0.15"));
        typeInto(page->paidField(), QStringLiteral("0.23"));
        QVERIFY(page->totalLabel()->text().endsWith(QStringLiteral("$0.23")));
        QVERIFY(page->dueLabel()->text().endsWith(QStringLiteral("$0.00")));
        page->validate();
        QVERIFY(page->validation()->error(page->paidField()).isEmpty());
        typeInto(page->paidField(), QStringLiteral("0.24"));
        page->validate();
        QCOMPARE(page->validation()->error(page->paidField()),
                 QStringLiteral("Lacagtu kama badnaan karto wadarta"));
        // An existing material without a group is refused.
        page->addLine();
        QVERIFY(page->line(0).remove->isEnabled());
        page->line(1).isExisting->click();
        page->validate();
        QCOMPARE(page->line(1).itemError->text(), QStringLiteral("Dooro alaab"));
        while (page->lineCount() < stock_intake::maxLines)
            page->addLine();
        QVERIFY(!page->addButton()->isEnabled());
        page->removeLine(99);
        QVERIFY(page->addButton()->isEnabled());
    }

    // A total beyond any amount is refused under the total itself; the payment, 0 included, is not
    // blamed for it.
    void aTotalBeyondAnyAmountIsRefusedAsSuch() {
        StockIntakeScreen *page = open();
        QVERIFY(opened(page));
        typeInto(page->line(0).quantity, QStringLiteral("99999999.99"));
        typeInto(page->line(0).cost, QStringLiteral("10000000"));
        page->addLine();
        typeInto(page->line(1).quantity, QStringLiteral("99999999.99"));
        typeInto(page->line(1).cost, QStringLiteral("10000000"));
        typeInto(page->paidField(), QStringLiteral("0"));
        QVERIFY(page->totalLabel()->text().endsWith(QStringLiteral("$—")));
        QVERIFY(!page->validate());
        QCOMPARE(page->validation()->error(page->totalLabel()),
                 QStringLiteral("Wadarta aad bay u badan tahay"));
        QVERIFY(page->validation()->error(page->paidField()).isEmpty());
        // One line less and the total stands: the payment is checked against it again.
        page->removeLine(1);
        page->validate();
        QVERIFY(page->validation()->error(page->totalLabel()).isEmpty());
        QVERIFY(page->validation()->error(page->paidField()).isEmpty());
    }

    // An existing material the service would not take (no unit, or no real group) is refused with
    // the page's message, and nothing is sent.
    void anIncompleteExistingItemIsRefused_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        const QString refused =
            QStringLiteral("Alaabtan halbeeg/group ayaa ka maqan. Ka sax liiska alaabta marka hore.");
        QTest::newRow("complete") << ""
                                  << ""
                                  << "";
        QTest::newRow("no unit") << "unit"
                                 << "null" << refused;
        QTest::newRow("blank unit") << "unit"
                                    << "\"  \"" << refused;
        QTest::newRow("group 0") << "category_id"
                                 << "0" << refused;
        QTest::newRow("group \"0\"") << "category_id"
                                     << "\"0\"" << refused;
        QTest::newRow("no group") << "category_id"
                                  << "null" << refused;
    }
    void anIncompleteExistingItemIsRefused() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        if (!field.isEmpty())
            for (Json &item : fx->demo->state().inventoryItems)
                if (item["branch_id"] == 11)
                    item[field.toStdString()] = Json::parse(value.toStdString());
        StockIntakeScreen *page = open();
        QVERIFY(opened(page));
        page->chooseBranch(11);
        page->line(0).isExisting->click();
        QVERIFY(pickFirst(page->line(0).item));
        QVERIFY(page->draft().lines.at(0).existing);
        typeInto(page->line(0).quantity, QStringLiteral("1"));
        typeInto(page->line(0).cost, QStringLiteral("1"));
        page->validate();
        QCOMPARE(page->validation()->error(page->line(0).item), message);
        if (message.isEmpty())
            return;
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        fx->settle();
        QCOMPARE(page->line(0).itemError->text(), message);
        QVERIFY(page->line(0).itemError->isVisible());
        QCOMPARE(fx->service.count(intakePath), 0);
        QVERIFY(!page->draft().pending);
    }

    // Only the owner chooses the branch: a branch manager's form has no branch drop-down and receives
    // into the manager's own branch.
    void theBranchDropDownIsTheOwners_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("chooses");
        QTest::newRow("owner") << SeededService::ownerPhone() << true;
        QTest::newRow("branch manager") << SeededService::branchManagerPhone() << false;
    }
    void theBranchDropDownIsTheOwners() {
        QFETCH(QString, phone);
        QFETCH(bool, chooses);
        QVERIFY(start(phone));
        StockIntakeScreen *page = open();
        QVERIFY(opened(page));
        QCOMPARE(page->branchBox()->isVisible(), chooses);
        if (!chooses) {
            QCOMPARE(page->draft().branchId.value_or(0), qint64(11));
            page->validate();
            QVERIFY(page->validation()->error(page->branchBox()).isEmpty());
        }
        QVERIFY(fill(page));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this] { return result->has_value(); }));
        QVERIFY(result->value() && result->value()->toBool());
        const QList<fake::Request> sent = fx->service.requestsTo(intakePath);
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.at(0).json()["branch_id"] == 11);
    }

    // Names only: an existing line stops the save with the toast, and nothing is sent.
    void namesOnlyRefusesExistingItems() {
        StockIntakeScreen *page = open();
        QVERIFY(opened(page));
        QVERIFY(fill(page));
        page->receiveSwitch()->click();
        QVERIFY(!page->line(1).isExisting->isEnabled());
        QVERIFY(page->line(1).isExisting->isChecked());
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        fx->settle();
        QCOMPARE(testing::shownToast(), QStringLiteral("Magacyo keliya: geli alaab cusub."));
        QCOMPARE(fx->service.count(intakePath), 0);
        QVERIFY(!page->draft().pending);
    }

    // The owner's change of branch clears what belongs to the branch and keeps the new items.
    void aBranchChangeClearsTheBranchsChoices() {
        StockIntakeScreen *page = open();
        QVERIFY(opened(page));
        QVERIFY(fill(page));
        page->chooseBranch(12);
        const StockIntakeDraft &draft = page->draft();
        QVERIFY(!draft.supplierId);
        QVERIFY(!draft.accountId);
        QVERIFY(!draft.lines.at(1).existing);
        QCOMPARE(draft.lines.at(0).name, QStringLiteral("Cudbi buluug"));
        QVERIFY(draft.lines.at(0).unit);
        QVERIFY(draft.lines.at(0).category);
    }

    void theEnglishInterface() {
        fx->theme->setLanguage(QStringLiteral("en"));
        StockIntakeScreen *page = open();
        QVERIFY(opened(page));
        QVERIFY(page->addButton()->text().endsWith(QStringLiteral("Add another item")));
        QVERIFY(page->saveButton()->text().endsWith(QStringLiteral("Save all items")));
        QCOMPARE(page->line(0).isExisting->text(), QStringLiteral("Existing item"));
        typeInto(page->line(0).quantity, QStringLiteral("abc"));
        page->validate();
        QCOMPARE(page->line(0).quantityError->text(), QStringLiteral("Enter a valid number"));
    }
};

QUORVANE_TEST(TestStockIntakeScreen)
#include "test_stock_intake_screen.moc"
