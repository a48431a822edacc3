// The measurement records and the measurement service over real HTTP against the scripted fake: the
// records' fallbacks and strict keys, each operation's request, and replies of the wrong shape.
#include "core/json_value.h"
#include "core/reply_shape_error.h"
#include "data/customers/measurement.h"
#include "data/customers/measurement_service.h"
#include "test_main.h"
#include "test_support.h"

#include <functional>

using fake::Json;
using fake::Response;

// Lets the calls travel through the data tables, which store their cells as meta types. The macro
// belongs in the global namespace, so it spells the type out ahead of the alias below; both name
// the same type.
Q_DECLARE_METATYPE(std::function<QCoro::Task<Json>(MeasurementService &)>)

namespace {

using MeasurementCall = std::function<QCoro::Task<Json>(MeasurementService &)>;

// A call of the service whose outcome is a JSON value; the deletions give null.
template <typename F>
MeasurementCall measurementCall(F call) {
    // Each lambda has a type of its own, while a table cell must have the exact type of its
    // column. The conversion here saves every row from spelling it out.
    return MeasurementCall(call);
}

// Gives a deletion the same result type as the other calls, so that one table can hold them all.
// The task is taken by value and so lives in this coroutine until it is done; an exception from it
// passes on to the caller.
QCoro::Task<Json> deletionDone(QCoro::Task<> task) {
    co_await task;
    co_return Json();
}

} // namespace

class TestMeasurementService : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::ServiceFixture> fixture;
    fake::FakeService &service() { return fixture->service; }

