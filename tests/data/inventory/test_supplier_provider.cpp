// The suppliers, their statements and debt payments, over real HTTP against the fake service
// (scripted, and the seeded demo).
#include "data/account/auth_provider.h"
#include "data/account/auth_service.h"
#include "data/inventory/supplier.h"
#include "data/inventory/supplier_provider.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "strict_json.h"
#include "test_main.h"

#include <QSignalSpy>

#include <algorithm>

using fake::Json;
using fake::Response;
using testing::jsonOf;
using testing::jsonText;
using testing::textAt;

namespace {

// Builds one supplier row as the service would send it. The balance defaults to the text "10.00"
// while the opening balance is the number 0, so rows made here mix both forms of an amount.
// Callers can pass either form for the balance.
Json supplierMap(qint64 id, const char *name, const Json &balance = "10.00") {
    return Json{
        {"id", id},         {"business_id", 3},      {"branch_id", nullptr}, {"name", name},
        {"phone", nullptr}, {"address", "Hargeysa"}, {"opening_balance", 0}, {"current_balance", balance}};
}

// Keeps the provider's own order, so comparing the result with a list checks the sorting as well
// as the content.
QStringList namesOf(const SupplierProvider &provider) {
    QStringList names;
    for (const Supplier &supplier : provider.suppliers())
        names << supplier.name;
    return names;
}

} // namespace

// Each test gets a fresh service from init() and binds its own provider, which it opens with the
// token from there. Requests are answered by the seeded demo unless a test has queued a reply with
// once(), which takes the place of the demo's answer for that one request. Tests mix the two: they
// first load the four seeded suppliers, then script the single answer under test, and check the
// held list, the outcome and the last request the service received. Replies held by an AnswerGate
// let a test fix the order in which overlapping reads are answered.
class TestSupplierProvider : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    // Works on the service owned by the fixture, so it has to be created after the fixture and go
    // away before it.
    std::unique_ptr<fake::SeededService> demo;
    // Access token of the seeded owner, renewed by init() before each test.
    QString token;
    fake::FakeService &service() { return fixture->service; }

