// The production state holder and service over real HTTP: the requests as sent, the failure text of
// each operation, the last item's history and its rules, the picker page cache of the wallet service,
// the emptying on a change of account, and the lenient reading of history rows and picked workers.
#include "test_main.h"
#include "data/account/auth_provider.h"
#include "data/finance/wallet_service.h"
#include "data/production/production_history.h"
#include "data/production/production_provider.h"
#include "seeded_service.h"
#include "session_fixture.h"

#include <QSignalSpy>
#include <QTcpServer>

#include <limits>

using fake::Json;
using fake::Response;

namespace {

// Builds a history reply with one row per worker name. The rows differ in the name alone, so tests
// recognise a reply by its length: {"A", "B", "C"} gives three rows.
Json productionRows(std::initializer_list<const char *> workers) {
    // Starting from an explicit array keeps the reply a list even when no names are given; a
    // default Json value would be null.
    Json rows = Json::array();
    for (const char *worker : workers)
        rows.push_back(Json{{"task_type", "Jarjarid"}, {"worker_name", worker}, {"status", "pending"},
                            {"quantity", 1}});
    return rows;
}

// A refusal whose message the client keeps, and a validation failure with field errors.
Response productionRefusalReply() {
    // The "Exception: " inside the message is there on purpose: it shows which operations pass a
    // message on untouched (assign, complete) and which take the prefix off (revert).
    return Response::json(400, Json{{"message", "Exception: Tirada waa khalad."}});
}
// One field carries two texts, so the expected failure also shows how they are joined: "Waa badan
// tahay., Hoos u dhig." The top-level message appears in none of the expected texts.
Response productionValidationReply() {
    return Response::json(422, Json{{"message", "Tirada waa khalad."},
                                    {"errors", {{"assigned_qty", {"Waa badan tahay.", "Hoos u dhig."}}}}});
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for its
// namesake, which then runs once per row. Every run gets its own fixture from init() and gives it
// up in cleanup(), so requests counted in one run do not include those of another.
class TestProductionProvider : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    // Usable only between init() and cleanup(), because it dereferences the current fixture.
    fake::FakeService &service() { return fixture->service; }

    // A write's own outcome; a read's failure as the holder keeps it.
    static QCoro::Task<WriteOutcome> runOperation(ProductionProvider &provider, QString operation) {
        // The provider is held by reference across the waits, so it must outlive the task, while
        // the operation's name is copied into the coroutine. Writes hand back their own outcome
        // unchanged.
        if (operation == "assign")
            co_return co_await provider.assignTask(5, "Jarjarid", 9, 2);
        if (operation == "complete")
            co_return co_await provider.completeTask(5, "Jarjarid");
        if (operation == "revert")
            co_return co_await provider.revertTask(5, "Jarjarid");
        // Reads come last because they return no outcome. A name that matches nothing above runs
        // the worker figures, so "stats" needs no test of its own, but a mistyped name would end
        // up there too.
        if (operation == "history")
            co_await provider.fetchProductionHistory(5);
        else
            co_await provider.fetchWorkerDailyStats(9, "2026-12-01", "2026-12-01");
        // The failure is looked up only after the read has finished. This relies on a fresh
        // provider: a holder that kept the failure of an earlier read could report that one
        // instead.
        const std::optional<QString> failure = provider.errorMessage();
        co_return failure ? WriteOutcome::failed(*failure) : WriteOutcome::saved();
    }

private slots:
    void init() { fixture = std::make_unique<testing::SessionFixture>(); }

    // One history row as the service may write it: texts from texts or numbers, a quantity that is a
    // whole number or a text that is exactly one, the pay from "cost" before "amount".
    void historyRowsReadLeniently_data() {
        // The values streamed into each row must follow this column order and these types, hence
        // the explicit qint64 casts. The row travels as JSON text, which keeps 3 and 1.0 apart as
        // a whole number and a decimal.
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("taskType");
        QTest::addColumn<QString>("workerName");
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<qint64>("payCents");
        const auto text = [](const Json &value) { return QByteArray::fromStdString(value.dump()); };
        // The base row has neither quantity nor pay, so a row that adds one key expects 0 for the
        // other value.
        const Json base{{"task_type", "Tolmo"}, {"worker_name", "Cali"}, {"status", "completed"}};
        // Works on a copy, so a key set for one row does not leak into the next.
        const auto with = [&](const char *key, const Json &value) {
            Json row = base;
            row[key] = value;
            return text(row);
        };
        QTest::newRow("plain") << with("quantity", 3) << "Tolmo" << "Cali" << "completed" << qint64(3) << qint64(0);
        // Something that is no map yields an empty row with zeros instead of an error.
        QTest::newRow("not a map") << text(Json("x")) << "" << "" << "" << qint64(0) << qint64(0);
        // A number and a boolean become their text, 5 giving "5" and true giving "true", while
        // null becomes an empty text.
        QTest::newRow("number and null texts")
            << text(Json{{"task_type", 5}, {"worker_name", nullptr}, {"status", true}}) << "5" << "" << "true"
            << qint64(0) << qint64(0);
        QTest::newRow("quantity as text") << with("quantity", "2") << "Tolmo" << "Cali" << "completed" << qint64(2) << qint64(0);
        // The text must be a whole number to the last character: "2.0" gives 0, not 2.
        QTest::newRow("quantity with a point") << with("quantity", "2.0") << "Tolmo" << "Cali" << "completed" << qint64(0) << qint64(0);
        // A JSON decimal is turned down by its type, even though 1.0 has a whole value.
        QTest::newRow("quantity as a decimal") << with("quantity", 1.0) << "Tolmo" << "Cali" << "completed" << qint64(0) << qint64(0);
        QTest::newRow("quantity no number") << with("quantity", "abc") << "Tolmo" << "Cali" << "completed" << qint64(0) << qint64(0);
        // Negative quantities pass through as they are; they are not raised to 0.
        QTest::newRow("quantity negative") << with("quantity", -5) << "Tolmo" << "Cali" << "completed" << qint64(-5) << qint64(0);
        // This is 2^63 - 1, the top of qint64, so the text has to be read as an integer. Going
        // through a double would lose the last digits.
        QTest::newRow("largest quantity as text")
            << with("quantity", "9223372036854775807") << "Tolmo" << "Cali" << "completed"
            << std::numeric_limits<qint64>::max() << qint64(0);
        // 2^64 - 1 has all 64 bits set, which read as a signed number is -1. The value wraps; it
        // is neither capped nor turned into 0.
        QTest::newRow("unsigned beyond the largest")
            << with("quantity", std::numeric_limits<quint64>::max()) << "Tolmo" << "Cali" << "completed" << qint64(-1)
            << qint64(0);
        QTest::newRow("no pay") << text(base) << "Tolmo" << "Cali" << "completed" << qint64(0) << qint64(0);
        QTest::newRow("amount number") << with("amount", 12.5) << "Tolmo" << "Cali" << "completed" << qint64(0) << qint64(1250);
        QTest::newRow("amount text") << with("amount", "12.5") << "Tolmo" << "Cali" << "completed" << qint64(0) << qint64(1250);
        // 2.345 lies between 234 and 235 cents and comes out as 235, so the part below a cent is
        // rounded and not cut off.
        QTest::newRow("amount to the cent") << with("amount", "2.345") << "Tolmo" << "Cali" << "completed" << qint64(0) << qint64(235);
        Json both = base;
        // Both keys are present with different values, so the result names its source: 300 cents
        // from "cost", 1250 from "amount".
        both["cost"] = "3";
        both["amount"] = 12.5;
        QTest::newRow("cost before amount") << text(both) << "Tolmo" << "Cali" << "completed" << qint64(0) << qint64(300);
        // Reuses the same row with only the cost changed. A null cost counts as absent, so the
        // 12.5 of "amount" is used.
        both["cost"] = nullptr;
        QTest::newRow("null cost gives amount") << text(both) << "Tolmo" << "Cali" << "completed" << qint64(0) << qint64(1250);
        QTest::newRow("cost no number") << with("cost", "x") << "Tolmo" << "Cali" << "completed" << qint64(0) << qint64(0);
        // Far more cents than a qint64 can hold. The pay falls to 0 instead of overflowing or
        // stopping at the largest amount.
        QTest::newRow("cost beyond any amount") << with("cost", 1e300) << "Tolmo" << "Cali" << "completed" << qint64(0) << qint64(0);
    }
    void historyRowsReadLeniently() {
        QFETCH(QByteArray, row);
        QFETCH(QString, taskType);
        QFETCH(QString, workerName);
        QFETCH(QString, status);
        QFETCH(qint64, quantity);
        QFETCH(qint64, payCents);
        // Parsing the text again gives fromJson the same number types as a real reply. The pay is
        // compared in cents below, as a whole number, so no rounding enters the comparison.
        const ProductionHistoryRow read = ProductionHistoryRow::fromJson(Json::parse(row.toStdString()));
        QCOMPARE(read.taskType, taskType);
        QCOMPARE(read.workerName, workerName);
        QCOMPARE(read.status, status);
        QCOMPARE(read.quantity, quantity);
        QCOMPARE(read.pay.cents(), payCents);
    }

    // A list gives a row per element; anything else gives none. A picked worker needs a whole-number id.
    void historyListsAndPickedWorkers() {
        QCOMPARE(ProductionHistoryRow::listFromJson(productionRows({"A", "B"})).size(), qsizetype(2));
        QVERIFY(ProductionHistoryRow::listFromJson(Json::object()).isEmpty());
        QVERIFY(ProductionHistoryRow::listFromJson(Json()).isEmpty());
        // An element that is no map still takes a place in the list, as an empty row, so the
        // length of the list matches the reply.
        QCOMPARE(ProductionHistoryRow::listFromJson(Json::array({1})).size(), qsizetype(1));

        // An id written as text is accepted like a number.
        const std::optional<ProductionWorker> worker =
            ProductionWorker::fromJson(Json{{"id", "733"}, {"full_name", "Deeqa Shire"}});
        QVERIFY(worker);
        QCOMPARE(worker->id, qint64(733));
        QCOMPARE(worker->fullName, QString("Deeqa Shire"));
        // A decimal id loses its fraction, 9.7 giving 9, unlike a history quantity, where a
        // decimal gives 0.
        QCOMPARE(ProductionWorker::fromJson(Json{{"id", 9.7}})->id, qint64(9));
        // Only the id is required: a worker without a name is kept with an empty one. Without a
        // usable id, as in the three checks below, there is no worker at all.
        QVERIFY(ProductionWorker::fromJson(Json{{"id", 4}})->fullName.isEmpty());
        QVERIFY(!ProductionWorker::fromJson(Json{{"full_name", "Cali"}}));
        QVERIFY(!ProductionWorker::fromJson(Json{{"id", "abc"}}));
        QVERIFY(!ProductionWorker::fromJson(Json{{"id", nullptr}}));
    }
    void cleanup() {
        // Releasing the fixture here ends the old one before init() builds the next. The
        // assignment in init() alone would construct the new fixture first and have both alive for
        // a moment.
        fixture.reset();
        // The cache is static and outlives each WalletService, so a page kept by one test could
        // answer a later one and spoil its request counts.
        WalletService::clearAssignableStaffCache();
    }

    // Bodies and queries are compared byte for byte, so the order of the keys, the form of the
    // numbers and the spacing are all part of what is checked.
    void requestsCarryTheirKeysInOrder() {
        testing::SessionBound<ProductionProvider> provider;
        service().on("POST", "/production/assign", Response::json(200, Json::object()));
        service().on("POST", "/production/complete", Response::json(200, Json::object()));
        service().on("POST", "/production/revert", Response::json(200, Json::object()));
        // Not called by this test directly: the revert below reads it, and the list keeps that
        // reload from failing.
        service().on("GET", "/production/history/5", Response::json(200, Json::array()));
        service().on("GET", "/production/worker-stats", Response::json(200, Json::object()));
        QVERIFY(testing::run(provider.assignTask(5, "Tolmo", 9, 2)).value->isSaved());
        QVERIFY(testing::run(provider.completeTask(5, "Tolmo")).value->isSaved());
        QVERIFY(testing::run(provider.revertTask(5, "Tolmo")).value->isSaved());
        testing::run(provider.fetchWorkerDailyStats(9, "2026-12-01", "2026-12-01"));
        // The body's order is not that of the arguments: the call passes item 5, task, worker 9
        // and quantity 2, while the body starts with the worker.
        QCOMPARE(service().requestsTo("/production/assign").first().body,
                 QByteArray(R"({"assigned_to_user_id":9,"dalab_id":5,"task_type":"Tolmo","assigned_qty":2})"));
        QCOMPARE(service().requestsTo("/production/complete").first().body,
                 QByteArray(R"({"dalab_id":5,"task_type":"Tolmo"})"));
        QCOMPARE(service().requestsTo("/production/revert").first().body,
                 QByteArray(R"({"dalab_id":5,"task_type":"Tolmo"})"));
        // The undo reloads the item's history.
        QCOMPARE(service().count("/production/history/5"), 1);
        QCOMPARE(service().requestsTo("/production/worker-stats").first().rawQuery,
                 QByteArray("user_id=9&start_date=2026-12-01&end_date=2026-12-01"));
        // The token is no argument of assignTask; the provider supplies it itself.
        QCOMPARE(service().requestsTo("/production/assign").first().header("Authorization"), QByteArray("Bearer t"));
    }

    // The operation names are those runOperation understands, and each path must be the one that
    // operation calls, since the test sets up an answer for that path alone.
    void failureTextsPerOperation_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Response>("answer");
        QTest::addColumn<QString>("expected");
        // The full form has a heading and, on a second line, the field's texts joined by a comma.
        // Assign and complete show just the heading for the same reply; the other three show all
        // of it.
        const QString full = "Fadlan sax xogta:\nWaa badan tahay., Hoos u dhig.";
        QTest::newRow("assign, refused") << "assign" << "/production/assign" << productionRefusalReply()
                                         << "Exception: Tirada waa khalad.";
        QTest::newRow("complete, refused") << "complete" << "/production/complete" << productionRefusalReply()
                                           << "Exception: Tirada waa khalad.";
        QTest::newRow("revert, refused") << "revert" << "/production/revert" << productionRefusalReply()
                                         << "Tirada waa khalad.";
        QTest::newRow("assign, invalid") << "assign" << "/production/assign" << productionValidationReply()
                                         << "Fadlan sax xogta:";
        QTest::newRow("complete, invalid") << "complete" << "/production/complete"
                                           << productionValidationReply() << "Fadlan sax xogta:";
        QTest::newRow("revert, invalid") << "revert" << "/production/revert" << productionValidationReply()
                                         << full;
        QTest::newRow("history, invalid") << "history" << "/production/history/5" << productionValidationReply()
                                          << full;
        QTest::newRow("stats, invalid") << "stats" << "/production/worker-stats" << productionValidationReply()
                                        << full;
        // A reply with status 200 still fails when its shape is wrong. For this kind of failure
        // assign gives the bare text while complete puts "Exception: " before it, so the two rows
        // are not interchangeable.
        QTest::newRow("assign, not a map") << "assign" << "/production/assign"
                                           << Response::json(200, Json::array())
                                           << "production: the reply of assign is not a map";
        QTest::newRow("complete, not a map") << "complete" << "/production/complete"
                                             << Response::json(200, Json::array())
                                             << "Exception: production: the reply of complete is not a map";
        QTest::newRow("history, a map") << "history" << "/production/history/5"
                                        << Response::json(200, Json::object())
                                        << "production: the history is not a list";
        QTest::newRow("stats, a list") << "stats" << "/production/worker-stats"
                                       << Response::json(200, Json::array())
                                       << "production: the worker figures are not a map";
    }
    // An AuthException of an assignment or completion gives its message alone (even with a prefix in
    // it); the rest give the full text without "Exception: ".
    void failureTextsPerOperation() {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(Response, answer);
        QFETCH(QString, expected);
        testing::SessionBound<ProductionProvider> provider;
        // The two reads use GET and the writes POST. The || binds tighter than the ?:, so both
        // paths are tested before the method is chosen.
        service().on(path == "/production/history/5" || path == "/production/worker-stats" ? "GET" : "POST",
                     path, answer);
        const WriteOutcome outcome = *testing::run(runOperation(provider, operation)).value;
        QCOMPARE(outcome.isSaved(), false);
        QCOMPARE(outcome.text, expected);
        // No failure, of a write or a read, leaves an item id or worker figures in a holder that
        // was empty before.
        QCOMPARE(provider.lastItemId().has_value(), false);
        QCOMPARE(provider.workerStats().has_value(), false);
    }