private slots:
    // Runs for each row of a table, so a row meets a service without earlier requests. The check
    // for exactly one request in operationsSendTheirRequests depends on that.
    void init() { fixture = std::make_unique<testing::ServiceFixture>(); }
    void cleanup() { fixture.reset(); }

    void recordsReadTheirFallbacks_data() {
        // "kind" picks the record to read. "read" lists the fields in the order the test function
        // collects them: id and name for a set, id, name and display name for a type, the type's
        // id and the value for a customer's value.
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<QStringList>("read"); // empty: the reading fails
        QTest::newRow("set") << QByteArray("set") << QByteArray(R"({"id":4,"name":"Shaati"})")
                             << QStringList{"4", "Shaati"};
        QTest::newRow("set without a name")
            << QByteArray("set") << QByteArray(R"({"id":4})") << QStringList{"4", "Magac la'aan"};
        QTest::newRow("set with a null name")
            << QByteArray("set") << QByteArray(R"({"id":4,"name":null})") << QStringList{"4", "Magac la'aan"};
        // Ids are strict: the text "4" is not turned into the number 4. Names are strict about
        // their kind too, as the next row shows: a missing or null name has a fallback, a number
        // has none.
        QTest::newRow("set id as text")
            << QByteArray("set") << QByteArray(R"({"id":"4","name":"x"})") << QStringList{};
        QTest::newRow("set name as a number")
            << QByteArray("set") << QByteArray(R"({"id":4,"name":5})") << QStringList{};
        QTest::newRow("type") << QByteArray("type")
                              << QByteArray(R"({"id":9,"name":"laabta","display_name":"Laabta",)"
                                            R"("measurement_set_id":1})")
                              << QStringList{"9", "laabta", "Laabta"};
        // The display name falls back on the key under "name". When both are missing, as in the
        // next row, each gets its own fallback text; the display name does not take over the one
        // of the name.
        QTest::newRow("type without a display name")
            << QByteArray("type") << QByteArray(R"({"id":9,"name":"laabta","measurement_set_id":1})")
            << QStringList{"9", "laabta", "laabta"};
        QTest::newRow("type without either name")
            << QByteArray("type") << QByteArray(R"({"id":9,"measurement_set_id":1})")
            << QStringList{"9", "Magac la'aan", "Magac Muuqda la'aan"};
        QTest::newRow("type with a null set id")
            << QByteArray("type") << QByteArray(R"({"id":9,"name":"x","measurement_set_id":null})")
            << QStringList{};
        QTest::newRow("type without a set id")
            << QByteArray("type") << QByteArray(R"({"id":9,"name":"x"})") << QStringList{};
        QTest::newRow("value as text")
            << QByteArray("value")
            << QByteArray(R"({"id":1,"customer_id":201,"measurement_type_id":9,"value":"40"})")
            << QStringList{"9", "40"};
        // Numbers become text as they are written: 42.5 reads as "42.5" and, in the next row, 42
        // as "42" without a decimal part.
        QTest::newRow("value as a decimal number")
            << QByteArray("value")
            << QByteArray(R"({"id":1,"customer_id":201,"measurement_type_id":9,"value":42.5})")
            << QStringList{"9", "42.5"};
        QTest::newRow("value as a whole number")
            << QByteArray("value")
            << QByteArray(R"({"id":1,"customer_id":201,"measurement_type_id":9,"value":42})")
            << QStringList{"9", "42"};
        // A null value is a customer's value left blank: it reads as empty text and is no failure,
        // whereas a missing customer or id in the rows after it is one.
        QTest::newRow("null value")
            << QByteArray("value")
            << QByteArray(R"({"id":1,"customer_id":201,"measurement_type_id":9,"value":null})")
            << QStringList{"9", ""};
        QTest::newRow("value without a customer")
            << QByteArray("value") << QByteArray(R"({"id":1,"measurement_type_id":9,"value":"40"})")
            << QStringList{};
        QTest::newRow("value without its own id")
            << QByteArray("value") << QByteArray(R"({"customer_id":201,"measurement_type_id":9,"value":"4"})")
            << QStringList{};
    }
    void recordsReadTheirFallbacks() {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, map);
        QFETCH(QStringList, read);
        const Json json = Json::parse(map.toStdString());
        QStringList got;
        try {
            if (kind == "set") {
                const MeasurementSet set = MeasurementSet::fromJson(json);
                got << QString::number(set.id) << set.name;
                // Writing a set out and reading it back must give an equal set. This holds for the
                // rows without a name too, as the fallback text is an ordinary name by then.
                QCOMPARE(MeasurementSet::fromJson(set.toJson()), set);
            } else if (kind == "type") {
                const MeasurementType type = MeasurementType::fromJson(json);
                got << QString::number(type.id) << type.name << type.displayName;
            } else {
                const CustomerMeasurement value = CustomerMeasurement::fromJson(json);
                got << QString::number(value.measurementTypeId) << value.value;
            }
        } catch (const ReplyShapeError &) {
            // Failure is right only for rows that expect no fields. The reverse is caught below: a
            // record that reads although its row expects failure has filled "got", which then
            // differs from the empty list.
            QVERIFY2(read.isEmpty(), "the reading failed");
            return;
        }
        QCOMPARE(got, read);
    }

    // Each operation sends its one request: method, path, body, bearer token.
    void operationsSendTheirRequests_data() {
        QTest::addColumn<MeasurementCall>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body"); // empty: none
        QTest::addColumn<QByteArray>("reply");
        // The smallest map that serves as a reply to the creating and updating calls; the table
        // checks what is sent, not what is read from this.
        const QByteArray object = R"({"id":1,"name":"x"})";
        QTest::newRow("sets") << measurementCall([](MeasurementService &s) {
            return s.getMeasurementSets(QString("tok"));
        }) << QByteArray("GET")
                              << "/measurement-sets" << QByteArray() << QByteArray("[]");
        // The blanks around the name are deliberate: the service sends the text as given, so any
        // trimming is up to the caller.
        QTest::newRow("create set") << measurementCall([](MeasurementService &s) {
            return s.createMeasurementSet(" Shaati ", QString("tok"));
        }) << QByteArray("POST") << "/measurement-sets"
                                    << QByteArray(R"({"name":" Shaati "})") << object;
        QTest::newRow("update set") << measurementCall([](MeasurementService &s) {
            return s.updateMeasurementSet("Surwaal", 7, QString("tok"));
        }) << QByteArray("PUT") << "/measurement-sets/7"
                                    << QByteArray(R"({"name":"Surwaal"})") << object;
        QTest::newRow("delete set") << measurementCall([](MeasurementService &s) {
            return deletionDone(s.deleteMeasurementSet(QString("tok"), 7));
        }) << QByteArray("DELETE") << "/measurement-sets/7"
                                    << QByteArray() << QByteArray("{}");
        QTest::newRow("types") << measurementCall([](MeasurementService &s) {
            return s.getMeasurementTypes(QString("tok"), 7);
        }) << QByteArray("GET") << "/measurement-sets/7/types"
                               << QByteArray() << QByteArray("[]");
        // The display name is the first argument and the key the second, while in the body the key
        // goes under "name".
        QTest::newRow("create type: the key under name")
            << measurementCall([](MeasurementService &s) {
                   return s.createMeasurementType("Laabta", "laabta", 7, QString("tok"));
               })
            << QByteArray("POST") << "/measurement-sets/7/types"
            << QByteArray(R"({"name":"laabta","display_name":"Laabta"})") << object;
        // The token comes before the id here, but after it in updateMeasurementSet.
        QTest::newRow("update type") << measurementCall([](MeasurementService &s) {
            return s.updateMeasurementType("Gacanta", "gacanta", QString("tok"), 12);
        }) << QByteArray("PUT") << "/measurement-types/12"
                                     << QByteArray(R"({"name":"gacanta","display_name":"Gacanta"})")
                                     << object;
        QTest::newRow("delete type") << measurementCall([](MeasurementService &s) {
            return deletionDone(s.deleteMeasurementType(QString("tok"), 12));
        }) << QByteArray("DELETE") << "/measurement-types/12"
                                     << QByteArray() << QByteArray("{}");
        QTest::newRow("customer values") << measurementCall([](MeasurementService &s) {
            return s.getCustomerMeasurements(QString("tok"), 201);
        }) << QByteArray("GET") << "/customers/201/measurements"
                                         << QByteArray() << QByteArray("[]");
        QTest::newRow("save values: the body as given")
            << measurementCall([](MeasurementService &s) {
                   Json body{{"measurements", Json::array({Json{{"type_id", 9}, {"value", "40"}}})}};
                   return s.saveCustomerMeasurements(201, body, QString("tok"));
               })
            << QByteArray("POST") << "/customers/201/measurements"
            << QByteArray(R"({"measurements":[{"type_id":9,"value":"40"}]})") << QByteArray("{}");
        QTest::newRow("own measurements")
            << measurementCall([](MeasurementService &s) { return s.getMyMeasurements(QString("tok")); })
            << QByteArray("GET") << "/customer/measurements" << QByteArray() << QByteArray("{}");
    }
    void operationsSendTheirRequests() {
        QFETCH(MeasurementCall, call);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, reply);
        // Scripted for the expected method and path, ahead of the call that asks for it.
        service().once(method, path, Response::text(200, reply, "application/json"));
        MeasurementService measurements;
        const auto outcome = testing::run(call(measurements));
        // Set for the deletions as well: their result is a JSON null, which is still a value, and
        // not the absence of one.
        QVERIFY(outcome.value);
        QCOMPARE(service().requests().size(), 1);
        const fake::Request &request = service().last();
        QCOMPARE(request.method, method);
        QCOMPARE(request.path, path);
        QCOMPARE(request.rawQuery, QByteArray());
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));
        // Where a body is expected, both sides are parsed and written out again, so whitespace
        // makes no difference. An empty cell demands that no body is sent at all.
        if (body.isEmpty())
            QVERIFY(request.body.isEmpty());
        else
            QCOMPARE(request.json().dump(), Json::parse(body.toStdString()).dump());
    }

    // A list where a map belongs, or the reverse, fails the call; the service's refusal reaches the
    // caller as it came.
    void repliesOfTheWrongShapeFail_data() {
        // The replies below are valid JSON and come with status 200, so the shape alone makes the
        // calls fail.
        QTest::addColumn<MeasurementCall>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("reply");
        // A list wrapped in a map under "data" is not unwrapped: the operation wants the bare
        // list.
        QTest::newRow("values as a map") << measurementCall([](MeasurementService &s) {
            return s.getCustomerMeasurements(QString("tok"), 201);
        }) << QByteArray("GET") << "/customers/201/measurements"
                                         << QByteArray(R"({"data":[]})");
        QTest::newRow("sets as a map")
            << measurementCall([](MeasurementService &s) { return s.getMeasurementSets(QString("tok")); })
            << QByteArray("GET") << "/measurement-sets" << QByteArray(R"({"data":[]})");
        QTest::newRow("created set as a list") << measurementCall([](MeasurementService &s) {
            return s.createMeasurementSet("x", QString("tok"));
        }) << QByteArray("POST") << "/measurement-sets"
                                               << QByteArray("[]");
        // The null body is enough here, as only the reply is looked at.
        QTest::newRow("saved values as a list") << measurementCall([](MeasurementService &s) {
            return s.saveCustomerMeasurements(1, Json(), QString("tok"));
        }) << QByteArray("POST") << "/customers/1/measurements"
                                                << QByteArray("[]");
        QTest::newRow("own measurements as a list")
            << measurementCall([](MeasurementService &s) { return s.getMyMeasurements(QString("tok")); })
            << QByteArray("GET") << "/customer/measurements" << QByteArray("[]");
    }
    void repliesOfTheWrongShapeFail() {
        QFETCH(MeasurementCall, call);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, reply);
        service().once(method, path, Response::text(200, reply, "application/json"));
        MeasurementService measurements;
        const auto outcome = testing::run(call(measurements));
        QVERIFY(!outcome.value);
        // The type of the error matters: the record readers above fail with the same one, so a
        // caller can treat a bad envelope and a bad record alike.
        QVERIFY(outcome.errorAs<ReplyShapeError>());
    }

    // The message comes through without a prefix and the status stays readable as 403. The prefix
    // seen on a refused deletion in the provider's tests is put on above this layer.
    void refusalsPassUnchanged() {
        service().once("DELETE", "/measurement-sets/3",
                       Response::json(403, Json{{"message", "Lama oggola"}}));
        MeasurementService measurements;
        const auto outcome = testing::run(measurements.deleteMeasurementSet(QString("tok"), 3));
        QVERIFY(outcome.failedWith("Lama oggola"));
        QCOMPARE(outcome.errorAs<AuthException>()->statusCode, std::optional<int>(403));
    }
};

// Registers the class with its moc output included right below, as Q_OBJECT stands in a .cpp file;
// the include has to follow this file's name.
QUORVANE_TEST(TestMeasurementService)
#include "test_measurement_service.moc"