private slots:
    // Qt Test runs this before every test function and again for every data row, so neither
    // scripted replies nor payments carry over from one row to the next.
    void init() {
        fixture = std::make_unique<testing::SessionFixture>();
        demo = std::make_unique<fake::SeededService>(service());
        AuthService auth;
        // A real login against the demo, so the token the tests use is one this demo has issued.
        const auto reply =
            testing::run(auth.login(fake::SeededService::ownerPhone(), fake::SeededService::demoPassword));
        token = textAt(*reply.value, "access_token");
    }
    void cleanup() {
        // The demo goes first because it was built on the fixture's service.
        demo.reset();
        fixture.reset();
    }

    // Amounts may arrive as text but are written back as numbers: "12.5" is read as 1250 cents and
    // leaves as 12.5, and a null phone stays null.
    void record() {
        const Supplier read = Supplier::fromJson(supplierMap(4, "Beta", "12.5"));
        QCOMPARE(read.currentBalance, Money::fromCents(1250));
        QCOMPARE(jsonText(read.toJson()),
                 QString(R"({"id":4,"business_id":3,"branch_id":null,"name":"Beta","phone":null,)"
                         R"("address":"Hargeysa","opening_balance":0.0,"current_balance":12.5})"));
        Supplier other = read;
        other.phone = "1";
        other.openingBalance = Money::fromCents(1);
        // Equality passes over the phone and the opening balance. A changed current balance does
        // make two records differ, as the last check shows.
        QVERIFY(other == read);
        other.currentBalance = Money::fromCents(1);
        QVERIFY(!(other == read));
    }

    // Each row spoils one field of an otherwise good supplier. The value is JSON source, so the
    // quotes inside the raw strings count: "4" in quotes is a text and is refused as an id, while
    // a bare 5 is a number and is refused as a name.
    void badRow_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("value"); // empty: the key is left out
        QTest::newRow("no opening balance") << QByteArray("opening_balance") << QByteArray();
        // Being text is not what fails here, since the good row's balance is the text "10.00"; the
        // content has to be a number.
        QTest::newRow("balance no number") << QByteArray("current_balance") << QByteArray(R"("abc")");
        QTest::newRow("text id") << QByteArray("id") << QByteArray(R"("4")");
        QTest::newRow("number name") << QByteArray("name") << QByteArray("5");
    }
    // One bad supplier fails the whole list; the held list stays.
    void badRow() {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, value);
        testing::SessionBound<SupplierProvider> provider;
        provider.stub.open(token);
        QCoro::waitFor(provider.fetchSuppliers());
        const QStringList seeded = namesOf(provider);
        // Capitals come before small letters, which is why the name starting with "d" stands last.
        QCOMPARE(seeded, (QStringList{"Bakaaraha Dharka", "Cadaani Trading", "Hodan Accessories",
                                      "dukaanka xariirta"}));
        Json bad = supplierMap(9, "X");
        if (value.isEmpty())
            bad.erase(field.toStdString());
        else
            bad[field.toStdString()] = jsonOf(value);
        // The good supplier 8 comes before the bad one, so a list that kept the rows read up to
        // the failure would show "Y" and fail the next check.
        service().once("GET", "/suppliers", Response::json(200, Json::array({supplierMap(8, "Y"), bad})));
        QCoro::waitFor(provider.fetchSuppliers());
        QCOMPARE(namesOf(provider), seeded);
        // The fallback "-" turns a missing message into a failed comparison instead of a read of
        // an empty optional.
        QCOMPARE(provider.errorMessage().value_or("-"), QString("Cilad aan la garaneyn ayaa dhacday."));
        QVERIFY(!provider.isLoading());
    }

    // An added supplier is put in its sorted place: "B" is 66 and "a" is 97, so "Beta" goes ahead
    // of "alpha". A rename changes the row where it stands: "zeta" would sort behind "alpha" but
    // stays first.
    void addSortsByCodeUnitsAndRenameKeepsPlace() {
        testing::SessionBound<SupplierProvider> provider;
        provider.stub.open(token);
        service().once("GET", "/suppliers", Response::json(200, Json::array({supplierMap(1, "alpha")})));
        QCoro::waitFor(provider.fetchSuppliers());
        service().once("POST", "/suppliers", Response::json(201, supplierMap(2, "Beta")));
        QVERIFY(QCoro::waitFor(provider.addSupplier("Beta", "", "", std::nullopt)).isSaved());
        QCOMPARE(namesOf(provider), (QStringList{"Beta", "alpha"}));
        // Without a branch the key is left out of the body, while empty texts are sent as they
        // are. The POST being the last request also shows that a readable reply is enough and the
        // list is not read again.
        QCOMPARE(service().requests().last().body, QByteArray(R"({"name":"Beta","phone":"","address":""})"));
        // This reply wraps the supplier in "data", while the one to the POST was the bare
        // supplier; the provider has to read both shapes.
        service().once("PUT", "/suppliers/2", Response::json(200, Json{{"data", supplierMap(2, "zeta")}}));
        QVERIFY(QCoro::waitFor(provider.updateSupplier(2, "zeta", "", "", 11)).isSaved());
        QCOMPARE(namesOf(provider), (QStringList{"zeta", "alpha"}));
        QCOMPARE(service().requests().last().body,
                 QByteArray(R"({"name":"zeta","phone":"","address":"","branch_id":11})"));
    }

    // A change the service applied whose reply cannot be read is a success, and the list is read again.
    void unreadReplyOfAnAppliedChange() {
        testing::SessionBound<SupplierProvider> provider;
        provider.stub.open(token);
        QCoro::waitFor(provider.fetchSuppliers());
        // The status says the supplier was created, but the body holds no supplier that could be
        // put in the list.
        service().once("POST", "/suppliers", Response::json(201, Json{{"ok", true}}));
        const WriteOutcome added = QCoro::waitFor(provider.addSupplier("Nuur", "", "", std::nullopt));
        QVERIFY(added.isSaved());
        QVERIFY(added.text.isEmpty());
        QCOMPARE(service().requests().last().path, QString("/suppliers"));
        QCOMPARE(service().requests().last().method, QByteArray("GET"));
    }

    void refusedDeleteKeepsTheSupplier() {
        testing::SessionBound<SupplierProvider> provider;
        provider.stub.open(token);
        QCoro::waitFor(provider.fetchSuppliers());
        // The demo refuses to delete a supplier still owed money.
        const WriteOutcome refused = QCoro::waitFor(provider.deleteSupplier(1));
        QVERIFY(!refused.isSaved());
        // Only the end of the text is compared, so wording placed ahead of the service's reason
        // does not matter here.
        QVERIFY(refused.text.endsWith("Shirkad deyn leh lama tirtiri karo."));
        QCOMPARE(provider.suppliers().size(), 4);
        QVERIFY(QCoro::waitFor(provider.deleteSupplier(4)).isSaved());
        // Supplier 4 leaves the held list once the service has accepted the delete; the refused
        // attempt before it left all four.
        QCOMPARE(provider.suppliers().size(), 3);
    }

    // A change tells its failure through its outcome alone: while a list read runs, a refused delete
    // neither ends the list's loading nor leaves its failure as the list's.
    void aFailedChangeLeavesTheListReadAlone() {
        testing::SessionBound<SupplierProvider> provider;
        provider.stub.open(token);
        QCoro::waitFor(provider.fetchSuppliers());
        auto gate = std::make_shared<fake::AnswerGate>();
        service().once("GET", "/suppliers",
                       Response::json(200, Json::array({supplierMap(1, "alpha")})).heldBy(gate));
        auto reading = provider.fetchSuppliers();
        // The delete must not start until the service holds the list read; otherwise the two would
        // not surely overlap and the checks below would prove nothing.
        QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
        const WriteOutcome refused = QCoro::waitFor(provider.deleteSupplier(1));
        QVERIFY(!refused.isSaved());
        QVERIFY(refused.text.endsWith("Shirkad deyn leh lama tirtiri karo."));
        QVERIFY(provider.isLoading());
        QVERIFY(!provider.errorMessage());
        gate->release();
        QCoro::waitFor(std::move(reading));
        QVERIFY(!provider.isLoading());
        QVERIFY(!provider.errorMessage());
        // The held read still lands. A refused change does not overtake it, unlike the accepted
        // payment in onlyTheNewestListReadLands().
        QCOMPARE(namesOf(provider), QStringList{"alpha"});
    }

    // Statement 1 is asked for first but answered last. Its row "old" must not appear under
    // supplier 2, whose statement was asked for later.
    void laterStatementWins() {
        testing::SessionBound<SupplierProvider> provider;
        provider.stub.open(token);
        auto gate = std::make_shared<fake::AnswerGate>();
        service().once(
            "GET", "/suppliers/1/statement",
            Response::json(200, Json{{"history", Json::array({Json{{"ref", "old"}}})}}).heldBy(gate));
        auto first = provider.fetchStatement(1);
        // An object without "history" is read as an empty statement, not as a failure.
        service().once("GET", "/suppliers/2/statement", Response::json(200, Json::object()));
        QCoro::waitFor(provider.fetchStatement(2));
        QCOMPARE(provider.statementSupplierId(), std::optional<qint64>(2));
        QVERIFY(provider.statement().isEmpty());
        QVERIFY(!provider.isStatementLoading());
        // Created only after statement 2 has landed, so it counts nothing but what the late answer
        // causes.
        QSignalSpy changed(&provider, &SupplierProvider::changed);
        gate->release();
        QCoro::waitFor(std::move(first));
        // The overtaken answer is dropped silently: views get no signal for data that did not
        // change.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(provider.statementSupplierId(), std::optional<qint64>(2));
        QVERIFY(provider.statement().isEmpty());
    }

    // A statement row reads its amount from "credit" for a payment and from "debit" for anything else,
    // as a number or a numeric text; a row without a reference has none.
    void statementRows() {
        testing::SessionBound<SupplierProvider> provider;
        provider.stub.open(token);
        // Each row carries a decoy on the side that must not be read. The first takes 40.50 from
        // credit, the second takes 120 from debit and not 99 from credit. The third, in small
        // letters, is no payment, so it looks at debit and finds "abc" although credit holds a
        // usable 5.
        const Json history =
            Json::array({Json{{"type", "Payment"},
                              {"credit", "40.50"},
                              {"debit", 0},
                              {"ref", "PAY-1"},
                              {"date", "2026-03-04"}},
                         Json{{"type", "Purchase"}, {"credit", 99}, {"debit", 120}, {"ref", nullptr}},
                         Json{{"type", "payment"}, {"credit", 5}, {"debit", "abc"}, {"ref", 7}}});
        service().once("GET", "/suppliers/1/statement", Response::json(200, Json{{"history", history}}));
        QCoro::waitFor(provider.fetchStatement(1));
        const QList<SupplierStatementRow> &rows = provider.statement();
        QCOMPARE(rows.size(), 3);
        QVERIFY(rows.at(0).isPayment);
        QCOMPARE(rows.at(0).amount, std::optional<Money>(Money::fromCents(4050)));
        QCOMPARE(rows.at(0).ref, std::optional<QString>("PAY-1"));
        QCOMPARE(rows.at(0).date, QString("2026-03-04"));
        QVERIFY(!rows.at(1).isPayment);
        QCOMPARE(rows.at(1).amount, std::optional<Money>(Money::fromCents(12000)));
        QVERIFY(!rows.at(1).ref);
        QVERIFY(!rows.at(2).isPayment); // the type is matched as sent
        // An unreadable amount leaves only the amount empty and the row is kept, whereas one bad
        // supplier fails the whole supplier list.
        QVERIFY(!rows.at(2).amount);
        // A numeric reference is turned into text.
        QCOMPARE(rows.at(2).ref, std::optional<QString>("7"));
    }

    // A list read started before a payment answers after it, with the debt as it stood: it does not
    // put the old debt back; neither does a read overtaken by a newer read.
    void onlyTheNewestListReadLands_data() {
        QTest::addColumn<bool>("paymentBetween");
        QTest::newRow("a payment answered in between") << true;
        QTest::newRow("a newer read answered in between") << false;
    }
    // The held reply still shows 75.50. Either a payment of 25.50 or a newer read brings the debt
    // to 50.00 while that reply waits, and 50.00 has to remain after it is released.
    void onlyTheNewestListReadLands() {
        QFETCH(bool, paymentBetween);
        testing::SessionBound<SupplierProvider> provider;
        provider.stub.open(token);
        QCoro::waitFor(provider.fetchSuppliers());
        auto gate = std::make_shared<fake::AnswerGate>();
        service().once(
            "GET", "/suppliers",
            Response::json(200, Json::array({supplierMap(3, "dukaanka xariirta", "75.50")})).heldBy(gate));
        auto late = provider.fetchSuppliers();
        // The first read must have taken its scripted reply before anything else is sent. In the
        // second case another reply is queued for the same path, and the two reads could otherwise
        // get each other's answers.
        QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
        if (paymentBetween) {
            const SupplierPaymentRequest body{
                .supplierId = 3, .amount = Money::fromCents(2550), .date = QDate(2026, 1, 2), .accountId = 1};
            QVERIFY(QCoro::waitFor(provider.makePayment(body)).isSaved());
        } else {
            service().once("GET", "/suppliers",
                           Response::json(200, Json::array({supplierMap(3, "dukaanka xariirta", "50.00")})));
            QCoro::waitFor(provider.fetchSuppliers());
        }
        gate->release();
        QCoro::waitFor(std::move(late));
        const auto held = std::find_if(provider.suppliers().begin(), provider.suppliers().end(),
                                       [](const Supplier &s) { return s.id == 3; });
        QVERIFY(held != provider.suppliers().end());
        QCOMPARE(held->currentBalance, Money::fromCents(5000));
        // The overtaken read brings no data, yet loading must not stay on after it has ended.
        QVERIFY(!provider.isLoading());
    }

    void payment_data() {
        QTest::addColumn<bool>("balanceInReply");
        QTest::newRow("new balance answered") << true;
        QTest::newRow("no new balance in the reply") << false;
    }
    // An accepted payment is true; the debt shown is the service's, and the statement is read again.
    void payment() {
        QFETCH(bool, balanceInReply);
        testing::SessionBound<SupplierProvider> provider;
        provider.stub.open(token);
        QCoro::waitFor(provider.fetchSuppliers());
        // The scripted reply accepts the payment without naming the new debt, which leaves the
        // provider to fetch it.
        if (!balanceInReply) {
            service().once("POST", "/supplier-payments",
                           Response::json(200, Json{{"message", "ok"}}).withDelay(0));
            // The list read after the payment holds a debt unlike the one held before (75.50).
            service().once("GET", "/suppliers",
                           Response::json(200, Json::array({supplierMap(3, "dukaanka xariirta", "61.25")})));
        }
        // Counts reads of exactly "/suppliers", so the statement read that follows a payment is
        // left out. Taking the count before and after the payment leaves out the first load too.
        const auto listReads = [this] {
            int reads = 0;
            for (const fake::Request &request : service().requests())
                reads += request.method == "GET" && request.path == "/suppliers";
            return reads;
        };
        const int readsBefore = listReads();
        const SupplierPaymentRequest body{.supplierId = 3,
                                          .amount = Money::fromCents(2550),
                                          .date = QDate(2026, 1, 2),
                                          .accountId = 1,
                                          .note = QStringLiteral("qayb")};
        const WriteOutcome paidOut = QCoro::waitFor(provider.makePayment(body));
        QVERIFY(paidOut.isSaved());
        QVERIFY(paidOut.text.isEmpty());
        // The statement of the paid supplier is fetched even though none had been opened before.
        QCOMPARE(provider.statementSupplierId(), std::optional<qint64>(3));
        QVERIFY(!provider.isLoading());
        const auto paid = std::find_if(provider.suppliers().begin(), provider.suppliers().end(),
                                       [](const Supplier &s) { return s.id == 3; });
        QVERIFY(paid != provider.suppliers().end());
        // Answered: the service's new debt, without reading the list. Unanswered: the list read again.
        QCOMPARE(paid->currentBalance, balanceInReply ? Money::fromCents(5000) : Money::fromCents(6125));
        QCOMPARE(listReads() - readsBefore, balanceInReply ? 0 : 1);
        // The statement read comes last, after the list read where there is one.
        QCOMPARE(service().requests().last().path, QString("/suppliers/3/statement"));
    }

    void paymentRefused_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("fieldErrors");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("kept"); // errorMessage afterwards
        // The field reasons take the place of the general message: "Xog khaldan" does not appear
        // in the expected text.
        QTest::newRow("422 with field errors") << 422 << true << "Xog khaldan"
                                               << "Fadlan sax xogta:\nAad u badan";
        // Without "errors" the whole body stands for them: the service's message is the reason.
        QTest::newRow("422 without field errors") << 422 << false << "Lacag bixintan lama ogola"
                                                  << "Fadlan sax xogta:\nLacag bixintan lama ogola";
        // Outside 422 the service's message stands alone, without the heading line the two rows
        // above expect.
        QTest::newRow("another refusal") << 403 << false << "Lama ogola"
                                         << "Lama ogola";
    }
    // A refused payment is false with the service's reasons; nothing is read again, the debt stays.
    void paymentRefused() {
        QFETCH(int, status);
        QFETCH(bool, fieldErrors);
        QFETCH(QString, message);
        QFETCH(QString, kept);
        testing::SessionBound<SupplierProvider> provider;
        provider.stub.open(token);
        QCoro::waitFor(provider.fetchSuppliers());
        Json reply{{"message", message.toStdString()}};
        if (fieldErrors)
            reply["errors"] = Json{{"amount", Json::array({"Aad u badan"})}};
        service().once("POST", "/supplier-payments", Response::json(status, reply));
        const SupplierPaymentRequest body{
            .supplierId = 3, .amount = Money::fromCents(500), .date = QDate(2026, 1, 2), .accountId = 1};
        // Set up after the first load, so it sees only the signals of the payment.
        QSignalSpy changed(&provider, &SupplierProvider::changed);
        // testing::run hands back either a value or an error, which lets the test tell a returned
        // refusal from a thrown one.
        const auto outcome = testing::run(provider.makePayment(body));
        QVERIFY(!outcome.error); // reported through the result, never thrown
        QVERIFY(outcome.value && !outcome.value->isSaved());
        QCOMPARE(outcome.value->text, kept);
        // The service did answer, so the payment is known to have failed; unknown is for a payment
        // whose answer never came, as in the next test.
        QVERIFY(outcome.value->kind != WriteOutcome::Kind::unknown);
        QVERIFY(!provider.isLoading());
        QVERIFY(changed.count() >= 2);
        // The payment being the last request shows that neither the list nor the statement was
        // read after the refusal.
        QCOMPARE(service().requests().last().path, QString("/supplier-payments"));
        const auto paid = std::find_if(provider.suppliers().begin(), provider.suppliers().end(),
                                       [](const Supplier &s) { return s.id == 3; });
        QVERIFY(paid != provider.suppliers().end());
        QCOMPARE(paid->currentBalance, Money::fromCents(7550));
    }

    // Without an answer the provider cannot tell whether the payment was applied, so it reports
    // neither success nor refusal and reads the debt from the service.
    void droppedPaymentIsUnknownAndReadAgain() {
        testing::SessionBound<SupplierProvider> provider;
        provider.stub.open(token);
        QCoro::waitFor(provider.fetchSuppliers());
        // Asks the demo to drop its answer to the payment. The setup call is checked itself, so a
        // failure there is not mistaken for a fault in the payment.
        QVERIFY(!testing::run(ApiClient::post("/demo/answer-faults", Json{{"method", "POST"},
                                                                          {"path", "/supplier-payments"},
                                                                          {"faults", {"drop"}}}))
                     .error);
        const SupplierPaymentRequest body{
            .supplierId = 3, .amount = Money::fromCents(500), .date = QDate(2026, 1, 2), .accountId = 1};
        QVERIFY(QCoro::waitFor(provider.makePayment(body)).kind == WriteOutcome::Kind::unknown);
        const auto paid = std::find_if(provider.suppliers().begin(), provider.suppliers().end(),
                                       [](const Supplier &s) { return s.id == 3; });
        // The seeded 75.50 less 5.00: the demo applied the payment although its answer was lost,
        // and the held debt shows it.
        QCOMPARE(paid->currentBalance, Money::fromCents(7050));
    }

    // The holder empties when the signed-in account changes.
    void emptiesOnSignOut() {
        // Declared ahead of the provider that is bound to it, so it is destroyed after the
        // provider. This test uses a real sign-in and sign-out in place of the stub session of the
        // others.
        AuthProvider auth;
        testing::SessionBound<SupplierProvider> provider;
        provider.bindSession(&auth);
        QCoro::waitFor(auth.login(fake::SeededService::ownerPhone(), fake::SeededService::demoPassword));
        QCoro::waitFor(provider.fetchSuppliers());
        QCoro::waitFor(provider.fetchStatement(2));
        // Makes sure there is something to lose; without it the empty list after the logout would
        // prove nothing.
        QVERIFY(!provider.suppliers().isEmpty());
        QCoro::waitFor(auth.logout());
        QVERIFY(provider.suppliers().isEmpty());
        QVERIFY(provider.statement().isEmpty());
        // The supplier the statement belongs to is forgotten too, not only its rows.
        QVERIFY(!provider.statementSupplierId());
    }
};

// The class has Q_OBJECT in a source file, so the .moc include has to stay below the class
// definition.
QUORVANE_TEST(TestSupplierProvider)
#include "test_supplier_provider.moc"
