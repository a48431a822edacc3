// The stock intake's number rule and totals, its draft, and its one operation sent over real HTTP to
// the seeded demo: every outcome, a resend of the very same bytes, and the stock, the supplier's debt
// and the paying account changed once.
#include "data/account/auth_service.h"
#include "data/inventory/stock_intake.h"
#include "seeded_ledger.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "strict_json.h"
#include "test_main.h"
#include "workflow_demo.h"

#include <platform/preferences.h>

#include <QDate>

#include <cstdint>

using fake::Json;
using Kind = StockIntakeSendResult::Kind;
using stock_intake::NumberCheck;
using testing::jsonBytes;
using testing::jsonText;
using testing::textAt;

// Lets these enums travel through QVariant as test data columns. The declarations stand outside
// any namespace, as Qt requires.
Q_DECLARE_METATYPE(NumberCheck)
Q_DECLARE_METATYPE(StockIntakeSendResult::Kind)

namespace {

// Used to pick the intake's requests out of the service's log and its entries out of the demo's
// list of operations.
const QString stockPath = QStringLiteral("/workflow/stock");

// A preference store whose writes and removals can be refused.
class FlakyStockStore : public MemoryPreferenceStore {
public:
    bool refuseWrite = false;
    bool refuseRemove = false;
    // A refused write returns false without reaching the base store, so whatever was stored before
    // stays as it was.
    bool setValue(const QString &key, const QVariant &value) override {
        return !refuseWrite && MemoryPreferenceStore::setValue(key, value);
    }
    // A refused removal likewise leaves the value in place, which is how a draft can outlive its
    // own confirmation.
    bool remove(const QString &key) override { return !refuseRemove && MemoryPreferenceStore::remove(key); }
};

// Two new materials' worth of the demo: a new cotton of group 41 and the branch's material 1001, from
// supplier 1, paying 5.00 of 16.50 from account 2 (all of branch 11).
StockIntakeDraft demoDraft() {
    StockIntakeDraft draft;
    // A fixed id, so that applied() can find the operation and a rebuilt request has the same
    // bytes as the first.
    draft.operationId = QStringLiteral("op-stock-1");
    draft.branchId = 11;
    draft.supplierId = 1;
    draft.accountId = 2;
    draft.date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    draft.paid = QStringLiteral("5.00");
    StockIntakeLine fresh;
    fresh.id = QStringLiteral("line-a");
    // The blanks around the name are deliberate: the draft keeps them as typed, while the request
    // sends "Cudbi buluug".
    fresh.name = QStringLiteral("  Cudbi buluug ");
    fresh.unit = QStringLiteral("yard");
    fresh.category = InventoryCategory{41, 3, QStringLiteral("Maro")};
    // This line comes to 2.5 × 4.20 = 10.50. The second is 3 × 2 = 6.00, which makes the total of
    // 16.50.
    fresh.quantity = QStringLiteral("2.5");
    fresh.cost = QStringLiteral("4.20");
    StockIntakeLine existing;
    existing.id = QStringLiteral("line-b");
    existing.isNew = false;
    // An existing material is carried as its own map, from which the request takes only the id.
    existing.existing = Json{{"id", 1001}, {"name", "Maro 1"}, {"unit", "yard"}, {"category_id", 41}};
    existing.quantity = QStringLiteral("3");
    existing.cost = QStringLiteral("2");
    // Tests reach the lines by index: 0 is the new material and 1 the existing one.
    draft.lines = {fresh, existing};
    return draft;
}

// Returns the keys in the order in which the map walks them, so comparing with a list checks the
// order as well as the names.
QStringList keysOf(const Json &map) {
    QStringList keys;
    for (auto it = map.begin(); it != map.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

} // namespace

// The tests fall into two groups: rules checked on the draft alone, and sends that go over HTTP to
// the seeded demo. For a send, the request is first frozen into `pending`, sendNow passes the
// draft to a StockIntakeStore, and the result is then compared with three sides: the preference
// store, the bodies received and the demo's books.
class TestStockIntake : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    std::unique_ptr<fake::SeededService> demo;
    // Shared by every StockIntakeStore a test makes, so a draft saved by one send can be picked up
    // by the next.
    std::shared_ptr<FlakyStockStore> store;
    QString token;
    fake::FakeService &service() { return fixture->service; }

    // Gives a pointer into the given list, or null when no record has the id. The pointer is good
    // only while that list is unchanged, so callers copy the text out at once.
    const Json *demoRecord(const Json &list, qint64 id) const {
        for (const Json &entry : list)
            if (entry["id"] == id)
                return &entry;
        return nullptr;
    }
    QString onHand(qint64 id) const {
        const Json *item = demoRecord(demo->state().inventoryItems, id);
        return item ? QString::fromStdString((*item)["quantity_on_hand"].get<std::string>()) : QString();
    }
    // Reads the balance of supplier 1, the supplier named in demoDraft, as the text the demo
    // keeps.
    QString supplierDebt() const {
        return QString::fromStdString(
            (*demoRecord(demo->state().suppliers, 1))["current_balance"].get<std::string>());
    }
    // How many times the service carried out the operation. -1 means it has no record of it at
    // all, which is not the same as an entry applied 0 times.
    qint64 applied(const QString &operationId) {
        for (const Json &entry : testing::workflowOperations(service()))
            if (entry["path"] == stockPath.toStdString() &&
                entry["operation_id"] == operationId.toStdString())
                return entry["applied"].get<qint64>();
        return -1;
    }
    StockIntakeSendResult sendNow(StockIntakeDraft draft,
                                  std::chrono::milliseconds timeout = std::chrono::milliseconds(90000)) {
        // Each send has a new store object, as after a restart of the program: nothing but the
        // saved draft can carry over from an earlier attempt.
        StockIntakeStore intake(store, QStringLiteral("stock_intake_3_1"));
        const auto result = testing::run(intake.send(std::move(draft), token, timeout));
        // The helper returns a value, so it cannot use QVERIFY, which returns without one. An
        // exception therefore ends the run here.
        if (!result.value)
            qFatal("the send failed with an exception");
        return *result.value;
    }
    // Empty both when nothing is stored and when the stored text cannot be restored. Tests that
    // need to know the draft is gone ask the store directly.
    std::optional<StockIntakeDraft> stored() const {
        const auto text = store->value(QStringLiteral("stock_intake_3_1"));
        return text ? StockIntakeDraft::restore(text->toString()) : std::nullopt;
    }
    // The bodies in the order of arrival, as raw bytes, so that a resend can be compared exactly
    // with the first send.
    QList<QByteArray> sentBodies() const {
        QList<QByteArray> bodies;
        for (const fake::Request &request : fixture->service.requestsTo(stockPath))
            bodies << request.body;
        return bodies;
    }

private slots:
    void init() {
        fixture = std::make_unique<testing::SessionFixture>();
        demo = std::make_unique<fake::SeededService>(service());
        // A new store for each case also clears both refusal flags and any draft left by the case
        // before.
        store = std::make_shared<FlakyStockStore>();
        AuthService auth;
        const auto reply =
            testing::run(auth.login(fake::SeededService::ownerPhone(), fake::SeededService::demoPassword));
        token = textAt(*reply.value, "access_token");
        QVERIFY(!token.isEmpty());
    }
    // The demo stands on the fixture's service and is released before it.
    void cleanup() {
        demo.reset();
        fixture.reset();
    }

    // `strict` is the rule for quantities, where at least 0.01 is needed; without it, as for
    // costs, 0 is allowed. Both share the upper limit and the limit of two decimals.
    void numberRule_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<NumberCheck>("expected");
        const auto valid = NumberCheck::Valid;
        const auto invalid = NumberCheck::Invalid;
        const auto decimals = NumberCheck::TooManyDecimals;
        QTest::newRow("quantity 0") << "0" << true << invalid;
        QTest::newRow("quantity 0.01") << "0.01" << true << valid;
        // The minimum is checked ahead of the decimals: 0.009 has three, yet the answer is Invalid
        // and not TooManyDecimals.
        QTest::newRow("quantity 0.009") << "0.009" << true << invalid;
        QTest::newRow("cost 0") << "0" << false << valid;
        QTest::newRow("negative") << "-1" << false << invalid;
        QTest::newRow("three decimals strict") << "12.345" << true << decimals;
        QTest::newRow("three decimals") << "12.345" << false << decimals;
        // Only the value counts and not the digits typed: 12.3400 is 12.34.
        QTest::newRow("trailing zeros") << "12.3400" << true << valid;
        // A small tolerance applies: 12.340001 lies 0.000001 from 12.34 and passes, while the next
        // row lies 0.00001 away and does not.
        QTest::newRow("a millionth off a cent") << "12.340001" << true << valid;
        QTest::newRow("more than a millionth off") << "12.34001" << true << decimals;
        QTest::newRow("largest") << "99999999.99" << true << valid;
        // One cent above the largest value allowed, and refused for costs as well as for
        // quantities.
        QTest::newRow("too large") << "100000000" << false << invalid;
        QTest::newRow("far too large") << "1e40" << false << invalid;
        QTest::newRow("exponent") << "1.5e2" << true << valid;
        QTest::newRow("blanks") << " 7.5 " << true << valid;
        // Infinity and NaN are words that number parsers often accept, so they are checked apart
        // from ordinary letters.
        QTest::newRow("Infinity") << "Infinity" << false << invalid;
        QTest::newRow("NaN") << "NaN" << false << invalid;
        QTest::newRow("letters") << "abc" << false << invalid;
        QTest::newRow("empty") << "" << false << invalid;
        // A comma is not read as a decimal point, so "1,5" is refused rather than taken as 1.5 or
        // 15.
        QTest::newRow("comma") << "1,5" << false << invalid;
    }
    void numberRule() {
        QFETCH(QString, text);
        QFETCH(bool, strict);
        QFETCH(NumberCheck, expected);
        QCOMPARE(stock_intake::checkNumber(text, strict), expected);
    }

