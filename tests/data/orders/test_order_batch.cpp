// The stored batch of orders: its key, what stored text is accepted, and the photo folders, which
// stored ids never lead outside of.
#include "core/workflow_service.h"
#include "data/orders/order_batch.h"
#include "strict_json.h"
#include "test_main.h"

#include <QTest>

using testing::jsonOf;

namespace {

// Both ids are lower-case UUIDs with dashes, a form the reader and the folder check accept. Rows
// that expect success are built on them, so a constant of another shape would make those rows fail
// for a reason they don't test.
const QString batchTestId = QStringLiteral("3f2a9c1e-7b4d-4e2a-9c1e-5d6f7a8b9c0d");
const QString batchTestOperation = QStringLiteral("a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d");

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data: the table is filled first,
// then the body runs once per row. The slots share no members, so they can run in any order or
// alone.
class TestOrderBatch : public QObject {
    Q_OBJECT
private slots:
    void keyOfTheSignedInBusinessAndUser() {
        // The business id comes before the user id in the key, although the session lists them the
        // other way round: id 7 in business 3 gives order_batch_3_7.
        QCOMPARE(OrderBatch::storeKey(SessionUser::fromJson(Json{{"id", 7}, {"business_id", 3}})),
                 QStringLiteral("order_batch_3_7"));
        // A session without a business still gets a key, with the word null in the business's
        // place. An id held as the text "7" gives the same ending as the number 7.
        QCOMPARE(OrderBatch::storeKey(SessionUser::fromJson(Json{{"id", "7"}})),
                 QStringLiteral("order_batch_null_7"));
    }

    void storedTextIsReadOrRefused_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("entries");
        // The same entry text goes twice into the "batch" row, so two entries with one operation
        // id are read as two; the reader doesn't merge or refuse duplicates.
        const QString entry =
            QStringLiteral(R"({"operation_id":"%1","customer":{"id":201,"name":"Xaliimo"},"attempted":true})")
                .arg(batchTestOperation);
        QTest::newRow("batch")
            << QStringLiteral(R"({"batch_id":"%1","entries":[%2,%2]})").arg(batchTestId, entry) << true << 2;
        // A missing list counts as an empty one, while a value of another type under "entries", as
        // in a row below, refuses the whole batch.
        QTest::newRow("no entries") << QStringLiteral(R"({"batch_id":"%1"})").arg(batchTestId) << true << 0;
        // Whole numbers are taken as ids beside UUIDs, and an entry without "attempted" is still
        // readable.
        QTest::newRow("integer ids")
            << QStringLiteral(R"({"batch_id":12,"entries":[{"operation_id":5,"customer":{"id":201}}]})")
            << true << 1;
        QTest::newRow("not json") << QStringLiteral("{not json") << false << 0;
        QTest::newRow("a list") << QStringLiteral("[]") << false << 0;
        QTest::newRow("entries not a list")
            << QStringLiteral(R"({"batch_id":"%1","entries":{}})").arg(batchTestId) << false << 0;
        // The batch id becomes a folder name, so one that holds a path is refused at reading,
        // before a path can be built from it.
        QTest::newRow("batch id climbs out")
            << QStringLiteral(R"({"batch_id":"../../x","entries":[]})") << false << 0;
        QTest::newRow("operation id is a path")
            << QStringLiteral(R"({"batch_id":"%1","entries":[{"operation_id":"/etc","customer":{"id":1}}]})")
                   .arg(batchTestId)
            << false << 0;
        QTest::newRow("fractional id") << QStringLiteral(R"({"batch_id":1.5,"entries":[]})") << false << 0;
        // One bad entry makes the whole batch unreadable; it is not dropped with the rest kept.
        QTest::newRow("entry without customer")
            << QStringLiteral(R"({"batch_id":"%1","entries":[{"operation_id":"%2"}]})")
                   .arg(batchTestId, batchTestOperation)
            << false << 0;
    }
    void storedTextIsReadOrRefused() {
        QFETCH(QString, stored);
        QFETCH(bool, readable);
        QFETCH(int, entries);
        const std::optional<OrderBatch> batch = OrderBatch::read(stored);
        QCOMPARE(batch.has_value(), readable);
        // Refused rows stop at the comparison above, since there is no batch to look into.
        if (batch) {
            QCOMPARE(batch->entries.size(), entries);
            // Written back, the batch reads the same.
            const std::optional<OrderBatch> again = OrderBatch::read(batch->text());
            QVERIFY(again);
            QCOMPARE(again->batchId, batch->batchId);
            QVERIFY(again->entries == batch->entries);
        }
    }