    // A refused connection is a plain connection failure; an assignment whose answer was lost may
    // have been applied and says so.
    void aNetworkFailureGivesTheClientsMessage() {
        testing::SessionBound<ProductionProvider> provider;
        // The request reaches the service but the connection ends without an answer, so the client
        // cannot know whether the assignment was carried out.
        service().on("POST", "/production/assign", Response::dropped());
        const WriteOutcome lost = *testing::run(provider.assignTask(5, "Jarjarid", 9, 1)).value;
        QVERIFY(!lost.isSaved());
        QVERIFY(!lost.text.contains("Exception"));
        QCOMPARE(lost.text, ApiClient::outcomeUnknownText);
        // A single request shows that the lost assignment is not sent again by itself. If the
        // first one had been applied, a repeat could assign the work twice.
        QCOMPARE(service().count("/production/assign"), 1);

        // Listening without naming a port makes the system pick a free one. Once the server is
        // closed, connecting to that port is refused, which happens before any request is sent.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 closedPort = probe.serverPort();
        probe.close();
        AppConfig::overrideServiceBaseForTesting(QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
        const WriteOutcome refused = *testing::run(provider.assignTask(5, "Jarjarid", 9, 1)).value;
        QVERIFY(!refused.isSaved());
        QCOMPARE(refused.text, ApiClient::connectionText);
    }

    // lastHistory is the reply's list or none; only an assignment also takes it as `history`; a
    // failure keeps them all.
    void lastHistoryFollowsTheLastSuccess() {
        // The replies have 1, 3 and 2 rows, so each size checked below tells which reply it came
        // from.
        testing::SessionBound<ProductionProvider> provider;
        service().on("GET", "/production/history/5", Response::json(200, productionRows({"Lama Xilsaarin"})));
        testing::run(provider.fetchProductionHistory(5));
        QCOMPARE(int(provider.history().size()), 1);

        // A success without a list clears lastHistory but leaves `history` with the one row
        // fetched before, although the last item is now 7.
        service().once("POST", "/production/assign", Response::json(200, Json{{"message", "ok"}}));
        QVERIFY(testing::run(provider.assignTask(7, "Jarjarid", 9, 1)).value->isSaved());
        QCOMPARE(provider.lastItemId(), std::optional<qint64>(7));
        QVERIFY(!provider.lastHistory());
        QCOMPARE(int(provider.history().size()), 1);

        // A completion's list goes to lastHistory alone: 3 rows there, while `history` stays at 1.
        service().once("POST", "/production/complete",
                       Response::json(200, Json{{"history", productionRows({"A", "B", "C"})}}));
        QVERIFY(testing::run(provider.completeTask(8, "Jarjarid")).value->isSaved());
        QCOMPARE(provider.lastItemId(), std::optional<qint64>(8));
        QCOMPARE(int(provider.lastHistory()->size()), 3);
        QCOMPARE(int(provider.history().size()), 1);

        // The same kind of reply from an assignment replaces both, so `history` goes from 1 row to
        // 2.
        service().once("POST", "/production/assign",
                       Response::json(200, Json{{"history", productionRows({"A", "B"})}}));
        QVERIFY(testing::run(provider.assignTask(9, "Jarjarid", 9, 1)).value->isSaved());
        QCOMPARE(int(provider.history().size()), 2);

        // The refused completion was for item 10, yet the holder still names item 9 with its two
        // rows: a failed write changes none of the three values.
        service().once("POST", "/production/complete", productionRefusalReply());
        QVERIFY(!testing::run(provider.completeTask(10, "Jarjarid")).value->isSaved());
        QCOMPARE(provider.lastItemId(), std::optional<qint64>(9));
        QCOMPARE(int(provider.lastHistory()->size()), 2);
        QCOMPARE(int(provider.history().size()), 2);
    }

    // A write tells its own failure: the failure of the last read stays as that read left it.
    void aWriteLeavesTheReadsFailureAlone() {
        testing::SessionBound<ProductionProvider> provider;
        // A map where a list is expected makes the read fail, which puts a known text in
        // errorMessage() to watch through the writes.
        service().on("GET", "/production/history/5", Response::json(200, Json::object()));
        testing::run(provider.fetchProductionHistory(5));
        const QString readFailure = provider.errorMessage().value_or("<none>");
        QCOMPARE(readFailure, QString("production: the history is not a list"));
        service().once("POST", "/production/assign", productionRefusalReply());
        QCOMPARE(testing::run(provider.assignTask(5, "Tolmo", 9, 1)).value->text,
                 QString("Exception: Tirada waa khalad."));
        // Checked after a refused write and again after a successful one, since a write must
        // neither overwrite nor clear the read's failure.
        QCOMPARE(provider.errorMessage().value_or("<none>"), readFailure);
        service().once("POST", "/production/complete", Response::json(200, Json::object()));
        QVERIFY(testing::run(provider.completeTask(5, "Tolmo")).value->isSaved());
        QCOMPARE(provider.errorMessage().value_or("<none>"), readFailure);
    }

    // The outcome of a revert depends on its own request. The undo is already done when the
    // history reload fails, so it is reported as saved, and the reload's failure is left in
    // errorMessage() like that of any read.
    void aRevertWhoseReloadFailsStillSucceeds() {
        testing::SessionBound<ProductionProvider> provider;
        service().on("POST", "/production/revert", Response::json(200, Json::object()));
        service().on("GET", "/production/history/5", Response::json(200, Json::object()));
        QVERIFY(testing::run(provider.revertTask(5, "Tolmo")).value->isSaved());
        QCOMPARE(provider.errorMessage().value_or(""), QString("production: the history is not a list"));
    }

    // Disposing does not cancel a request under way: the completion still ends as saved and its
    // item id is recorded, but no `changed` signal follows.
    void noNoticeAfterDispose() {
        testing::SessionBound<ProductionProvider> provider;
        QSignalSpy notices(&provider, &ProductionProvider::changed);
        // The delay keeps the answer outstanding until dispose() has been called. An immediate
        // answer could arrive first and the test would prove nothing.
        service().on("POST", "/production/complete", Response::json(200, Json::object()).withDelay(50));
        auto running = testing::capture(provider.completeTask(5, "Tolmo"));
        // Starting the operation may itself send notices, so the count is taken here and only
        // later ones would break the test.
        const int before = static_cast<int>(notices.size());
        provider.dispose();
        QVERIFY(QCoro::waitFor(std::move(running)).value->isSaved());
        QCOMPARE(static_cast<int>(notices.size()), before);
        QCOMPARE(provider.lastItemId(), std::optional<qint64>(5));
    }

    // The picker's first page of a blank search comes from the cache for the same token, branch and
    // role; a search, a later page, another token or a cleared cache read from the service.
    void thePickerCacheServesBlankFirstPages() {
        WalletService wallet;
        service().on("GET", "/wallet/balances",
                     Response::json(200, Json{{"data", Json::array()}, {"current_page", 1}, {"last_page", 1}}));
        // Each read gets a cancellation of its own and the same role, so a cache miss can only
        // come from the token, the branch, the page or the search.
        const auto read = [&](QString token, std::optional<qint64> branch, int page, QString search) {
            return testing::run(wallet.getAssignableStaffPage(token, branch, ApiCancellation::create(), page,
                                                              "tailor", search));
        };
        QVERIFY(read("t", 11, 1, "").value);
        // A search of spaces counts as blank and is served from the page just read, which leaves
        // the count at one.
        QVERIFY(read("t", 11, 1, "  ").value);
        QCOMPARE(service().count("/wallet/balances"), 1);
        // A blank search is left out of the query altogether instead of being sent as an empty
        // value.
        QCOMPARE(service().requestsTo("/wallet/balances").first().rawQuery,
                 QByteArray("picker=1&paginate=1&page=1&per_page=15&staff_role=tailor&branch_id=11"));
        // Three misses, for no branch, for page 2 and for a search, bring the count from 1 to 4.
        read("t", std::nullopt, 1, "");
        read("t", 11, 2, "");
        read("t", 11, 1, " Cali ");
        QCOMPARE(service().count("/wallet/balances"), 4);
        // The search goes out without the spaces around it.
        QCOMPARE(service().requestsTo("/wallet/balances").last().query.queryItemValue("search"), QString("Cali"));
        read("u", 11, 1, "");
        QCOMPARE(service().count("/wallet/balances"), 5);
        WalletService::clearAssignableStaffCache();
        // The same read was made just before the clearing, so a surviving entry would have kept
        // the count at 5.
        read("u", 11, 1, "");
        QCOMPARE(service().count("/wallet/balances"), 6);

        // Cancelled before the call, and for branch 12, which no earlier read has cached. The
        // result is an ApiRequestCancelled and the count stays at 6, so no request went out.
        auto cancelled = ApiCancellation::create();
        cancelled->cancel();
        const auto refused = testing::run(wallet.getAssignableStaffPage("u", 12, cancelled, 1, "tailor", ""));
        QVERIFY(refused.errorAs<ApiRequestCancelled>());
        QCOMPARE(service().count("/wallet/balances"), 6);
    }

    // Over the seeded demo: the owner assigns the free cutting of a garment; a completion still on
    // its way when the owner signs out is dropped and the holder is empty.
    void aChangeOfAccountEmptiesTheHolder() {
        // The demo needs to be on the service before the login, which is answered from it.
        fake::SeededService demo(service());
        AuthProvider auth;
        testing::SessionBound<ProductionProvider> provider;
        // Ties the holder to this account, so that signing out below also empties the provider.
        provider.bindSession(&auth);
        QVERIFY(testing::run(auth.login(fake::SeededService::ownerPhone(), fake::SeededService::demoPassword))
                    .value);
        QVERIFY(testing::run(provider.assignTask(5411, "Jarjarid", 733, 1)).value->isSaved());
        // The reply to an assignment brings the item's history, which both getters then hold.
        QVERIFY(provider.history() == provider.lastHistory().value());
        QCOMPARE(int(provider.history().size()), 4);
        QCOMPARE(provider.history()[0].workerName, QString("Deeqa Shire"));
        QCOMPARE(provider.history()[1].workerName, QString("Lama Xilsaarin"));
        QCOMPARE(provider.history()[1].quantity, qint64(1));

        // Started but not awaited: the completion is under way while the logout runs.
        QCoro::Task<WriteOutcome> late = provider.completeTask(5411, "Jarjarid");
        // Created after the completion has started, so a notice sent by that start cannot satisfy
        // the count below.
        QSignalSpy changed(&provider, &ProductionProvider::changed);
        QVERIFY(testing::run(auth.logout()).value);
        QVERIFY(changed.count() >= 1);
        QVERIFY(!provider.lastItemId());
        QVERIFY(!provider.lastHistory());
        QCOMPARE(int(provider.history().size()), 0);
        // The late completion is reported as not saved even though the demo may have answered it,
        // because its account is gone.
        QCOMPARE(QCoro::waitFor(testing::capture(std::move(late))).value->isSaved(), false);
        // Checked a second time because a late reply that was not dropped would have filled the
        // emptied holder again.
        QVERIFY(!provider.lastItemId());
        QCOMPARE(int(provider.history().size()), 0);
    }
};

// The Q_OBJECT class is declared in a .cpp file, so its generated moc code has to be included
// after it.
QUORVANE_TEST(TestProductionProvider)
#include "test_production_provider.moc"
