// The measurement state holder over real HTTP: the generations of the types slice and the customer
// slot, deletions that put a refused entry back in its place, the writes' errors, the two shapes of
// the own-measurements reply and the emptying on a change of account.
#include "data/account/auth_provider.h"
#include "data/customers/measurement_provider.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "test_main.h"

#include <QSignalSpy>

using fake::Json;
using fake::Response;

namespace {

// Builds a type entry whose texts follow from its id: typeMap(12, 1) has the name "key_12" and the
// display name "Cabbir 12". writesChangeTheListInPlace leans on this when it updates type 12 under
// "key_12" and creates "Cabbir 14" under "key_14".
Json typeMap(qint64 id, qint64 setId) {
    return Json{{"id", id},
                {"measurement_set_id", setId},
                {"name", "key_" + std::to_string(id)},
                {"display_name", "Cabbir " + std::to_string(id)}};
}

// Keeps the list's order, so one comparison covers both which entries are held and where they
// stand. An entry without an "id" reads as -1 and still takes its place, so it shows up as a
// mismatch instead of shortening the list.
QList<qint64> measurementIds(const Json &list) {
    QList<qint64> ids;
    for (const Json &entry : list)
        ids.append(entry.value("id", qint64(-1)));
    return ids;
}

} // namespace

class TestMeasurementProvider : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    // Goes through the fixture, which exists only between init() and cleanup(); a reference kept
    // beyond one test function would dangle.
    fake::FakeService &service() { return fixture->service; }

    // Sets {1, 2, 3} and the types {11, 12, 13} of set 1 in the holder.
    void loadSetsAndTypes(MeasurementProvider &provider) {
        // Both answers are scripted before the first call, as the requests go out over HTTP while
        // the tasks run. Each list has three entries so that the tests can work on the middle one
        // (2 or 12), where a wrong position cannot pass for the right one.
        service().once("GET", "/measurement-sets",
                       Response::json(200, Json::array({Json{{"id", 1}, {"name", "Shaati"}},
                                                        Json{{"id", 2}, {"name", "Surwaal"}},
                                                        Json{{"id", 3}, {"name", "Khamiis"}}})));
        service().once("GET", "/measurement-sets/1/types",
                       Response::json(200, Json::array({typeMap(11, 1), typeMap(12, 1), typeMap(13, 1)})));
        QVERIFY(testing::run(provider.fetchMeasurementSets()).value);
        QVERIFY(testing::run(provider.fetchMeasurementTypes(1)).value);
        QCOMPARE(measurementIds(provider.measurementSets()), (QList<qint64>{1, 2, 3}));
        QCOMPARE(measurementIds(provider.measurementTypes()), (QList<qint64>{11, 12, 13}));
    }

