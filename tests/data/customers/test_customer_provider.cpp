// The customer state holder over real HTTP: the list's states, generations and context, the writes
// with the service's validation messages, the statement, and the emptying on a change of account.
#include "core/money.h"
#include "data/account/auth_provider.h"
#include "data/customers/customer_provider.h"
#include "fake_service.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "test_main.h"

#include <QSignalSpy>

using fake::Json;
using fake::Response;

namespace {

// Builds a record as the service sends it. Without a name, id 9 gives "Macmiil 9" and the phone
// 252615551009. Adding 1000 keeps the ending at four digits for ids from 0 to 8999, so each of
// these has a phone of its own.
Json customerJson(qint64 id, const std::string &name = {}) {
    return Json{{"id", id},
                {"business_id", 3},
                {"branch_id", 11},
                {"name", name.empty() ? "Macmiil " + std::to_string(id) : name},
                {"phone", "25261555" + std::to_string(1000 + id)}};
}

// Builds one page of the list with the rows in the order given. When page is below last, as in 1
// of 2, the provider is to expect more rows.
Response listPage(std::initializer_list<qint64> ids, int page, int last) {
    Json data = Json::array();
    for (qint64 id : ids)
        data.push_back(customerJson(id));
    return Response::json(200, Json{{"data", data}, {"current_page", page}, {"last_page", last}});
}

// Keeps the order of the list, so comparing the result checks the order and repeated rows as well
// as which rows are there.
QList<qint64> idsOf(const CustomerProvider &provider) {
    QList<qint64> ids;
    for (const Customer &customer : provider.customers())
        ids.append(customer.id);
    return ids;
}

// Builds what a form would hand to a write. Tests pass id 0 for a customer not yet created. The
// branch is fixed at 11, which lets a test tell it from the branch given to the call.
Customer customerNamed(qint64 id, const QString &name) {
    Customer customer;
    customer.id = id;
    customer.businessId = 3;
    customer.branchId = 11;
    customer.name = name;
    customer.phone = QStringLiteral("252615551234");
    return customer;
}

} // namespace

// The tests watch CustomerProvider at three moments: right after a call starts, while its reply is
// held back, and after it ends. Replies are queued with once() and taken in order, while delays
// and hanging replies decide which of two open calls ends first. A QSignalSpy counts the
// notifications, since a call that changes nothing must also stay quiet. List loads, writes and
// statements report failures separately, and many checks guard that border. Most tests bind the
// provider to a stub session; the last one uses a real AuthProvider, so that a sign-out drives the
// emptying.
class TestCustomerProvider : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    fake::FakeService &service() { return fixture->service; }
    // The list reads sent so far.
    int reads() {
        int count = 0;
        // Creating a customer posts to this same path, so the method has to be looked at too.
        for (const fake::Request &request : service().requestsTo(QStringLiteral("/customers")))
            count += request.method == "GET" ? 1 : 0;
        return count;
    }

    // A provider holding page 1 of 2 ({1, 2}) of branch 11 for token "t".
    void loadFirst(CustomerProvider &provider) {
        // The page is 1 of 2, so tests that start here can go on to ask for a next page.
        service().once("GET", "/customers", listPage({1, 2}, 1, 2));
        testing::run(provider.fetchCustomers(11, true));
        QCOMPARE(idsOf(provider), (QList<qint64>{1, 2}));
    }

