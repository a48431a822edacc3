// The store-before-send queue over real HTTP against the fake service: an operation is in the store
// before it leaves, is sent again only as the very same bytes under the same key, ends in one of four
// outcomes, and a torn store file costs no other operation.
#include "data/pending_operations.h"
#include "core/workflow_service.h"
#include "test_main.h"
#include "test_support.h"

#include <platform/preferences.h>

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

using fake::Json;
using fake::Response;
using testing::run;

namespace {

// Checks the queue from two sides: what the fake service received, and what a second queue opened
// on the same store file reads back. init gives each test and each table row a new service and no
// store file, so arrival counts and stored records start from nothing. Operations are built from
// an id alone and come out with equal bytes each time, which lets a test rebuild the expected body
// instead of remembering it. How a send ends decides whether its record is removed or kept for a
// resend. The last table covers the text given for an ended send and needs no network.
const QString productionPath = QStringLiteral("/workflow/production");

PendingOperation productionOperation(const char *id) {
    // Written as the page writes it; the decimal stays "2.0" in every send.
    const Json body{
        {"operation_id", id}, {"action", "complete"}, {"entries", Json::array({Json{{"qty", 2.0}}})}};
    // No separate id is passed: the operation's id, later sent as the Idempotency-Key header,
    // comes from operation_id in the body.
    return PendingOperation::ofJson(productionPath, body);
}

// A store that refuses every write while `refuse` is set.
class RefusingStore : public MemoryPreferenceStore {
public:
    bool refuse = true;
    // A refused write reports false and leaves the memory store untouched, so the queue can learn
    // of it only from the return value.
    bool setValue(const QString &key, const QVariant &value) override {
        return refuse ? false : MemoryPreferenceStore::setValue(key, value);
    }
};

} // namespace

class TestPendingOperations : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::ServiceFixture> fixture;
    // One folder serves the whole class, so a store file stays from test to test unless init
    // removes it.
    QTemporaryDir folder;
    fake::FakeService &service() { return fixture->service; }
    // Gives only the path. Each store opened on it is a separate object, which is how the tests
    // play a later run of the program.
    QString storeFile() const { return folder.filePath(QStringLiteral("preferences.ini")); }