private slots:
    // Qt Test calls init() and cleanup() around each test function and around each row of its data
    // table. A row therefore starts with a new fixture and inherits no scripted answers from the
    // row before it.
    void init() { fixture = std::make_unique<testing::SessionFixture>(); }
    void cleanup() { fixture.reset(); }

    // The first answer of two overlapping type loads is dropped whole; the busy flag stays until the
    // second ends.
    void aNewerTypesLoadDropsTheOlderAnswer() {
        testing::SessionBound<MeasurementProvider> provider;
        // The delays fix the order of the answers: 50 ms for set 1 and 400 ms for set 2. The gap
        // of about 350 ms is the window in which the first task has ended and the second is still
        // busy; with closer values the check of isLoadingTypes() below could miss it.
        service().once("GET", "/measurement-sets/1/types",
                       Response::json(200, Json::array({typeMap(11, 1)})).withDelay(50));
        service().once("GET", "/measurement-sets/2/types",
                       Response::json(200, Json::array({typeMap(21, 2), typeMap(22, 2)})).withDelay(400));
        // A QCoro::Task runs up to its first suspension as soon as it is called, so both loads
        // have started before either is waited for.
        QCoro::Task<> first = provider.fetchMeasurementTypes(1);
        QCoro::Task<> second = provider.fetchMeasurementTypes(2);
        // Each load takes a generation when it starts, not when it is answered: two calls, no
        // answer yet, and the count is already 2. An answer whose generation is no longer the
        // current one is the one to drop.
        QCOMPARE(provider.typesGeneration(), 2);
        // Set up after both calls, so that notifications from starting the loads are not counted
        // and a count of 0 speaks of the first answer alone.
        QSignalSpy changed(&provider, &MeasurementProvider::changed);
        QVERIFY(testing::run(std::move(first)).value);
        QCOMPARE(changed.count(), 0);
        QVERIFY(provider.isLoadingTypes());
        QVERIFY(provider.measurementTypes().empty());
        QVERIFY(testing::run(std::move(second)).value);
        QVERIFY(!provider.isLoadingTypes());
        QCOMPARE(measurementIds(provider.measurementTypes()), (QList<qint64>{21, 22}));
    }

    // A clearing owns the slice: the answer of the load it overtook changes nothing, errors included.
    void clearingDropsTheLoadsOnTheirWay_data() {
        // The two flags span four rows: either slice, with an answer that succeeds or fails. The
        // column names must match the QFETCH names in the test function below.
        QTest::addColumn<bool>("types");
        QTest::addColumn<bool>("fails");
        QTest::newRow("types") << true << false;
        QTest::newRow("types that fail") << true << true;
        QTest::newRow("customer values") << false << false;
        QTest::newRow("customer values that fail") << false << true;
    }
    void clearingDropsTheLoadsOnTheirWay() {
        QFETCH(bool, types);
        QFETCH(bool, fails);
        testing::SessionBound<MeasurementProvider> provider;
        const QString path = types ? "/measurement-sets/1/types" : "/customers/201/measurements";
        // The 200 ms keep the answer away until the slice has been cleared. The customer rows get
        // a type entry in their reply as well; its content is of no matter, since nothing of it
        // may land.
        service().once("GET", path,
                       (fails ? Response::json(500, Json{{"message", "x"}})
                              : Response::json(200, Json::array({typeMap(11, 1)})))
                           .withDelay(200));
        QCoro::Task<> load =
            types ? provider.fetchMeasurementTypes(1) : provider.fetchCustomerMeasurements(201);
        if (types)
            provider.clearTypes();
        else
            provider.clearCustomerMeasurements();
        // The spy starts after the clearing, so only the late answer could raise its count.
        QSignalSpy changed(&provider, &MeasurementProvider::changed);
        // The overtaken task still ends normally, even in the rows with status 500. Waiting for it
        // matters: without this the checks below would run before the answer had a chance to do
        // harm.
        QVERIFY(testing::run(std::move(load)).value);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!provider.isLoadingTypes());
        QVERIFY(!provider.isLoadingCustomerMeasurements());
        QVERIFY(provider.measurementTypes().empty());
        QVERIFY(provider.customerMeasurements().empty());
        // These two matter in the failing rows, where a load that still owned its slice would
        // leave an error behind.
        QVERIFY(!provider.typesError());
        QVERIFY(!provider.customerMeasurementsFailed());
    }

    // A deletion takes the entry off at once; a refusal puts it back in its old place, notifies a
    // second time and raises the prefixed text. A confirmed one stays gone.
    void aRefusedDeletionPutsTheEntryBack_data() {
        QTest::addColumn<bool>("types");
        QTest::addColumn<bool>("refused");
        QTest::newRow("set refused") << false << true;
        QTest::newRow("type refused") << true << true;
        QTest::newRow("set deleted") << false << false;
        QTest::newRow("type deleted") << true << false;
    }
    void aRefusedDeletionPutsTheEntryBack() {
        QFETCH(bool, types);
        QFETCH(bool, refused);
        testing::SessionBound<MeasurementProvider> provider;
        loadSetsAndTypes(provider);
        // The middle entry is chosen on purpose. With 2 taken out of {1, 2, 3}, putting it back at
        // its old index gives {1, 2, 3} again, while appending it would give {1, 3, 2} and fail
        // the comparison with the earlier ids.
        const qint64 id = types ? 12 : 2;
        const QString path = types ? "/measurement-types/12" : "/measurement-sets/2";
        // The 100 ms hold the service's verdict back while the test looks at the list with the
        // entry already gone.
        service().once(
            "DELETE", path,
            (refused ? Response::json(409, Json{{"message", "Waa la isticmaalayaa"}}) : Response::empty(204))
                .withDelay(100));
        // The lambda returns by value, so each call gives the list as it is at that moment, and
        // the ids taken before the deletion do not move with it.
        const auto list = [&] { return types ? provider.measurementTypes() : provider.measurementSets(); };
        const QList<qint64> before = measurementIds(list());
        QSignalSpy changed(&provider, &MeasurementProvider::changed);
        QCoro::Task<> deletion =
            types ? provider.deleteMeasurementType(id) : provider.deleteMeasurementSet(id);
        // Checked before the task is waited for: the removal and its notification happen inside
        // the call itself, ahead of any answer.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!measurementIds(list()).contains(id));
        const auto outcome = testing::run(std::move(deletion));
        QVERIFY(!provider.isLoading());
        QVERIFY(!provider.isLoadingTypes());
        // A confirmation has nothing left to change in the list, so the count stays at the one
        // notification of the removal.
        if (!refused) {
            QVERIFY(outcome.value);
            QCOMPARE(changed.count(), 1);
            QVERIFY(!measurementIds(list()).contains(id));
            return;
        }
        QCOMPARE(changed.count(), 2);
        QCOMPARE(measurementIds(list()), before);
        // A refused deletion ends its task with an exception, unlike the refused writes further
        // down, which return an outcome. The exception carries the text with its prefix, while the
        // holder keeps the service's bare message: in typesError() for a type, in errorMessage()
        // for a set.
        const auto failure = outcome.errorAs<MeasurementDeleteFailure>();
        QVERIFY(failure);
        QCOMPARE(failure->message, QString(types ? "Lama tirtiri karin nooca cabbirka: Waa la isticmaalayaa"
                                                 : "Lama tirtiri karin qaybta: Waa la isticmaalayaa"));
        QCOMPARE(types ? provider.typesError() : provider.errorMessage(),
                 std::optional<QString>("Waa la isticmaalayaa"));
    }

    // Creates go at the end, updates replace the first entry with their id in its place; an id that
    // is not listed still counts as saved and changes nothing.
    void writesChangeTheListInPlace() {
        testing::SessionBound<MeasurementProvider> provider;
        loadSetsAndTypes(provider);
        service().once("POST", "/measurement-sets",
                       Response::json(201, Json{{"id", 4}, {"name", "Koofiyad"}}));
        // Two things are checked here: the task gave a value, so it did not end with an exception,
        // and the outcome in that value says saved.
        QVERIFY(testing::run(provider.addMeasurementSet("Koofiyad")).value->isSaved());
        QCOMPARE(measurementIds(provider.measurementSets()), (QList<qint64>{1, 2, 3, 4}));
        service().once("PUT", "/measurement-sets/2",
                       Response::json(200, Json{{"id", 2}, {"name", "Surwaal dheer"}}));
        QVERIFY(testing::run(provider.updateMeasurementSet("Surwaal dheer", 2)).value->isSaved());
        // Index 1 is the place set 2 had before the update, so this covers the position as well as
        // the new name. The values are compared in their serialised form.
        QCOMPARE(provider.measurementSets()[1]["name"].dump(), Json("Surwaal dheer").dump());
        // A copy of the whole list, not just its ids, so that a renamed entry would be noticed as
        // well as an added one after the update of the unlisted 99.
        const Json sets = provider.measurementSets();
        service().once("PUT", "/measurement-sets/99", Response::json(200, Json{{"id", 99}, {"name", "x"}}));
        QVERIFY(testing::run(provider.updateMeasurementSet("x", 99)).value->isSaved());
        QCOMPARE(provider.measurementSets().dump(), sets.dump());

        service().once("POST", "/measurement-sets/1/types", Response::json(201, typeMap(14, 1)));
        // The arguments are the display name, the key and the set's id. The first two are both
        // texts, so the compiler does not notice when they are swapped.
        QVERIFY(testing::run(provider.addMeasurementType("Cabbir 14", "key_14", 1)).value->isSaved());
        // The reply differs from the held entry 12 in its display name only, so the list must keep
        // the ids and their order and change at index 1.
        Json edited = typeMap(12, 1);
        edited["display_name"] = "Gacanta";
        service().once("PUT", "/measurement-types/12", Response::json(200, edited));
        QVERIFY(testing::run(provider.updateMeasurementType("Gacanta", "key_12", 12)).value->isSaved());
        QCOMPARE(measurementIds(provider.measurementTypes()), (QList<qint64>{11, 12, 13, 14}));
        QCOMPARE(provider.measurementTypes()[1]["display_name"].dump(), Json("Gacanta").dump());
        QVERIFY(!provider.isLoading());
        QVERIFY(!provider.isLoadingTypes());
    }

    // A refused write keeps the list and holds the service's message and field map on its side; a
    // reply of the wrong shape holds its text and no field map. clearErrors leaves the types error.
    void refusedWritesKeepTheirErrors() {
        testing::SessionBound<MeasurementProvider> provider;
        loadSetsAndTypes(provider);
        // The service gives a list of messages for each field; the outcome's field map holds plain
        // text, so {"name": ["..."]} arrives as {"name": "..."}.
        const Json errors{{"name", Json::array({"The name has already been taken."})}};
        service().once(
            "POST", "/measurement-sets",
            Response::json(422, Json{{"message", "The name has already been taken."}, {"errors", errors}}));
        // The dereference relies on a refused write still ending its task with a value: the
        // refusal is told by the outcome, not by an exception.
        const WriteOutcome set = *testing::run(provider.addMeasurementSet("Shaati")).value;
        QVERIFY(!set.isSaved());
        // The client files every 422 under its own message, the service's messages under the fields.
        QCOMPARE(set.text, QString("Fadlan sax xogta:"));
        QCOMPARE(set.fieldErrors, (QMap<QString, QString>{{"name", "The name has already been taken."}}));
        QCOMPARE(measurementIds(provider.measurementSets()), (QList<qint64>{1, 2, 3}));

        // The status is a success, but an empty list stands where the created type's map belongs.
        // Such a reply must not count as saved, nor add an entry to the types.
        service().once("POST", "/measurement-sets/1/types", Response::json(200, Json::array()));
        const WriteOutcome type = *testing::run(provider.addMeasurementType("A", "a", 1)).value;
        QVERIFY(!type.isSaved());
        QVERIFY(type.text.startsWith("Exception: "));
        QVERIFY(type.fieldErrors.isEmpty());
        QCOMPARE(measurementIds(provider.measurementTypes()), (QList<qint64>{11, 12, 13}));

        // The field key is a dotted path to the first value of the body. It has to come through
        // whole, as the key "measurements.0.value", and is not cut down to its last part.
        const Json valueErrors{{"measurements.0.value", Json::array({"The value must be a number."})}};
        service().once(
            "POST", "/customers/201/measurements",
            Response::json(422, Json{{"message", "The value must be a number."}, {"errors", valueErrors}}));
        const QList<MeasurementValue> body{{13, QStringLiteral("abc")}};
        const WriteOutcome values = *testing::run(provider.saveMeasurements(201, body)).value;
        QVERIFY(!values.isSaved());
        QCOMPARE(values.text, QString("Fadlan sax xogta:"));
        QCOMPARE(values.fieldErrors,
                 (QMap<QString, QString>{{"measurements.0.value", "The value must be a number."}}));
        // A write tells its failure through its outcome alone: the loads' errors stay as they were.
        QVERIFY(!provider.errorMessage());
        QVERIFY(!provider.typesError());
        // One failed load on each side, so that both errors are set when clearErrors() is called.
        // The fetch tasks themselves end normally; their failure is read from the holder.
        service().once("GET", "/measurement-sets", Response::json(500, Json{{"message", "x"}}));
        service().once("GET", "/measurement-sets/1/types", Response::json(500, Json{{"message", "y"}}));
        QVERIFY(testing::run(provider.fetchMeasurementSets()).value);
        QVERIFY(testing::run(provider.fetchMeasurementTypes(1)).value);
        QVERIFY(provider.errorMessage());
        provider.clearErrors();
        QVERIFY(!provider.errorMessage());
        QVERIFY(provider.typesError());
    }

    // The own-measurements reply: "data" after "status" "success", or the top-level "measurements"
    // list of a reply without a status; anything else is an empty list, and a failure also an error.
    void ownMeasurementsReadBothShapes_data() {
        // "status" is the HTTP status, not the field of that name inside the reply. "entries" and
        // "error" are checked separately because an empty list alone does not tell a customer
        // without measurements from a load that failed.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("error");
        QTest::newRow("status and data")
            << 200 << QByteArray(R"({"status":"success","data":[{"a":1},{"b":2}]})") << 2 << false;
        // "data" wins and the lists are not added up: the one entry of "data" counts, not the two
        // of "measurements" and not three.
        QTest::newRow("both shapes in one reply")
            << 200 << QByteArray(R"({"status":"success","data":[{"a":1}],"measurements":[{"x":1},{"y":2}]})")
            << 1 << false;
        // The flat list of the tailor sheet holds single values, not shops.
        QTest::newRow("measurements without a status")
            << 200 << QByteArray(R"({"measurements":[{"x":1},{"y":2},{"z":3}]})") << 0 << false;
        // Without a status the "data" list is not read, although it holds a usable entry; yet this
        // is no error. Compare the rows further down, where a status is present but is not the
        // text "success": those are failures.
        QTest::newRow("no status") << 200 << QByteArray(R"({"data":[{"a":1}]})") << 0 << false;
        QTest::newRow("null data") << 200 << QByteArray(R"({"status":"success","data":null})") << 0 << false;
        // Entries that are not maps are skipped one by one, so [1, {"a":1}, "x"] leaves one entry
        // and the reply still counts as good.
        QTest::newRow("entries that are no map")
            << 200 << QByteArray(R"({"status":"success","data":[1,{"a":1},"x"]})") << 1 << false;
        // A refusal of the service is a failure, never "no measurements yet".
        QTest::newRow("another status")
            << 200 << QByteArray(R"({"status":"error","data":[{"a":1}]})") << 0 << true;
        QTest::newRow("a status that is no text")
            << 200 << QByteArray(R"({"status":true,"data":[{"a":1}]})") << 0 << true;
        QTest::newRow("data that is no list")
            << 200 << QByteArray(R"({"status":"success","data":{"a":1}})") << 0 << true;
        QTest::newRow("a refusal") << 500 << QByteArray(R"({"message":"x"})") << 0 << true;
    }
    void ownMeasurementsReadBothShapes() {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(int, entries);
        QFETCH(bool, error);
        testing::SessionBound<MeasurementProvider> provider;
        // Sent as raw text so that the service answers with the very bytes of the row, under the
        // row's own HTTP status.
        service().once("GET", "/customer/measurements", Response::text(status, reply, "application/json"));
        QCoro::Task<> load = provider.fetchMyMeasurements();
        // The busy flag is up as soon as the call returns, before any answer.
        QVERIFY(provider.isLoading());
        QVERIFY(testing::run(std::move(load)).value);
        QVERIFY(!provider.isLoading());
        QCOMPARE(static_cast<int>(provider.ownMeasurements().size()), entries);
        QVERIFY(provider.customerMeasurements().empty());
        // One fixed text stands for each kind of failure in the table. In the row with status 500
        // the service's own message "x" does not show through.
        QCOMPARE(provider.errorMessage(),
                 error ? std::optional<QString>("Cabbirrada lama soo rari karin. Dib u tijaabi.")
                       : std::nullopt);
    }

    // The own measurements and a customer's values are slots of their own: a load of one never
    // lands in the other. A failed load of a customer's values sets no error text but marks the slot
    // failed until the next load.
    void theCustomerSlotKeepsTheLatestLoad() {
        testing::SessionBound<MeasurementProvider> provider;
        const Json values{
            Json{{"id", 1}, {"customer_id", 201}, {"measurement_type_id", 11}, {"value", "40"}}};
        // The 300 ms keep the customer's load open while the own load starts and ends. Both slots
        // are then checked after both answers, so an answer in the wrong slot, or one load
        // cancelling the other, would be seen.
        service().once("GET", "/customers/201/measurements",
                       Response::json(200, Json::array({values[0]})).withDelay(300));
        service().once("GET", "/customer/measurements",
                       Response::json(200, Json{{"status", "success"},
                                                {"data", Json::array({Json{{"business_name", "Hodan"}}})}}));
        QCoro::Task<> loading = provider.fetchCustomerMeasurements(201);
        QVERIFY(provider.isLoadingCustomerMeasurements());
        QVERIFY(testing::run(provider.fetchMyMeasurements()).value);
        QVERIFY(testing::run(std::move(loading)).value);
        QCOMPARE(provider.customerMeasurements().dump(), Json::array({values[0]}).dump());
        QCOMPARE(provider.ownMeasurements().size(), 1);
        QCOMPARE(provider.ownMeasurements().first().businessName, std::optional<QString>("Hodan"));

        // The slot still holds the value "40" at this point. The failed load must leave it empty,
        // so that old values are not shown beside the failure mark.
        service().once("GET", "/customers/201/measurements", Response::json(500, Json{{"message", "x"}}));
        QVERIFY(testing::run(provider.fetchCustomerMeasurements(201)).value);
        QVERIFY(provider.customerMeasurementsFailed());
        QVERIFY(provider.customerMeasurements().empty());
        QVERIFY(!provider.errorMessage());
        QVERIFY(!provider.isLoadingCustomerMeasurements());
        service().once("GET", "/customers/201/measurements", Response::json(200, Json::array()));
        // The failure mark is looked at between the call and its answer: starting the load takes
        // it down. The answer is an empty list, which leaves the slot empty but not failed.
        QCoro::Task<> again = provider.fetchCustomerMeasurements(201);
        QVERIFY(!provider.customerMeasurementsFailed());
        QVERIFY(testing::run(std::move(again)).value);
        QVERIFY(!provider.customerMeasurementsFailed());
    }

    // A save leaves no values from before it in the customer slot: neither those held nor those of a
    // load that was on its way and answers after the save.
    void aSaveDropsTheValuesFromBeforeIt() {
        testing::SessionBound<MeasurementProvider> provider;
        const Json before = Json::array(
            {Json{{"id", 1}, {"customer_id", 201}, {"measurement_type_id", 11}, {"value", "43"}}});
        service().once("GET", "/customers/201/measurements", Response::json(200, before));
        QVERIFY(testing::run(provider.fetchCustomerMeasurements(201)).value);
        QCOMPARE(provider.customerMeasurements().dump(), before.dump());
        service().once("POST", "/customers/201/measurements",
                       Response::json(200, Json{{"message", "Measurements saved successfully"}}));
        const QList<MeasurementValue> body{{11, QStringLiteral("44")}};
        // value_or puts a default outcome in the place of a missing one, so a task that ended with
        // an exception does not lead to reading an empty optional.
        QVERIFY(testing::run(provider.saveMeasurements(201, body)).value.value_or(WriteOutcome()).isSaved());
        // The reply to the save carries only a message and no values, so the slot is emptied and
        // not updated to "44"; whoever needs the new values has to load them again.
        QVERIFY(provider.customerMeasurements().empty());

        // The load starts before the save and is answered after it, 200 ms later, with the old
        // "43". The save therefore has to overtake loads that are still open, besides emptying the
        // slot.
        service().once("GET", "/customers/201/measurements", Response::json(200, before).withDelay(200));
        QCoro::Task<> late = provider.fetchCustomerMeasurements(201);
        service().once("POST", "/customers/201/measurements",
                       Response::json(200, Json{{"message", "Measurements saved successfully"}}));
        QVERIFY(testing::run(provider.saveMeasurements(201, body)).value.value_or(WriteOutcome()).isSaved());
        QVERIFY(testing::run(std::move(late)).value);
        QVERIFY(provider.customerMeasurements().empty());
        QVERIFY(!provider.isLoadingCustomerMeasurements());
        QVERIFY(!provider.customerMeasurementsFailed());
    }

    // The shops read leniently: what is missing or of another kind stays unset, so that the pages show
    // their fallbacks, and a set opens only with a text name and a list of values.
    void ownMeasurementsReadLeniently() {
        testing::SessionBound<MeasurementProvider> provider;
        // The first shop has no name and five entries under "sets". "not a set" is no map and is
        // dropped, which leaves four. The second shop has a name but a text under "sets", which
        // reads as no sets at all.
        const Json shops = Json::array(
            {Json{{"sets",
                   Json::array({Json{{"set_name", "Shaati"},
                                     {"measurements", Json::array({Json{{"name", "Qoorta"}, {"value", 15}},
                                                                   Json{{"name", nullptr}}, "odd"})}},
                                Json{{"set_name", 12}, {"measurements", Json::array()}},
                                Json{{"set_name", "Surwaal"}, {"measurements", "none"}},
                                Json{{"measurements", Json::array()}}, "not a set"})}},
             Json{{"business_name", "Hodan"}, {"sets", "none"}}});
        service().once("GET", "/customer/measurements",
                       Response::json(200, Json{{"status", "success"}, {"data", shops}}));
        QVERIFY(testing::run(provider.fetchMyMeasurements()).value);
        const QList<OwnMeasurementShop> &read = provider.ownMeasurements();
        QCOMPARE(read.size(), 2);
        QVERIFY(!read[0].businessName);
        QCOMPARE(read[0].sets.size(), 4);
        const OwnMeasurementSet &shirt = read[0].sets[0];
        QVERIFY(shirt.opens());
        // Unlike stray sets, stray measurements keep their place: the map with a null name and the
        // text "odd" both read as empty measurements, so the count is 3 and not 1.
        QCOMPARE(shirt.count(), 3);
        // The value arrives as the number 15 and is held as the text "15".
        QCOMPARE(shirt.measurements->at(0), (OwnMeasurement{QStringLiteral("Qoorta"), QStringLiteral("15")}));
        QCOMPARE(shirt.measurements->at(1), OwnMeasurement{});
        QCOMPARE(shirt.measurements->at(2), OwnMeasurement{});
        struct Expected {
            QString shown;
            int count;
            bool opens;
        };
        // The sets after the shirt, none of which opens. The number 12 is shown as text but is no
        // text name, although its list is there; "Surwaal" has the name but a text for its list;
        // the last has a list but no name, and shows a dash.
        const QList<Expected> others = {{QStringLiteral("12"), 0, false},
                                        {QStringLiteral("Surwaal"), 0, false},
                                        {QStringLiteral("\u2014"), 0, false}};
        for (int i = 0; i < others.size(); ++i) {
            // The offset of one steps over the shirt at index 0, which was checked above.
            const OwnMeasurementSet &set = read[0].sets[i + 1];
            QCOMPARE(set.shownName, others[i].shown);
            QCOMPARE(set.count(), others[i].count);
            QCOMPARE(set.opens(), others[i].opens);
        }
        QCOMPARE(read[1].businessName, std::optional<QString>("Hodan"));
        QVERIFY(read[1].sets.isEmpty());
    }

    // Of two overlapping own loads only the newer lands; a change of account empties the slot and
    // drops an answer still on its way.
    void onlyTheNewestOwnLoadLands() {
        fake::SeededService demo(service());
        AuthProvider auth;
        testing::SessionBound<MeasurementProvider> provider;
        // Bound before the sign-in, so the holder follows the whole session: the sign-out further
        // down reaches it through this link and empties it.
        provider.bindSession(&auth);
        QVERIFY(
            testing::run(auth.login(fake::SeededService::customerPhone(), fake::SeededService::demoPassword))
                .value);
        const auto reply = [](const char *shop) {
            return Json{{"status", "success"}, {"data", Json::array({Json{{"business_name", shop}}})}};
        };
        // Scripted answers go ahead of the demo's and are used up in the order they were added.
        // The first call gets "older" after 300 ms and the second gets "newer" at once, so the
        // older answer comes in last.
        service().once("GET", "/customer/measurements", Response::json(200, reply("older")).withDelay(300));
        service().once("GET", "/customer/measurements", Response::json(200, reply("newer")));
        QCoro::Task<> older = provider.fetchMyMeasurements();
        QVERIFY(testing::run(provider.fetchMyMeasurements()).value);
        QVERIFY(testing::run(std::move(older)).value);
        QCOMPARE(provider.ownMeasurements().first().businessName, std::optional<QString>("newer"));
        QVERIFY(!provider.isLoading());

        // The demo's own answer, then a sign-out while another is on its way.
        QVERIFY(testing::run(provider.fetchMyMeasurements()).value);
        QCOMPARE(provider.ownMeasurements().first().sets.first().setName, std::optional<QString>("Shaati"));
        service().once("GET", "/customer/measurements", Response::json(200, reply("late")).withDelay(300));
        QCoro::Task<> late = provider.fetchMyMeasurements();
        QVERIFY(testing::run(auth.logout()).value);
        QVERIFY(provider.ownMeasurements().isEmpty());
        // The late answer has to arrive before the slot is checked again; the check before it
        // shows only the emptying, this one the dropping.
        QVERIFY(testing::run(std::move(late)).value);
        QVERIFY(provider.ownMeasurements().isEmpty());
        QVERIFY(!provider.isLoading());
    }

    // Whoever signs in next sees none of the previous account's measurements, nor an answer meant for
    // it.
    void aChangeOfAccountEmptiesEverySlice() {
        fake::SeededService demo(service());
        AuthProvider auth;
        testing::SessionBound<MeasurementProvider> provider;
        provider.bindSession(&auth);
        QVERIFY(testing::run(auth.login(fake::SeededService::ownerPhone(), fake::SeededService::demoPassword))
                    .value);
        QVERIFY(testing::run(provider.fetchMeasurementSets()).value);
        QCOMPARE(provider.measurementSets().size(), std::size_t(4));
        QVERIFY(testing::run(provider.fetchMeasurementTypes(1)).value);
        QVERIFY(testing::run(provider.fetchCustomerMeasurements(201)).value);
        // Full slices are the precondition of this test: if they were empty here, finding them
        // empty after the sign-out would prove nothing.
        QVERIFY(!provider.measurementTypes().empty());
        QVERIFY(!provider.customerMeasurements().empty());

        // A load for the owner is on its way when the session changes hands.
        service().once(
            "GET", "/measurement-sets",
            Response::json(200, Json::array({Json{{"id", 1}, {"name", "Shaati"}}})).withDelay(300));
        QCoro::Task<> late = provider.fetchMeasurementSets();
        // Starts after the late load's call, so what it counts comes from the sign-out. The check
        // below asks for at least one notification and does not fix how many the emptying sends.
        QSignalSpy changed(&provider, &MeasurementProvider::changed);
        QVERIFY(testing::run(auth.logout()).value);
        QVERIFY(changed.count() >= 1);
        QVERIFY(provider.measurementSets().empty());
        QVERIFY(provider.measurementTypes().empty());
        QVERIFY(provider.customerMeasurements().empty());
        // The sign-out takes the busy flag down by itself; the test has not yet waited for the
        // overtaken load.
        QVERIFY(!provider.isLoading());
        QVERIFY(testing::run(std::move(late)).value);
        QVERIFY(provider.measurementSets().empty());
        QVERIFY(!provider.errorMessage());
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output is included right below. Its name
// follows this file's name and has to change with it.
QUORVANE_TEST(TestMeasurementProvider)
#include "test_measurement_provider.moc"