private slots:
    void init() { fixture = std::make_unique<testing::SessionFixture>(); }
    void cleanup() { fixture.reset(); }

    // Rows of another branch or token go at once; a refresh of the same ones keeps them on screen
    // until the new first page replaces them.
    void anotherBranchOrTokenEmptiesAtOnce_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("branch"); // 0: every branch
        QTest::addColumn<bool>("kept");
        QTest::newRow("same branch and token") << "t" << 11 << true;
        QTest::newRow("another branch") << "t" << 12 << false;
        QTest::newRow("every branch") << "t" << 0 << false;
        QTest::newRow("another token") << "u" << 11 << false;
    }
    void anotherBranchOrTokenEmptiesAtOnce() {
        QFETCH(QString, token);
        QFETCH(int, branch);
        QFETCH(bool, kept);
        testing::SessionBound<CustomerProvider> provider;
        loadFirst(provider);
        // The session is reopened just for a differing token, so the rows meant to keep their list
        // see no change of session.
        if (token != provider.stub.token())
            provider.stub.open(token); // another account's session
        // The delay leaves time to look at the list between the call and its answer.
        service().once("GET", "/customers", listPage({5}, 1, 1).withDelay(300));
        QSignalSpy changed(&provider, &CustomerProvider::changed);
        // Branch 0 from the table becomes nullopt, which asks for all branches. The true makes it
        // a refresh from page 1 instead of a next page.
        QCoro::Task<> load =
            provider.fetchCustomers(branch ? std::optional<qint64>(branch) : std::nullopt, true);
        // The load has already run up to its request, so the first notification is out before
        // anything is awaited. The second, checked below, comes with the answer and makes 2.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(idsOf(provider), kept ? (QList<qint64>{1, 2}) : QList<qint64>{});
        QVERIFY(provider.isLoading());
        // The flag is down even when the old rows are kept: they can be shown, but the current
        // load has not confirmed them.
        QVERIFY(!provider.firstPageLoaded());
        QVERIFY(testing::run(std::move(load)).value);
        // Row 5 replaces the kept rows 1 and 2 and is not added to them.
        QCOMPARE(idsOf(provider), QList<qint64>{5});
        QCOMPARE(changed.count(), 2);
        QVERIFY(!provider.isLoading());
        QCOMPARE(provider.loadedToken(), std::optional<QString>(token));
    }

    // A typed search abandons the read in flight on the wire; the old answer, arriving later,
    // changes nothing and notifies nobody.
    void aTypedSearchDropsTheReadInFlight() {
        testing::SessionBound<CustomerProvider> provider;
        loadFirst(provider);
        // This is page 2, asked for by scrolling and held back for 400 ms so that the search can
        // overtake it.
        service().once("GET", "/customers", listPage({3, 4}, 2, 2).withDelay(400));
        QCoro::Task<> more = provider.fetchCustomers(11, false);
        // Request 1 was loadFirst's and request 2 is this page. Without the wait, the search could
        // cancel a read that had not reached the service, and there would be no connection to see
        // closed.
        QVERIFY(service().waitForRequests(2));
        QVERIFY(provider.isLoadingMore());
        // The spy starts after the page request, so it counts what prepareSearch and the late
        // answer cause.
        QSignalSpy changed(&provider, &CustomerProvider::changed);
        provider.prepareSearch("  Xali ");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(provider.searchQuery(), QString("Xali"));
        // Indexes start at 0, so [1] is the abandoned page. The service sees the client close the
        // connection, which shows that the request itself is ended and not just its answer
        // ignored.
        QVERIFY(service().waitForClientClose(service().requests()[1].index));
        QVERIFY(provider.isLoading());
        QVERIFY(!provider.firstPageLoaded());
        // Page 1 of 2 had promised more, but that belonged to the old search, so the promise is
        // withdrawn until the new first page arrives.
        QVERIFY(!provider.hasMore());
        QCOMPARE(idsOf(provider), (QList<qint64>{1, 2})); // the old rows stay, unconfirmed
        QVERIFY(testing::run(std::move(more)).value);
        // Waits past the 400 ms of the held reply, so that an answer still able to land would have
        // done so before the checks.
        QTest::qWait(450);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(idsOf(provider), (QList<qint64>{1, 2}));

        // Scrolling meanwhile asks for nothing; the debounced search sends the trimmed text.
        QVERIFY(testing::run(provider.fetchCustomers(11, false)).value);
        // The two reads are loadFirst's and the abandoned page, so the scroll sent none.
        QCOMPARE(reads(), 2);
        service().once("GET", "/customers", listPage({7}, 1, 1));
        // The text given here counts, not the "Xali" prepared before, and it is trimmed in the
        // same way.
        QVERIFY(testing::run(provider.searchCustomer(" Xaliimo  ", 11)).value);
        QCOMPARE(service().last().query.queryItemValue("search"), QString("Xaliimo"));
        QCOMPARE(idsOf(provider), QList<qint64>{7});
        QVERIFY(provider.firstPageLoaded());

        // A closing page's cancel is silent and leaves the flags down.
        service().once("GET", "/customers", Response::hanging());
        QCoro::Task<> hanging = provider.fetchCustomers(11, true);
        // The four requests are the first page, the abandoned page, the search and this one, which
        // is why its index below is 3.
        QVERIFY(service().waitForRequests(4));
        // Read after the load has started, so the load's own notification is already in the
        // number.
        const int before = static_cast<int>(changed.count());
        provider.cancelSearch();
        QCOMPARE(changed.count(), before);
        QVERIFY(!provider.isLoading());
        QVERIFY(service().waitForClientClose(service().requests()[3].index));
        // The cancelled load must still finish, and without an exception, or whoever awaits it
        // would hang or fail.
        QVERIFY(testing::run(std::move(hanging)).value);
    }

    void pagingAfterFailuresAndAtTheEnd() {
        testing::SessionBound<CustomerProvider> provider;
        // A failed first page: the next scroll reloads page 1.
        service().once("GET", "/customers", Response::json(500, Json{{"message", "boom"}}));
        // The failure is kept in error() and not thrown: run() still gets a value.
        QVERIFY(testing::run(provider.fetchCustomers(11, true)).value);
        QVERIFY(provider.error());
        QVERIFY(!provider.firstPageLoaded());
        service().once("GET", "/customers", listPage({1, 2}, 1, 2));
        // A plain scroll, not a refresh. Since no first page has been loaded, it asks for page 1,
        // and its success clears the error.
        QVERIFY(testing::run(provider.fetchCustomers(11, false)).value);
        QCOMPARE(service().last().query.queryItemValue("page"), QString("1"));
        QVERIFY(!provider.error());

        // A failed next page keeps its number; the retry asks for it again.
        service().once("GET", "/customers", Response::dropped());
        QVERIFY(testing::run(provider.fetchCustomers(11, false)).value);
        QVERIFY(provider.error());
        // The page number moves on only with a page that arrived. Had the dropped read counted,
        // the retry would ask for page 3 and the rows of page 2 would be missed.
        QCOMPARE(provider.nextPage(), 2);
        // Page 2 repeats row 2, as can happen when rows shift between two reads. The row is not
        // added twice: {1, 2} and {2, 3} give {1, 2, 3}.
        service().once("GET", "/customers", listPage({2, 3}, 2, 2));
        QVERIFY(testing::run(provider.fetchCustomers(11, false)).value);
        QCOMPARE(service().last().query.queryItemValue("page"), QString("2"));
        QCOMPARE(idsOf(provider), (QList<qint64>{1, 2, 3}));
        // Page 2 of 2 has been read, so the list is complete.
        QVERIFY(!provider.hasMore());

        // Past the last page nothing is asked.
        const int before = reads();
        QVERIFY(testing::run(provider.fetchCustomers(11, false)).value);
        QCOMPARE(reads(), before);

        // A reply that is not a list page gives the fixed text.
        service().once("GET", "/customers", Response::json(200, Json{{"data", "none"}}));
        QVERIFY(testing::run(provider.fetchCustomers(11, true)).value);
        QCOMPARE(provider.error(), std::optional<QString>(CustomerProvider::loadFailedText));
        QCOMPARE(idsOf(provider), (QList<qint64>{1, 2, 3})); // the rows already shown stay
    }

    // The service's messages under the form's fields: the known ones reworded, others as sent.
    void validationMessagesAreReworded_data() {
        QTest::addColumn<QByteArray>("messages");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("shown");
        const QString taken = QStringLiteral("Lama isticmaali karo (Horay ayaa loo qaatay).");
        // When a field has several messages the first one is shown, so "second" does not appear.
        QTest::newRow("taken") << QByteArray(R"(["The phone has already been taken.", "second"])") << "phone"
                               << taken;
        // The match ignores case and also knows the Somali wording, which leads to the same text
        // as the English one.
        QTest::newRow("taken, Somali")
            << QByteArray(R"(["Lambarkan HORAY AYAA LOOGA DIIWAANGALIYAY"])") << "phone" << taken;
        QTest::newRow("required") << QByteArray(R"(["The name field is required."])") << "name"
                                  << "Waa qasab inaad buuxiso.";
        // The message is bare text here and not in a list, and both forms are read.
        QTest::newRow("number") << QByteArray(R"("The opening balance must be a number.")")
                                << "opening_balance"
                                << "Waa inay nambaro noqotaa.";
        QTest::newRow("at least 7") << QByteArray(R"(["The phone must be at least 7 characters."])")
                                    << "phone"
                                    << "Lambarku waa inuu ka badnaadaa 7 god.";
        // This wording differs from the row above but must give the same text.
        QTest::newRow("min. 7") << QByteArray(R"(["Phone min. 7 digits"])") << "phone"
                                << "Lambarku waa inuu ka badnaadaa 7 god.";
        // A message that matches no known wording is passed on unchanged, so the user still learns
        // the reason.
        QTest::newRow("unknown") << QByteArray(R"(["Magacan lama aqbalin."])") << "name"
                                 << "Magacan lama aqbalin.";
    }
    void validationMessagesAreReworded() {
        QFETCH(QByteArray, messages);
        QFETCH(QString, field);
        QFETCH(QString, shown);
        testing::SessionBound<CustomerProvider> provider;
        // The messages are parsed into JSON before they go under the field, so a row of the table
        // can hold a list or bare text.
        service().once(
            "POST", "/customers",
            Response::json(422,
                           Json{{"message", "The given data was invalid."},
                                {"errors", {{field.toStdString(), Json::parse(messages.toStdString())}}}}));
        const auto saved = testing::run(provider.createCustomer(customerNamed(0, "Cali"), 11));
        QVERIFY(saved.value);
        const WriteOutcome &outcome = *saved.value;
        // A 422 gives the kind refused, with texts for the fields. A 404 or an unreadable reply
        // gives failed, as later tests show.
        QVERIFY(outcome.kind == WriteOutcome::Kind::refused);
        QCOMPARE(outcome.fieldErrors.value(field), shown);
        // Just the field that the service named gets an entry.
        QCOMPARE(outcome.fieldErrors.size(), 1);
        QCOMPARE(outcome.text, QString("Fadlan sax xogta:")); // the client's text of a 422
        QVERIFY(!provider.error());                           // the list's error is the list's loads' only
        QVERIFY(!provider.isLoading());
        QCOMPARE(reads(), 0); // nothing is reloaded after a refusal
    }

    void createReloadsTheBranchEvenWhenTheReloadFails() {
        testing::SessionBound<CustomerProvider> provider;
        service().once("POST", "/customers", Response::json(201, Json{{"data", customerJson(9)}}));
        // The reload after the create is made to fail, to show that the customer still counts as
        // saved. If the outcome took over this failure, the user might enter the same customer
        // twice.
        service().once("GET", "/customers", Response::json(404, Json{{"message", "Laantan lama helin."}}));
        const auto saved = testing::run(provider.createCustomer(customerNamed(0, "Cali"), 12));
        QVERIFY(saved.value && saved.value->isSaved());
        // The last request is the reload. It asks for branch 12, the one given to the call,
        // although the customer record itself says 11.
        QCOMPARE(service().last().query.queryItemValue("branch_id"), QString("12"));
        QCOMPARE(provider.error(), std::optional<QString>("Laantan lama helin.")); // the reload's
        QVERIFY(!provider.isLoading());

        // A create reply without its record is a failure of another kind, told by the create alone.
        service().once("POST", "/customers", Response::json(201, Json{{"message", "ok"}}));
        const auto odd = testing::run(provider.createCustomer(customerNamed(0, "Cali"), 12));
        QVERIFY(odd.value);
        QVERIFY(odd.value->kind == WriteOutcome::Kind::failed);
        QVERIFY(odd.value->text.startsWith("Qalad: "));
        // There is no field to blame, so a form has just the general text to show.
        QVERIFY(odd.value->fieldErrors.isEmpty());
        QCOMPARE(provider.error(), std::optional<QString>("Laantan lama helin."));
    }

    void updateReplacesTheRowAsGiven() {
        testing::SessionBound<CustomerProvider> provider;
        loadFirst(provider);
        // The reply carries another name on purpose, to tell which of the two ends up in the list.
        service().once("PUT", "/customers/2",
                       Response::json(200, Json{{"data", customerJson(2, "From service")}}));
        const auto saved = testing::run(provider.updateCustomer(customerNamed(2, "As typed")));
        QVERIFY(saved.value && saved.value->isSaved());
        // Position 1 holds customer 2. The row takes the values that were sent, not those in the
        // reply.
        QCOMPARE(provider.customers().at(1).name, QString("As typed"));
        // The one read is loadFirst's: an update changes the row in place and does not reload the
        // list.
        QCOMPARE(reads(), 1);

        // Customer 99 is not on the loaded page. The write succeeds, but the row is not added, so
        // the list still holds just what its pages brought.
        service().once("PUT", "/customers/99", Response::json(200, Json{{"data", customerJson(99)}}));
        const auto elsewhere = testing::run(provider.updateCustomer(customerNamed(99, "Elsewhere")));
        QVERIFY(elsewhere.value && elsewhere.value->isSaved());
        QCOMPARE(idsOf(provider), (QList<qint64>{1, 2}));
    }

    void deleteRemovesTheRowOrKeepsItWithTheError() {
        testing::SessionBound<CustomerProvider> provider;
        loadFirst(provider);
        // The row must still be there after the refusal, with the service's message in the
        // outcome.
        service().once("DELETE", "/customers/1",
                       Response::json(404, Json{{"message", "Macmiilka lama helin."}}));
        const auto refused = testing::run(provider.deleteCustomer(1));
        QVERIFY(refused.value);
        QVERIFY(refused.value->kind == WriteOutcome::Kind::failed);
        QCOMPARE(refused.value->text, QString("Macmiilka lama helin."));
        QVERIFY(!provider.error()); // the deletion's failure is its own, not the list's
        QCOMPARE(idsOf(provider), (QList<qint64>{1, 2}));

        service().once("DELETE", "/customers/1", Response::json(200, Json{{"message", "deleted"}}));
        QSignalSpy changed(&provider, &CustomerProvider::changed);
        // The task is kept and not awaited at once, so that the busy state can be seen while the
        // delete is open.
        QCoro::Task<WriteOutcome> removal = provider.deleteCustomer(1);
        QVERIFY(provider.isLoading());
        const auto removed = testing::run(std::move(removal));
        QVERIFY(removed.value && removed.value->isSaved());
        QVERIFY(!provider.error());
        QVERIFY(!provider.isLoading());
        QCOMPARE(idsOf(provider), QList<qint64>{2});
        // At least one notification for the start and one for the end. The exact number is left
        // open, so extra ones do not fail the test.
        QVERIFY(changed.count() >= 2);
    }

    // A write keeps the holder busy until it ends, even when a list load ends meanwhile: the list page
    // shows it busy.
    void aWriteKeepsTheHolderBusyUntilItEnds() {
        testing::SessionBound<CustomerProvider> provider;
        // The list answers after 100 ms and the create after 1500 ms, so the load ends well before
        // the write.
        service().once("GET", "/customers", listPage({1}, 1, 1).withDelay(100));
        service().once("POST", "/customers",
                       Response::json(201, Json{{"data", customerJson(5)}}).withDelay(1500));
        // The second list reply waits in the queue for the reload that follows the create. The
        // first load, started before the save, takes the page with row 1.
        service().once("GET", "/customers", listPage({5, 1}, 1, 1));
        QCoro::Task<> load = provider.fetchCustomers(11, true);
        QCoro::Task<WriteOutcome> save = provider.createCustomer(customerNamed(0, "Cali"), 11);
        // Ending the load must not lower the busy flag that the create still needs. A single flag
        // cleared by whichever call ends first would fail two checks further down.
        QVERIFY(testing::run(std::move(load)).value);
        QVERIFY(provider.firstPageLoaded());
        QVERIFY(provider.isLoading()); // the create still runs
        const auto saved = testing::run(std::move(save));
        QVERIFY(saved.value && saved.value->isSaved());
        QVERIFY(!provider.isLoading());
        // These rows come from the reload, so the save's task ends only after the reload has.
        QCOMPARE(idsOf(provider), (QList<qint64>{5, 1}));
    }

    void statementAndPayment() {
        testing::SessionBound<CustomerProvider> provider;
        service().once("GET", "/customers/4/statement",
                       Response::json(200, Json{{"summary", {{"opening_balance", "50.00"}}}}));
        QVERIFY(testing::run(provider.fetchStatement(4)).value);
        // The amount keeps the text the service sent, so "50.00" does not lose its zeros.
        QCOMPARE(provider.statement()->summary->openingBalance.text, std::optional<QString>("50.00"));

        // A failed read keeps the statement held and notifies nobody.
        QSignalSpy changed(&provider, &CustomerProvider::changed);
        service().once("GET", "/customers/4/statement", Response::json(500, Json{{"message", "x"}}));
        QVERIFY(testing::run(provider.fetchStatement(4)).value);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(provider.statement()->summary->openingBalance.text, std::optional<QString>("50.00"));

        // A payment re-reads the statement.
        service().once("POST", "/customers/4/payment", Response::json(200, Json{{"message", "ok"}}));
        // 2000 cents are 20.00, which fits a balance going from 50.00 to 30.00. The new figure is
        // taken from this second reply.
        service().once("GET", "/customers/4/statement",
                       Response::json(200, Json{{"summary", {{"opening_balance", "30.00"}}}}));
        QVERIFY(testing::run(provider.makePayment(4, Money::fromCents(2000), "2026-01-05", 2, ""))
                    .value->isSaved());
        QCOMPARE(provider.statement()->summary->openingBalance.text, std::optional<QString>("30.00"));
        QVERIFY(!provider.isLoading());

        // A refused payment: its message and the field lines, false.
        service().once(
            "POST", "/customers/4/payment",
            Response::json(422, Json{{"message", "Invalid."}, {"errors", {{"amount", {"Too much."}}}}}));
        const WriteOutcome refused =
            *testing::run(provider.makePayment(4, Money::fromCents(90000), "2026-01-05", 2, "")).value;
        QVERIFY(!refused.isSaved());
        QCOMPARE(refused.text, QString("Fadlan sax xogta:\nToo much."));

        // clearErrors drops the statement as well as the error, so a caller that still shows the
        // statement has to fetch it again.
        provider.clearErrors();
        QVERIFY(!provider.error());
        QVERIFY(!provider.statement());
    }

    // Only the statement asked for last lands: a slower answer for the customer asked for before, or
    // one overtaken by a clearing, is dropped.
    void onlyTheStatementAskedForLastLands() {
        testing::SessionBound<CustomerProvider> provider;
        // The customer asked for first answers 300 ms late and the second at once, so the answers
        // come in the opposite order to the questions.
        service().once(
            "GET", "/customers/202/statement",
            Response::json(200, Json{{"summary", {{"opening_balance", "150.00"}}}}).withDelay(300));
        service().once("GET", "/customers/201/statement",
                       Response::json(200, Json{{"summary", {{"opening_balance", "0.00"}}}}));
        // The read for 202 is started and left open while the next line asks for 201 and waits for
        // it.
        QCoro::Task<> left = provider.fetchStatement(202);
        QVERIFY(testing::run(provider.fetchStatement(201)).value);
        // Placed after the statement of 201 has landed, so a count of 0 means that the late answer
        // for 202 notified nobody.
        QSignalSpy changed(&provider, &CustomerProvider::changed);
        QVERIFY(testing::run(std::move(left)).value);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(provider.statementCustomerId(), std::optional<qint64>(201));
        QCOMPARE(provider.statement()->summary->openingBalance.text, std::optional<QString>("0.00"));

        service().once(
            "GET", "/customers/202/statement",
            Response::json(200, Json{{"summary", {{"opening_balance", "150.00"}}}}).withDelay(200));
        // The same race with a clearing in place of a second question: clearStatement must also
        // make the open read count as outdated, or its answer would bring the statement back.
        QCoro::Task<> cleared = provider.fetchStatement(202);
        provider.clearStatement();
        QVERIFY(testing::run(std::move(cleared)).value);
        QVERIFY(!provider.statement());
        // The customer's id goes together with the statement, so no id is left pointing at a
        // statement that is not held.
        QVERIFY(!provider.statementCustomerId());
    }

    // Whoever signs in next never sees the previous account's customers, nor an answer meant for it.
    void aChangeOfAccountEmptiesTheList() {
        fake::SeededService demo(service());
        AuthProvider auth;
        // Declared after auth, so the provider is destroyed before the session it is bound to.
        testing::SessionBound<CustomerProvider> provider;
        provider.bindSession(&auth);
        QVERIFY(testing::run(auth.login(fake::SeededService::ownerPhone(), fake::SeededService::demoPassword))
                    .value);
        QVERIFY(auth.token());
        QVERIFY(testing::run(provider.fetchCustomers(11, true)).value);
        // The seeded workshop gives the owner 15 customers on the first page of branch 11, so
        // there are rows whose removal can be seen.
        QCOMPARE(provider.customers().size(), 15);
        QVERIFY(provider.customers().constFirst().name.size() > 0);

        // A load for the owner is on its way when the session changes hands.
        QCoro::Task<> late = provider.fetchCustomers(11, true);
        // Created after the load has started, so the load's opening notification does not count as
        // the one for the logout.
        QSignalSpy changed(&provider, &CustomerProvider::changed);
        QVERIFY(testing::run(auth.logout()).value);
        QVERIFY(changed.count() >= 1);
        QVERIFY(provider.customers().isEmpty());
        QVERIFY(!provider.isLoading());
        // With no token recorded, nothing ties the emptied list to the account that left.
        QVERIFY(!provider.loadedToken());
        // The owner's load is allowed to finish and the list is checked again, since an answer
        // that landed late would show the owner's customers to the next user.
        QVERIFY(testing::run(std::move(late)).value);
        QVERIFY(provider.customers().isEmpty());

        // The worker of the other branch sees only that branch.
        QVERIFY(
            testing::run(auth.login(fake::SeededService::workerPhone(), fake::SeededService::demoPassword))
                .value);
        // The same provider object serves the worker, without being bound again.
        QVERIFY(testing::run(provider.fetchCustomers(12, true)).value);
        for (const Customer &customer : provider.customers())
            QCOMPARE(customer.branchId, std::optional<qint64>(12));
    }
};

QUORVANE_TEST(TestCustomerProvider)
#include "test_customer_provider.moc"