private slots:
    void init() {
        QVERIFY(folder.isValid());
        // Rows of one table share the key pending_a, so a record kept by an earlier row could
        // otherwise be taken for this row's. The result is ignored because the file may not exist
        // yet.
        QFile::remove(storeFile());
        fixture = std::make_unique<testing::ServiceFixture>();
    }
    // Qt Test calls this after a failed check too, so the fixture does not live on until the next
    // init.
    void cleanup() { fixture.reset(); }

    void theFourOutcomes_data() {
        QTest::addColumn<Response>("answer");
        // When false, the test aims the client at a closed port and the row's answer is never
        // used.
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<OperationOutcome>("outcome");
        QTest::addColumn<QString>("message");
        const auto unconfirmed = OperationOutcome::Unconfirmed;
        QTest::newRow("201 applied") << Response::json(201, Json{{"done", 1}}) << true
                                     << OperationOutcome::Applied << "";
        QTest::newRow("422 rejected") << Response::json(422, Json{{"message", "Tirada"}}) << true
                                      << OperationOutcome::Rejected << "Tirada";
        // The status here is 409, and the error code in the body marks the answer as a rejection.
        QTest::newRow("rejected code")
            << Response::json(409, Json{{"error_code", "WORKFLOW_REJECTED"}, {"message", "Horay"}}) << true
            << OperationOutcome::Rejected << "Horay";
        // A 500 does not tell whether the work was done before the failure, so the outcome stays
        // open even though the answer has a readable message.
        QTest::newRow("500 answered")
            << Response::json(500, Json{{"message", "db down"}}) << true << unconfirmed << "db down";
        // A success status is not enough: without a readable body the operation is not taken as
        // applied and stays in the store.
        QTest::newRow("unreadable answer") << Response::text(200, "<html>") << true << unconfirmed << "";
        // The request did arrive and only the answer is lost, so this must not be reported as
        // NotSent.
        QTest::newRow("dropped after the send") << Response::dropped() << true << unconfirmed << "";
        QTest::newRow("closed after the send") << Response::closed() << true << unconfirmed << "";
        QTest::newRow("no connection")
            << Response::json(201, Json::object()) << false << OperationOutcome::NotSent << "";
    }
    void theFourOutcomes() {
        QFETCH(Response, answer);
        QFETCH(bool, reachable);
        QFETCH(OperationOutcome, outcome);
        QFETCH(QString, message);
        service().on("POST", productionPath, answer);
        if (!reachable) {
            // Listening without a port number makes the system pick a free one. Closing the probe
            // leaves a port where nothing listens, so the connection is refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            const quint16 closedPort = probe.serverPort();
            probe.close();
            AppConfig::overrideServiceBaseForTesting(QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
        }
        auto store = std::make_shared<SettingsPreferenceStore>(storeFile());
        PendingOperations queue(store);
        const PendingOperation operation = productionOperation("op-1");
        const auto result = run(queue.send(QStringLiteral("pending_a"), operation, QStringLiteral("tok")));
        // The result is an optional, so it is checked before the lines below look inside it.
        QVERIFY(result.value);
        QCOMPARE(result.value->outcome, outcome);
        QCOMPARE(result.value->message, message);
        // Nothing resends on its own: one arrival at most, even when the connection was dropped.
        QTest::qWait(50);
        QCOMPARE(service().count(productionPath), reachable ? 1 : 0);
        if (reachable) {
            const fake::Request sent = service().requestsTo(productionPath).first();
            QCOMPARE(sent.header("Idempotency-Key"), QByteArray("op-1"));
            QCOMPARE(sent.body, operation.body);
        }
        // Applied and rejected operations leave the store; the others stay, as they were sent.
        const bool done = outcome == OperationOutcome::Applied || outcome == OperationOutcome::Rejected;
        // A separate queue and store read the record, so nothing held only by the sending queue
        // can answer for the file.
        const PendingOperations::Stored stored =
            PendingOperations(std::make_shared<SettingsPreferenceStore>(storeFile()))
                .read(QStringLiteral("pending_a"), productionPath);
        // NotSent and Unconfirmed both keep the record: the first still has to go out, and the
        // second may need the same bytes again.
        QCOMPARE(stored.present, !done);
        if (!done)
            QCOMPARE(stored.operation->body, operation.body);
    }

    // The operation is in the store file while its answer is awaited: when the program ends before the
    // answer, the next run finds it and sends the very same bytes under the same key.
    void anOperationIsStoredBeforeItLeavesAndResentUnchanged() {
        // The gate holds back the first answer, which keeps open the moment when the request has
        // arrived but its outcome is unknown. once() ties that answer to a single request, so the
        // resend gets the one set later.
        auto gate = std::make_shared<fake::AnswerGate>();
        service().once("POST", productionPath, Response::json(201, Json::object()).heldBy(gate));
        auto store = std::make_shared<SettingsPreferenceStore>(storeFile());
        auto queue = std::make_unique<PendingOperations>(store);
        PendingOperation operation = productionOperation("op-7");
        // Limits how long the first send can wait for the held answer.
        operation.timeout = std::chrono::seconds(2);
        // The send is started but not awaited. waitForRequests then shows that the request reached
        // the service while its answer is still held.
        auto sending = queue->send(QStringLiteral("pending_b"), operation, QStringLiteral("tok"));
        QVERIFY(service().waitForRequests(1));
        // Read from the file, as a new run of the program would.
        const PendingOperations::Stored kept =
            PendingOperations(std::make_shared<SettingsPreferenceStore>(storeFile()))
                .read(QStringLiteral("pending_b"), productionPath);
        // Asks for a readable operation, which is more than a record being present under the key.
        QVERIFY(kept.operation);
        QCOMPARE(kept.operation->id, QStringLiteral("op-7"));
        QCOMPARE(kept.operation->body, operation.body);
        queue.reset(); // the program ends; the answer never reaches it

        // The second answer has status 200 where the first has 201; either one counts as applied.
        service().on("POST", productionPath, Response::json(200, Json{{"wallet_credit", "20.00"}}));
        PendingOperations again(std::make_shared<SettingsPreferenceStore>(storeFile()));
        const auto resent =
            run(again.send(QStringLiteral("pending_b"), *kept.operation, QStringLiteral("tok")));
        QVERIFY(resent.value);
        QCOMPARE(resent.value->outcome, OperationOutcome::Applied);
        const QList<fake::Request> arrived = service().requestsTo(productionPath);
        QCOMPARE(arrived.size(), 2);
        // The two arrivals are compared with each other, so a resend that wrote the quantity 2.0
        // as 2, or took a new key, would fail here.
        QCOMPARE(arrived.at(1).header("Idempotency-Key"), arrived.at(0).header("Idempotency-Key"));
        QCOMPARE(arrived.at(1).body, arrived.at(0).body);
        // Checked before the gate opens, so the late answer to the first send cannot be what
        // removed the record.
        QVERIFY(!again.read(QStringLiteral("pending_b"), productionPath).present);
        gate->release();
        // The first send outlives its queue and must still come to an end once the answer is
        // released, without needing the destroyed object.
        QVERIFY(run(std::move(sending)).value);
    }

    void aStoreThatRefusesTheWriteSendsNothing() {
        // The service is ready to accept, so a count of zero below shows that the queue itself
        // held the operation back.
        service().on("POST", productionPath, Response::json(201, Json::object()));
        auto store = std::make_shared<RefusingStore>();
        PendingOperations queue(store);
        const auto refused =
            run(queue.send(QStringLiteral("k"), productionOperation("op-2"), QStringLiteral("t")));
        QCOMPARE(refused.value->outcome, OperationOutcome::NotSent);
        QCOMPARE(service().count(productionPath), 0);
        store->refuse = false;
        // Same key, same id and same queue: a refused write leaves nothing behind that blocks a
        // later try.
        const auto sent =
            run(queue.send(QStringLiteral("k"), productionOperation("op-2"), QStringLiteral("t")));
        QCOMPARE(sent.value->outcome, OperationOutcome::Applied);
    }

    // A multipart order save built twice from one draft is the same bytes, and keeps them through the
    // store (an envelope) unchanged, binary photo bytes included.
    void anOrderSaveIsTheSameBytesEveryTime() {
        const QString photo = folder.filePath(QStringLiteral("fabric.png"));
        QFile file(photo);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The length is given because the data holds zero bytes, and a plain string would end at
        // the first one. The eleven bytes are 0x89, PNG, CR, LF, 0x1a, LF, two zeros and 0xff.
        file.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\xff", 11));
        // Closing writes out the buffered bytes before orderOperation reads the photo by its path.
        file.close();
        const Json draft{
            {"customer", Json{{"id", 201}}},
            {"branch_id", 11},
            {"paid", 10.0},
            {"discount", 0},
            {"order_type", "customer"},
            {"items", Json::array({Json{{"product_id", 3}, {"fabric_image_path", photo.toStdString()}}})}};
        // Both builds share one id, as the id is part of the body and two ids would give two
        // bodies.
        const QString id = workflowId();
        const PendingOperation first = WorkflowService::orderOperation(QStringLiteral("9"), id, draft);
        const PendingOperation second = WorkflowService::orderOperation(QStringLiteral("9"), id, draft);
        QCOMPARE(second.body, first.body);
        // A multipart content type names the boundary used in the body, so a boundary drawn at
        // random for each build would break both comparisons.
        QCOMPARE(second.contentType, first.contentType);
        // Finds the photo's raw tail in the body, which shows that the bytes are neither encoded
        // as text nor cut at a zero.
        QVERIFY(first.body.contains(QByteArray("\0\0\xff", 3)));

        PendingOperations queue(std::make_shared<SettingsPreferenceStore>(storeFile()));
        // keep() stores the operation without sending it, so the store can be tested apart from
        // the network.
        QVERIFY(queue.keep(QStringLiteral("order"), first));
        // The path given here is wrong for an order. The stored envelope carries its own path,
        // which has to win over this argument.
        const PendingOperations::Stored back =
            PendingOperations(std::make_shared<SettingsPreferenceStore>(storeFile()))
                .read(QStringLiteral("order"), QStringLiteral("/elsewhere"));
        QVERIFY(back.operation);
        QCOMPARE(back.operation->body, first.body);
        QCOMPARE(back.operation->path, QStringLiteral("/workflow/orders"));
        QCOMPARE(back.operation->contentType, first.contentType);
        // Nothing in this test sets the flag; it has to come back with the operation read from the
        // store.
        QVERIFY(back.operation->timeoutCoversHeadOnly);

        service().on("POST", "/workflow/orders", Response::json(201, Json{{"order", Json{{"id", 1}}}}));
        // deliver is static and gets neither a store nor a key, so this step tests only the
        // sending of what was read back.
        const auto sent = run(PendingOperations::deliver(*back.operation, QStringLiteral("tok")));
        QCOMPARE(sent.value->outcome, OperationOutcome::Applied);
        const fake::Request &request = service().last();
        QCOMPARE(request.header("Idempotency-Key"), id.toUtf8());
        // The id travels twice, as a header and as a form part, and the two must agree.
        QCOMPARE(QString::fromUtf8(request.part(QStringLiteral("operation_id"))->data), id);
        // The index in the part name is the item's place in the draft: the photo path of item 0
        // arrives as photos[0][fabric], holding the file's bytes.
        QCOMPARE(request.part(QStringLiteral("photos[0][fabric]"))->data,
                 QByteArray("\x89PNG\r\n\x1a\n\0\0\xff", 11));
    }

    // The store file torn in its last record (the machine stopped while it was written by something
    // other than an atomic rename), or a record of the wrong kind: the other operations are read whole,
    // the bad record is left as it is, and new operations are still kept.
    void aTornStoreFileLosesNoOtherOperation() {
        {
            // The inner scope ends this queue and its store before the file is cut, so neither is
            // around to write over the damage.
            PendingOperations queue(std::make_shared<SettingsPreferenceStore>(storeFile()));
            for (const char *id : {"op-a", "op-b", "op-c"})
                QVERIFY(queue.keep(QStringLiteral("pending_") + QLatin1String(id), productionOperation(id)));
        }
        QFile file(storeFile());
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray whole = file.readAll();
        // Finds the newline before the last record's key. The search starts two bytes from the
        // end, and a result of -1 would mean no such record.
        const qsizetype lastLine = whole.lastIndexOf("\npending_", whole.size() - 2);
        QVERIFY(lastLine > 0);
        // Of the 30 bytes kept, the newline and pending_op-c take 13. That leaves 17 for the rest
        // of the record, too few for its body.
        QVERIFY(file.resize(lastLine + 30)); // cut in the middle of the last record
        file.close();

        auto store = std::make_shared<SettingsPreferenceStore>(storeFile());
        PendingOperations queue(store);
        // Written straight to the store, past the queue, because the queue itself only stores
        // operations.
        store->setValue(QStringLiteral("pending_odd"), 42);
        int whole_ = 0;
        QString torn;
        for (const char *id : {"op-a", "op-b", "op-c"}) {
            const auto stored = queue.read(QStringLiteral("pending_") + QLatin1String(id), productionPath);
            // Only an exact body counts as whole; a record that can be read but has changed is
            // treated as torn.
            if (stored.operation && stored.operation->body == productionOperation(id).body)
                ++whole_;
            else
                torn = QLatin1String(id);
        }
        // torn holds just the last id that failed. Together with a count of two out of three, it
        // proves that op-c is the one lost.
        QCOMPARE(whole_, 2);
        QCOMPARE(torn, QStringLiteral("op-c"));
        // A value of the wrong kind is reported as unreadable, which callers can tell apart from
        // an absent record.
        QVERIFY(queue.read(QStringLiteral("pending_odd"), productionPath).unreadable());
        QVERIFY(queue.keep(QStringLiteral("pending_op-d"), productionOperation("op-d")));
        // The older records are read again after op-d is kept, since the new write must not cost
        // them either.
        for (const char *id : {"op-a", "op-b", "op-d"})
            QCOMPARE(
                queue.read(QStringLiteral("pending_") + QLatin1String(id), productionPath).operation->body,
                productionOperation(id).body);
        // Neither reading the odd record nor keeping a new operation may delete or replace it.
        QCOMPARE(store->value(QStringLiteral("pending_odd")), std::optional<QVariant>(QVariant(qint64(42))));
    }

    // The one reading every owner of queued operations gives of how a send ended.
    void outcomeTexts_data() {
        QTest::addColumn<OperationOutcome>("outcome");
        QTest::addColumn<int>("status");
        // Says whether a readable reply came with the answer, which is separate from whether a
        // status came.
        QTest::addColumn<bool>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        using O = OperationOutcome;
        // An applied operation gives an empty text, so there is nothing to report.
        QTest::newRow("applied") << O::Applied << 201 << true << "" << "";
        QTest::newRow("refused in words") << O::Rejected << 422 << true << "Ma jiro" << "Ma jiro";
        QTest::newRow("refused without words") << O::Rejected << 422 << true << "" << "refused";
        QTest::newRow("a failing status in words") << O::Unconfirmed << 500 << true << "Cilad" << "Cilad";
        // A failing status with a readable reply but no message gets the same text as a refusal,
        // although the outcome is Unconfirmed.
        QTest::newRow("a failing status without words") << O::Unconfirmed << 503 << true << "" << "refused";
        // A status did arrive but no reply could be read, which sets this row apart from the next
        // one, where the status is 0.
        QTest::newRow("an unreadable answer") << O::Unconfirmed << 200 << false << "" << "unreadable";
        QTest::newRow("no answer") << O::Unconfirmed << 0 << false << "" << "unconfirmed";
        QTest::newRow("never left") << O::NotSent << 0 << false << "" << "unconfirmed";
        // A message is used even when nothing was sent and there is no status; the general text is
        // only for when it is empty.
        QTest::newRow("never left, a file gone") << O::NotSent << 0 << false << "Sawir" << "Sawir";
    }
    void outcomeTexts() {
        QFETCH(OperationOutcome, outcome);
        QFETCH(int, status);
        QFETCH(bool, reply);
        QFETCH(QString, message);
        QFETCH(QString, text);
        OperationResult result;
        result.outcome = outcome;
        result.status = status;
        // The reply stays unset for rows marked false. An empty object is enough for the others
        // because the message is set on its own.
        if (reply)
            result.reply = Json::object();
        result.message = message;
        // The three fallback texts go in the order refused, unreadable, unconfirmed, and the table
        // expects these same words wherever no message takes their place.
        QCOMPARE(operationOutcomeText(result, {"refused", "unreadable", "unconfirmed"}), text);
    }
};

QUORVANE_TEST(TestPendingOperations)
#include "test_pending_operations.moc"