    // Whatever id the reader takes, the writer keeps in a form the reader takes again, to the byte: an
    // id is refused on the first read or never (a batch once opened stays readable after its save).
    void oddIdsReadBackAfterTheirSave_data() {
        QTest::addColumn<QString>("batchId");
        QTest::addColumn<QString>("operationId");
        QTest::addColumn<QString>("customerId");
        QTest::addColumn<bool>("readable");
        // The quotes belong to the value, because the body puts the ids into the JSON as they are.
        // That lets one column carry numbers, booleans and quoted text alike.
        const QString uuid = QStringLiteral("\"%1\"").arg(batchTestId);
        // The two flags differ because a customer id has a narrower range of accepted forms.
        // 9999999999999999999 has 19 digits and passes as a batch or operation id, yet it exceeds
        // the signed 64-bit maximum 9223372036854775807 and is refused for a customer. The text
        // "007" and the UUID are likewise good only as batch or operation ids. 1e3 is refused even
        // though its value is whole.
        const struct {
            const char *name;
            const char *id;
            bool batch;    // taken as a batch or operation id
            bool customer; // taken as a customer id
        } ids[] = {
            {"integer", "12", true, true},
            {"zero", "0", true, true},
            {"minus one", "-1", false, false},
            {"minus one as text", "\"-1\"", false, false},
            {"largest integer", "9223372036854775807", true, true},
            {"19 digits past the integer range", "9999999999999999999", true, false},
            {"20-digit unsigned", "18446744073709551615", false, false},
            {"20 digits past unsigned", "99999999999999999999", false, false},
            {"20 digits as text", "\"12345678901234567890\"", false, false},
            {"leading zeros as text", "\"007\"", true, false},
            {"blank inside text", "\" 7\"", false, false},
            {"exponent", "1e3", false, false},
            {"boolean", "true", false, false},
            {"uuid", "\"3f2a9c1e-7b4d-4e2a-9c1e-5d6f7a8b9c0d\"", true, false},
        };
        // Each of the 14 ids is tried in three places, which makes 42 rows. The other two places
        // hold values known to be good, so a refusal can only come from the odd one.
        for (const auto &id : ids) {
            const QString odd = QString::fromLatin1(id.id);
            QTest::addRow("batch id: %s", id.name) << odd << uuid << QStringLiteral("201") << id.batch;
            QTest::addRow("operation id: %s", id.name) << uuid << odd << QStringLiteral("201") << id.batch;
            QTest::addRow("customer id: %s", id.name) << uuid << uuid << odd << id.customer;
        }
    }
    void oddIdsReadBackAfterTheirSave() {
        QFETCH(QString, batchId);
        QFETCH(QString, operationId);
        QFETCH(QString, customerId);
        QFETCH(bool, readable);
        const QString stored =
            QStringLiteral(R"({"batch_id":%1,"entries":[{"operation_id":%2,"customer":{"id":%3}}]})")
                .arg(batchId, operationId, customerId);
        const std::optional<OrderBatch> first = OrderBatch::read(stored);
        QCOMPARE(first.has_value(), readable);
        if (!first)
            return;
        // The byte comparison below is between two saves, not with the text first stored, which
        // may be written differently on its first save.
        const QString saved = first->text();
        const std::optional<OrderBatch> again = OrderBatch::read(saved);
        QVERIFY2(again, qPrintable(saved));
        QCOMPARE(again->batchId, first->batchId);
        QVERIFY(again->entries == first->entries);
        QCOMPARE(again->text(), saved);
        // An id that can be read must also be able to name a photo folder; otherwise a batch could
        // be opened whose entries have nowhere to put their photos.
        QVERIFY(OrderBatch::photoFolder(QStringLiteral("/root"), QStringLiteral("order_batch_3_7"),
                                        again->batchId, again->entries.at(0).operationId));
    }