    // Totals are exact on the typed decimals: 1.5 × 0.15 is 0.225, which rounds to 0.23.
    void lineTotals_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<qint64>("cents");
        // 0.5 × 0.01 = 0.005, exactly half a cent, which rounds up to 1.
        QTest::newRow("half a cent up") << "0.5"
                                        << "0.01" << qint64(1);
        QTest::newRow("0.225 up") << "1.5"
                                  << "0.15" << qint64(23);
        // As a binary double 1.005 lies just below its written value and would round to 100 cents.
        // Exact decimals give 101.
        QTest::newRow("1.005") << "1.005"
                               << "1" << qint64(101);
        QTest::newRow("plain") << "2.5"
                               << "4.20" << qint64(1050);
        QTest::newRow("large") << "99999999.99"
                               << "1000" << qint64(9999999999000);
        // Text that is not a number makes the line worth 0 instead of giving no total, so a
        // half-filled form can still show a sum.
        QTest::newRow("letters") << "abc"
                                 << "3" << qint64(0);
        QTest::newRow("empty cost") << "3"
                                    << "" << qint64(0);
        QTest::newRow("negative") << "-2"
                                  << "3" << qint64(0);
        // Each factor is checked by itself. Multiplied first, the two signs would cancel and give
        // 600 cents.
        QTest::newRow("two negatives") << "-2"
                                       << "-3" << qint64(0);
        // 99999999 × 0.000000009 = 0.899999991, so 90 cents. Rounding the cost to cents before
        // multiplying would give 0.
        QTest::newRow("many units of a tiny cost") << "99999999"
                                                   << "0.000000009" << qint64(90);
        // 0.000000005 × 1000000 = 0.005, which rounds up to 1 cent. Cutting the quantity to eight
        // decimals first would lose it entirely.
        QTest::newRow("exact past eight decimals") << "0.000000005"
                                                   << "1000000" << qint64(1);
    }
    void lineTotals() {
        QFETCH(QString, quantity);
        QFETCH(QString, cost);
        QFETCH(qint64, cents);
        // -1 stands for "no total", so a missing result cannot be mistaken for a total of 0.
        QCOMPARE(stock_intake::lineTotalCents(quantity, cost).value_or(-1), qint64(cents));
    }

    void totalAndPayment() {
        StockIntakeDraft draft = demoDraft();
        // 1050 + 600 cents from the two lines of demoDraft.
        QCOMPARE(draft.totalCents().value_or(-1), qint64(1650));
        QCOMPARE(stock_intake::amountCents(QStringLiteral("16.50")).value_or(-1), qint64(1650));
        QCOMPARE(stock_intake::amountCents(QStringLiteral("16.51")).value_or(-1), qint64(1651));
        // An amount of money with three decimals is refused and not rounded, unlike the product in
        // a line total.
        QVERIFY(!stock_intake::amountCents(QStringLiteral("1.234")));
        draft.lines[1].quantity = QStringLiteral("abc");
        // The unreadable line counts as 0, which leaves the first line's 10.50.
        QCOMPARE(draft.totalCents().value_or(-1), qint64(1050));
        // Beyond any amount: no total at all (shown as a dash), never a wrapped one.
        draft.lines[1].quantity = QStringLiteral("99999999999");
        draft.lines[1].cost = QStringLiteral("99999999999");
        QVERIFY(!draft.totalCents());
        // Lines that each pass but add up beyond any amount (or beyond the cents a number holds).
        StockIntakeLine near = draft.lines[0];
        near.quantity = QStringLiteral("99999999.99");
        near.cost = QStringLiteral("10000000");
        draft.lines = {near};
        // 99999999.99 × 10000000 is 999999999900000.00, so this one line is still accepted.
        QCOMPARE(draft.totalCents().value_or(-1), qint64(99999999990000000));
        draft.lines = {near, near};
        // Twice that is about 2 × 10^17 cents, which a signed 64-bit number could still hold. The
        // refusal comes from the limit on amounts and not from overflow.
        QVERIFY(!draft.totalCents());
        // A hundred such lines make about 10^19 cents, above the signed 64-bit maximum of about
        // 9.2 × 10^18. The sum must be stopped before it wraps round.
        draft.lines = QList<StockIntakeLine>(100, near);
        QVERIFY(!draft.totalCents());
    }

    void storageKey() {
        // Business first, then user, so two users of one business, or one user in two businesses,
        // never share a draft.
        QCOMPARE(stock_intake::storageKey(SessionUser::fromJson(Json{{"id", 7}, {"business_id", 3}})),
                 QStringLiteral("stock_intake_3_7"));
        // A user without a business still has a usable key, with the word "null" in the place of
        // the business.
        QCOMPARE(stock_intake::storageKey(SessionUser::fromJson(Json{{"id", 7}})),
                 QStringLiteral("stock_intake_null_7"));
    }

    // The draft keeps every key in its order and the typed texts as they were, and comes back whole.
    void draftRoundTrip() {
        StockIntakeDraft draft = demoDraft();
        // Neither this text nor the cost "abc" is a valid number. A draft has to bring back
        // unfinished typing exactly, including the blank at the end.
        draft.paid = QStringLiteral("5,0 ");
        draft.lines[0].quantity = QStringLiteral("2.50");
        draft.lines[0].cost = QStringLiteral("abc");
        // The frozen request is part of the draft, so it has to survive the round trip along with
        // the form.
        draft.pending = draft.request();
        const Json snapshot = draft.snapshot();
        QCOMPARE(keysOf(snapshot), QStringList({"operation_id", "branch_id", "supplier_id", "account_id",
                                                "date", "receive_stock", "paid", "pending", "lines"}));
        QCOMPARE(keysOf(snapshot["lines"][0]),
                 QStringList({"id", "is_new", "unit", "name", "quantity", "cost", "existing", "category"}));
        QCOMPARE(keysOf(snapshot["lines"][0]["category"]), QStringList({"id", "name", "business_id"}));
        // Goes through text, as the preference store does, and not from one Json value to another.
        const auto back = StockIntakeDraft::restore(jsonText(snapshot));
        QVERIFY(back);
        QCOMPARE(back->paid, QStringLiteral("5,0 "));
        QCOMPARE(back->lines[0].quantity, QStringLiteral("2.50"));
        QCOMPARE(back->lines[0].cost, QStringLiteral("abc"));
        QVERIFY(back->lines[1].existing == draft.lines[1].existing);
        QVERIFY(back->lines[0].category == draft.lines[0].category);
        // A second snapshot with the same bytes covers what is not checked singly above, the
        // pending request among it.
        QCOMPARE(jsonBytes(back->snapshot()), jsonBytes(snapshot));
    }

    void restoreRefusesDamagedDrafts_data() {
        QTest::addColumn<QString>("text");
        // Starts from a draft that restores well, so each row fails only for the one thing damaged
        // in it.
        const Json whole = demoDraft().snapshot();
        QTest::newRow("not JSON") << "{\"operation_id\": ";
        QTest::newRow("a list") << "[]";
        // These keys must be present. `branch_id` is not among them: restoreFillsWhatALineLacks
        // shows that it may be missing.
        for (const char *key : {"operation_id", "date", "receive_stock", "paid", "lines"}) {
            Json without = whole;
            without.erase(key);
            QTest::newRow(qPrintable(QStringLiteral("without %1").arg(key))) << jsonText(without);
        }
        Json wrongKind = whole;
        // A branch may be absent but not of the wrong kind, so the text "11" is refused rather
        // than converted.
        wrongKind["branch_id"] = "11";
        QTest::newRow("branch as text") << jsonText(wrongKind);
        for (const char *key : {"branch_id", "supplier_id", "account_id"}) {
            Json beyond = whole;
            // The largest unsigned 64-bit number. Converted carelessly to a signed id it would
            // become -1, so the whole draft is refused.
            beyond[key] = std::uint64_t(18446744073709551615ULL);
            QTest::newRow(qPrintable(QStringLiteral("%1 beyond the signed range").arg(key)))
                << jsonText(beyond);
        }
        Json badLine = whole;
        // Figures are kept as the texts that were typed, so a real number in their place marks the
        // draft as damaged.
        badLine["lines"][0]["quantity"] = 3;
        QTest::newRow("quantity as number") << jsonText(badLine);
    }
    void restoreRefusesDamagedDrafts() {
        QFETCH(QString, text);
        QVERIFY(!StockIntakeDraft::restore(text));
    }

    void restoreFillsWhatALineLacks() {
        Json map = demoDraft().snapshot();
        // A draft without lines comes back with one blank new line that has an id of its own, so
        // the form has a row to fill in.
        map["lines"] = Json::array();
        auto draft = StockIntakeDraft::restore(jsonText(map));
        QVERIFY(draft);
        QCOMPARE(draft->lines.size(), 1);
        QVERIFY(draft->lines[0].isNew);
        QVERIFY(!draft->lines[0].id.isEmpty());
        // A line may lack everything but still be restored: what is missing becomes empty and
        // `is_new` keeps its value.
        map["lines"] = Json::array({Json{{"is_new", false}}});
        map.erase("branch_id");
        draft = StockIntakeDraft::restore(jsonText(map));
        QVERIFY(draft);
        // The missing branch becomes an empty optional and not 0, which could be taken for an id.
        QVERIFY(!draft->branchId);
        QVERIFY(!draft->lines[0].isNew);
        QVERIFY(draft->lines[0].quantity.isEmpty());
    }

    void requestShapes() {
        StockIntakeDraft draft = demoDraft();
        const Json body = draft.request();
        QCOMPARE(keysOf(body),
                 QStringList({"operation_id", "branch_id", "receive_stock", "supplier_id", "purchase_date",
                              "amount_paid", "financial_account_id", "items"}));
        // The two kinds of line differ: a new material sends its trimmed name, unit and group, an
        // existing one only its id. Figures go out as numbers, whole ones without decimals, so "3"
        // becomes 3 and "4.20" becomes 4.2.
        QCOMPARE(
            jsonText(body["items"]),
            QStringLiteral(R"([{"name":"Cudbi buluug","unit":"yard","category_id":41,"quantity":2.5,)"
                           R"("unit_cost":4.2},{"inventory_item_id":1001,"quantity":3,"unit_cost":2}])"));
        // The typed "5.00" is sent as the number 5 and not as text.
        QCOMPARE(jsonText(body["amount_paid"]), QStringLiteral("5"));
        // Names only: no supplier, date, payment or figures.
        draft.receiveStock = false;
        // Takes out the existing material, so one new material is left to be created without any
        // stock.
        draft.lines.removeLast();
        const Json names = draft.request();
        QCOMPARE(keysOf(names), QStringList({"operation_id", "branch_id", "receive_stock", "items"}));
        QCOMPARE(keysOf(names["items"][0]), QStringList({"name", "unit", "category_id"}));
    }

    // Each planned answer of the service, then a retry: what the caller is told, whether the request
    // stays pending in the stored draft, and that the intake is applied once in the end.
    void outcomes_data() {
        // `fault` is the planned answer to the first send. `kept` says whether the request stays
        // pending, which it does wherever the service may have applied it or could still do so.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("kept");
        const QString lost = StockIntakeStore::unconfirmedText;
        QTest::newRow("confirmed") << "ok" << Kind::Confirmed << "Alaabta waa la keydiyay." << false;
        // A refusal is final for this request, so `pending` is cleared and the form can be
        // changed. The draft itself stays stored.
        QTest::newRow("422") << "reject" << Kind::Rejected << "Adeeggu wuu diiday codsigan." << false;
        QTest::newRow("rejected code")
            << "reject_code" << Kind::Rejected << "Codsigan horay ayaa loo diiday." << false;
        QTest::newRow("500") << "fail" << Kind::Failed << "Adeegga ayaa cilad ku jirta." << true;
        // A success status with an unreadable body confirms nothing, so the request is kept for a
        // resend.
        QTest::newRow("200 not JSON")
            << "not_json" << Kind::Failed << "Jawaabta lama xaqiijin. Ku celi isla codsiga." << true;
        QTest::newRow("dropped") << "drop" << Kind::Unconfirmed << lost << true;
        QTest::newRow("time-out") << "timeout" << Kind::Unconfirmed << lost << true;
    }
    void outcomes() {
        QFETCH(QString, fault);
        QFETCH(Kind, kind);
        QFETCH(QString, message);
        QFETCH(bool, kept);
        // The plan covers one answer only; the retry further down is answered normally.
        QVERIFY(testing::planStockFaults(service(), Json::array({fault.toStdString()})));
        // Read before the first send, since some faults lose the answer after the intake has been
        // applied.
        const QString debtBefore = supplierDebt();
        StockIntakeDraft draft = demoDraft();
        draft.pending = draft.request();
        // The short limit lets the time-out row finish quickly. The retry uses the helper's
        // default of 90 seconds.
        const StockIntakeSendResult first = sendNow(draft, std::chrono::milliseconds(400));
        QCOMPARE(first.kind, kind);
        QCOMPARE(first.message, message);
        QCOMPARE(first.pending.has_value(), kept);
        if (kind == Kind::Confirmed) {
            // A confirmed intake leaves no draft behind, or it would be offered for sending again.
            QVERIFY(!store->value(QStringLiteral("stock_intake_3_1")));
        } else {
            const auto back = stored();
            QVERIFY(back);
            QCOMPARE(back->pending.has_value(), kept);
            // A rejected request is built again from the same form, under the same operation id.
            StockIntakeDraft retry = *back;
            // A request that was kept must be sent as it is. Only when the refusal has cleared it
            // is a new one built.
            if (!retry.pending)
                retry.pending = retry.request();
            const StockIntakeSendResult second = sendNow(retry);
            QCOMPARE(second.kind, Kind::Confirmed);
            QVERIFY(!store->value(QStringLiteral("stock_intake_3_1")));
            const QList<QByteArray> bodies = sentBodies();
            QCOMPARE(bodies.size(), 2);
            // Holds for the kept and for the rebuilt request alike, since form and operation id
            // have not changed. The id lets the service recognise a repeat.
            QCOMPARE(bodies.at(1), bodies.at(0));
        }
        // Exactly one application, whether the first attempt was lost after being carried out or
        // never took effect.
        QCOMPARE(applied(QStringLiteral("op-stock-1")), qint64(1));
        // Applied once: 2.5 yards of a new material, 3 more of material 1001 (10.00 before), a debt of
        // 11.50 more, 5.00 out of the account.
        QCOMPARE(onHand(1001), QStringLiteral("13.00"));
        int added = 0;
        // Counts by the trimmed name. A second application would add the new material twice.
        for (const Json &item : demo->state().inventoryItems)
            added += item["name"] == "Cudbi buluug" ? 1 : 0;
        QCOMPARE(added, 1);
        // The unpaid part goes to the supplier: 16.50 - 5.00 = 11.50.
        QCOMPARE(supplierDebt().toDouble() - debtBefore.toDouble(), 11.5);
        // The account held 310.00, and paying 5.00 once leaves 305.00.
        QCOMPARE(fake::financeBalanceCents(demo->state(), 2), qint64(30500));
        int purchases = 0;
        // Counts the purchase lines that name a supplier: one for each of the two lines of the
        // draft.
        for (const Json &line : demo->state().stockPurchaseLines)
            purchases += line.contains("supplier_id") ? 1 : 0;
        QCOMPARE(purchases, 2);
        // The purchase history shows the intake once, first, partly paid and of several items.
        const Json &newest = demo->state().stockPurchases.front();
        QCOMPARE(demo->state().stockPurchases.size(), std::size_t(46));
        QVERIFY(newest["total_cost"] == "16.50");
        QVERIFY(newest["amount_paid"] == "5.00");
        QVERIFY(newest["payment_status"] == "partial");
        // With two materials in the purchase there is no single `item` to name.
        QVERIFY(!newest.contains("item"));
    }

    // The service applied it, but the draft holding the request could not be removed: the caller
    // keeps the request, and the next send is answered with the first result and removes the draft.
    void aConfirmationWhoseDraftStaysIsConfirmedAgain() {
        StockIntakeDraft draft = demoDraft();
        draft.pending = draft.request();
        // Only the removal fails: the draft is still written before the send, and the service
        // still applies the intake.
        store->refuseRemove = true;
        const StockIntakeSendResult first = sendNow(draft);
        // The service has confirmed, yet the caller hears Unconfirmed. A draft that stays behind
        // would be sent again, so it is treated as open until it can be removed.
        QCOMPARE(first.kind, Kind::Unconfirmed);
        QCOMPARE(first.message, StockIntakeStore::unconfirmedText);
        QVERIFY(first.pending);
        QVERIFY(stored() && stored()->pending);
        store->refuseRemove = false;
        // Sends what was stored and not the local draft, as the program would after a restart.
        const StockIntakeSendResult second = sendNow(*stored());
        QCOMPARE(second.kind, Kind::Confirmed);
        QVERIFY(!store->value(QStringLiteral("stock_intake_3_1")));
        // The second send was recognised by its operation id, so the intake still counts once and
        // the stock below rises by 3 and not by 6.
        QCOMPARE(applied(QStringLiteral("op-stock-1")), qint64(1));
        QCOMPARE(onHand(1001), QStringLiteral("13.00"));
        const QList<QByteArray> bodies = sentBodies();
        QCOMPARE(bodies.size(), 2);
        QCOMPARE(bodies.at(1), bodies.at(0));
    }

    // Nothing leaves the machine before the draft holding the request is stored.
    void aRefusedWriteSendsNothing() {
        StockIntakeDraft draft = demoDraft();
        draft.pending = draft.request();
        // Without a stored request, a lost answer could not be followed by the same request after
        // a restart. The write therefore has to succeed before anything is sent.
        store->refuseWrite = true;
        const StockIntakeSendResult result = sendNow(draft);
        QCOMPARE(result.kind, Kind::Unconfirmed);
        // The request is handed back to the caller, so the same one can be tried again once
        // writing works.
        QVERIFY(result.pending);
        QCOMPARE(service().count(stockPath), 0);
    }

    // The service refuses what does not add up, and changes nothing.
    void theServiceRefusesAPaymentAboveTheTotal() {
        StockIntakeDraft draft = demoDraft();
        // One cent more than the total of 16.50. The draft still builds its request, so the
        // refusal comes from the service.
        draft.paid = QStringLiteral("16.51");
        draft.pending = draft.request();
        const StockIntakeSendResult result = sendNow(draft);
        QCOMPARE(result.kind, Kind::Rejected);
        // Stock and account stand at their seeded values, 10.00 and 310.00, so no part of the
        // intake was applied.
        QCOMPARE(onHand(1001), QStringLiteral("10.00"));
        QCOMPARE(fake::financeBalanceCents(demo->state(), 2), qint64(31000));
    }
};

QUORVANE_TEST(TestStockIntake)
#include "test_stock_intake.moc"