    // Nothing stored and a stored batch without an id both give a usable batch with a fresh id,
    // not a refusal.
    void nothingStoredStartsANewBatch() {
        const std::optional<OrderBatch> first = OrderBatch::read(std::nullopt);
        const std::optional<OrderBatch> second = OrderBatch::read(QStringLiteral(R"({"entries":[]})"));
        QVERIFY(first && second);
        QVERIFY(OrderBatch::isSafeId(first->batchId));
        // A new id is made on each such read, so the id lasts only once the text is saved; reading
        // that text back, as the next line does, keeps it.
        QVERIFY(first->batchId != second->batchId);
        QCOMPARE(OrderBatch::read(first->text())->text(), first->text());
        // These 13 characters run up to and including the quote that opens the id: the id is
        // written first, and as text.
        QCOMPARE(first->text().left(13), QStringLiteral("{\"batch_id\":\""));
    }

    void photoFoldersStayInsideTheBatchFolder_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("batch");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("named");
        const QString key = QStringLiteral("order_batch_3_7");
        const QString batch = batchTestId;
        const QString operation = batchTestOperation;
        QTest::newRow("uuids") << key << batch << operation << true;
        // This is the key storeKey makes for a session without a business, so the folder check has
        // to accept the word null there.
        QTest::newRow("no business") << QStringLiteral("order_batch_null_7") << batch << operation << true;
        QTest::newRow("integers") << key << QStringLiteral("12") << QStringLiteral("5") << true;
        // The key is checked as strictly as the ids, since it is a folder name too and its last
        // part is the user id.
        QTest::newRow("user id a path")
            << QStringLiteral("order_batch_3_../..") << batch << operation << false;
        QTest::newRow("extra part") << QStringLiteral("order_batch_3_7_8") << batch << operation << false;
        QTest::newRow("batch a path") << key << QStringLiteral("../x") << operation << false;
        QTest::newRow("operation empty") << key << batch << QString() << false;
        QTest::newRow("uuid with a tail") << key << batch << operation + QStringLiteral("/..") << false;
        // The arguments here are the same good ones as in the first row; only the empty root,
        // which the body chooses by this row's name, makes it fail.
        QTest::newRow("no root") << key << batch << operation << false;
    }
    void photoFoldersStayInsideTheBatchFolder() {
        QFETCH(QString, key);
        QFETCH(QString, batch);
        QFETCH(QString, operation);
        QFETCH(bool, named);
        // The name has to match the row's tag exactly. If only one of them were renamed, the row
        // would run with /data, get a folder and fail.
        const bool rootless = QString::fromLatin1(QTest::currentDataTag()) == u"no root";
        const QString root = rootless ? QString() : QStringLiteral("/data");
        const std::optional<QString> folder = OrderBatch::photoFolder(root, key, batch, operation);
        QCOMPARE(folder.has_value(), named);
        // The folder is the root, key, batch id and operation id in that order: the "integers" row
        // gives /data/order_batch_3_7/12/5.
        if (folder)
            QCOMPARE(*folder, QStringLiteral("/data/%1/%2/%3").arg(key, batch, operation));
    }

    void onlyWholeIdsAreSafe_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("safe");
        QTest::newRow("digits") << QStringLiteral("7") << true;
        QTest::newRow("nineteen digits") << QStringLiteral("9223372036854775807") << true;
        // The limit for digits is on their count: 19 pass and 20 don't.
        QTest::newRow("twenty digits") << QStringLiteral("12345678901234567890") << false;
        QTest::newRow("uuid") << batchTestId << true;
        QTest::newRow("uuid upper case") << batchTestId.toUpper() << true;
        QTest::newRow("empty") << QString() << false;
        // In Perl-style patterns a closing $ also matches just before a final newline, so a check
        // written that way would let "7\n" through. These rows require the whole text to match,
        // with nothing before or after it.
        QTest::newRow("trailing newline") << QStringLiteral("7\n") << false;
        QTest::newRow("uuid and newline") << batchTestId + u'\n' << false;
        QTest::newRow("leading newline") << QStringLiteral("\n7") << false;
        QTest::newRow("carriage return") << QStringLiteral("7\r") << false;
        QTest::newRow("two lines") << QStringLiteral("7\n8") << false;
        QTest::newRow("space") << QStringLiteral("7 ") << false;
        QTest::newRow("sign") << QStringLiteral("-7") << false;
        // The constant is copied first because remove() changes the string it is called on. The 32
        // hex digits left over are neither a dashed UUID nor a short enough number.
        QTest::newRow("uuid without dashes") << QString(batchTestId).remove(u'-') << false;
        QTest::newRow("slash") << QStringLiteral("7/..") << false;
    }
    void onlyWholeIdsAreSafe() {
        QFETCH(QString, id);
        QFETCH(bool, safe);
        QCOMPARE(OrderBatch::isSafeId(id), safe);
        // A stored id with a newline never names a folder either.
        const QString key = QStringLiteral("order_batch_3_7");
        // The root, key and batch id are good here, so the answer depends on the operation id
        // alone and must agree with isSafeId in each row, not just those with a newline.
        QCOMPARE(OrderBatch::photoFolder(QStringLiteral("/data"), key, batchTestId, id).has_value(), safe);
    }

    // How each end of a send is kept with the entry, and whether the batch goes on.
    void outcomesAreKeptWithTheEntry_data() {
        // The first four columns are what the send returned, the last three what the entry must
        // hold and tell the caller. The outcome travels as an int and is cast back in the body.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("goOn");
        QTest::addColumn<bool>("attempted");
        QTest::addColumn<QString>("error");
        const int applied = int(OperationOutcome::Applied);
        const int rejected = int(OperationOutcome::Rejected);
        const int unconfirmed = int(OperationOutcome::Unconfirmed);
        const int notSent = int(OperationOutcome::NotSent);
        QTest::newRow("saved") << applied << 201 << QByteArray(R"({"order":{"id":9}})") << "" << true << true
                               << "";
        // An applied send whose reply has no order gives no receipt to keep, so the entry isn't
        // saved: the batch stops, and the entry stays attempted with a text asking to repeat the
        // same request.
        QTest::newRow("saved without an order")
            << applied << 201 << QByteArray(R"({"ok":true})") << "" << false << true
            << "Dalabka lama xaqiijin. Ku celi isla codsiga.";
        // A refusal is a definite answer: the attempted mark is taken back and the batch goes on
        // to the next entry. The server's message is kept, or a standard text when it is empty, as
        // in the next row.
        QTest::newRow("refused") << rejected << 422 << QByteArray(R"({"message":"x"})") << "Stock" << true
                                 << false << "Stock";
        QTest::newRow("refused silently")
            << rejected << 422 << QByteArray("{}") << "" << true << false << "Dalabka lama keydin.";
        // With an unconfirmed outcome the order may or may not exist on the server, so the mark
        // stays and the batch stops. A message that came with it is kept; without one, the text
        // depends on whether a status arrived (200 or 0 in the next rows).
        QTest::newRow("failing status")
            << unconfirmed << 500 << QByteArray("{}") << "db down" << false << true << "db down";
        QTest::newRow("unreadable answer") << unconfirmed << 200 << QByteArray() << "" << false << true
                                           << "Jawaabta keydinta lama xaqiijin. Ku celi isla codsiga.";
        QTest::newRow("lost answer") << unconfirmed << 0 << QByteArray() << "" << false << true
                                     << OrderBatch::uncertainText;
        // Treated just like a lost answer: the mark set before the send is not taken back.
        QTest::newRow("not sent") << notSent << 0 << QByteArray() << "" << false << true
                                  << OrderBatch::uncertainText;
    }
    void outcomesAreKeptWithTheEntry() {
        QFETCH(int, outcome);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(bool, goOn);
        QFETCH(bool, attempted);
        QFETCH(QString, error);
        OrderBatchEntry entry = *OrderBatchEntry::fromJson(
            Json{{"operation_id", batchTestOperation.toStdString()}, {"customer", Json{{"id", 201}}}});
        // Marked before the outcome is recorded, as for a real send, so an expected false below
        // can only come from recordOutcome clearing it.
        entry.markAttempted();
        OperationResult result;
        result.outcome = OperationOutcome(outcome);
        result.status = status;
        // An empty column leaves the reply as a new result has it, which stands for an answer
        // without a readable body.
        if (!reply.isEmpty())
            result.reply = jsonOf(reply);
        result.message = message;
        // The call both changes the entry and returns whether the batch goes on, so it must run
        // before the checks below.
        QCOMPARE(entry.recordOutcome(result), goOn);
        QCOMPARE(entry.attempted, attempted);
        // What is kept is what the stored entry reads back as.
        const std::optional<OrderBatchEntry> read = OrderBatchEntry::fromJson(entry.toJson());
        QVERIFY(read && *read == entry);
        QCOMPARE(read->error.value_or(QString()), error);
        // Applied alone is not enough: the row without an order has that outcome too, but must not
        // count as saved. Only the row with order 9 meets both conditions, and its receipt id
        // reads back as the text "9".
        const bool saved = outcome == int(OperationOutcome::Applied) && goOn;
        QCOMPARE(read->state() == OrderBatchEntry::State::Saved, saved);
        if (saved)
            QCOMPARE(read->receiptId(), QStringLiteral("9"));
    }

    void entryStates() {
        using State = OrderBatchEntry::State;
        // Adds the ids an entry can't be read without, so each case below names only the fields
        // that decide its state.
        const auto stateOf = [](Json stored) {
            stored["operation_id"] = 5;
            stored["customer"] = Json{{"id", 201}};
            return OrderBatchEntry::fromJson(stored)->state();
        };
        // Even an empty object counts as a draft; it is the presence of the field that moves an
        // entry from Empty to Ready.
        const Json draft = Json::object();
        const Json receipt{{"id", 1}};
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        QVERIFY((stateOf(Json{{"attempted", false}}) == State::Empty));
        QVERIFY((stateOf(Json{{"attempted", false}, {"draft", draft}}) == State::Ready));
        QVERIFY((stateOf(Json{{"attempted", true}, {"draft", draft}}) == State::Awaiting));
        // A receipt decides the state by itself here: the entry is Saved with no draft stored.
        QVERIFY((stateOf(Json{{"attempted", true}, {"receipt", receipt}}) == State::Saved));
    }

    // Entries as they have always been written read back and are written again byte for byte, at every
    // stage of their life; a customer of the wrong shape makes the batch unreadable.
    void storedEntriesKeepTheirText_data() {
        QTest::addColumn<QString>("entry");
        // The null branch is spelled out because it must be written back as null, not left out.
        const QString customer = QStringLiteral(
            R"("customer":{"id":201,"business_id":3,"name":"Xaliimo","phone":"061","branch_id":null})");
        // The draft must come back as it was stored, with its empty list and the fraction 12.5
        // intact.
        const QString draft =
            QStringLiteral(R"("draft":{"customer":{"id":201},"items":[],"summary_total":12.5})");
        const QString head = QStringLiteral(R"("operation_id":"%1",%2)").arg(batchTestOperation, customer);
        QTest::newRow("new") << QStringLiteral(R"({%1,"attempted":false})").arg(head);
        QTest::newRow("drafted") << QStringLiteral(R"({%1,"attempted":false,%2})").arg(head, draft);
        // After a refusal the entry is unattempted again but keeps both draft and error, which is
        // how it differs from the "awaiting" row, where the attempt still stands.
        QTest::newRow("refused")
            << QStringLiteral(R"({%1,"attempted":false,%2,"error":"Stock"})").arg(head, draft);
        QTest::newRow("awaiting")
            << QStringLiteral(R"({%1,"attempted":true,%2,"error":"lost"})").arg(head, draft);
        QTest::newRow("saved")
            << QStringLiteral(R"({%1,"attempted":true,%2,"receipt":{"id":9,"total":12.5}})").arg(head, draft);
        QTest::newRow("branch") << QStringLiteral(
                                       R"({"operation_id":"%1","customer":{"id":201,"business_id":3,)"
                                       R"("name":"A","phone":"","branch_id":4},"attempted":false})")
                                       .arg(batchTestOperation);
    }
    void storedEntriesKeepTheirText() {
        QFETCH(QString, entry);
        // Both values go in through one arg() call, which fills the markers in a single pass and
        // doesn't search the inserted text for more of them.
        const QString stored = QStringLiteral(R"({"batch_id":"%1","entries":[%2]})").arg(batchTestId, entry);
        const std::optional<OrderBatch> batch = OrderBatch::read(stored);
        QVERIFY(batch);
        // Compared as text, so field order, spacing and number form all count; changing the order
        // in which fields are written fails here. The same text then serves for the refusal:
        // "name":"Xaliimo" becomes "name":5,"x":"Xaliimo", still valid JSON, so only the type of
        // the name can be the cause.
        QCOMPARE(batch->text(), stored);
        // A customer whose name is a number is no customer.
        QVERIFY(!OrderBatch::read(
            QString(stored).replace(QStringLiteral(R"("name":)"), QStringLiteral(R"("name":5,"x":)"))));
    }
};

// The moc include has to follow the class, because a Q_OBJECT class defined in a .cpp file gets
// its meta-object code compiled in the same file.
QUORVANE_TEST(TestOrderBatch)
#include "test_order_batch.moc"
