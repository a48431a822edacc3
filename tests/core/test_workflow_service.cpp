// Operations that must never be applied twice, over real HTTP against the fake service.
#include "core/error_text.h"
#include "core/workflow_service.h"
#include "strict_json.h"
#include "test_main.h"
#include "test_support.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

using fake::Json;
using fake::Response;
using testing::entryAt;
using testing::jsonBytes;
using testing::run;

namespace {
// A failed QVERIFY leaves just this helper, so the calling test is marked as failed but runs on.
// The file is closed when the function ends, which puts the bytes on disk before an upload reads
// them.
void writeFile(const QString &path, const QByteArray &data) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}
} // namespace

class TestWorkflowService : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::ServiceFixture> fixture;
    // Valid between init() and cleanup() only, because the fixture owns the fake service.
    fake::FakeService &service() { return fixture->service; }
    // One object serves all the tests of the class while the fixture is replaced around each of
    // them, so no test may rely on state left in it by another.
    WorkflowService workflow;

private slots:
    // Qt Test calls this before each test function and each data row. The request counts below
    // rely on starting from a new fixture.
    void init() { fixture = std::make_unique<testing::ServiceFixture>(); }
    void cleanup() { fixture.reset(); }

    void workflowIdIsARandomVersion4Uuid() {
        static const QRegularExpression shape(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QSet<QString> seen;
        for (int i = 0; i < 20000; ++i) {
            const QString id = workflowId();
            QVERIFY2(shape.match(id).hasMatch(), qPrintable(id));
            // The version digit follows 8 digits, a dash, 4 digits and a dash: 8 + 1 + 4 + 1 =
            // index 14. The variant digit comes one group and one dash later, 14 + 4 + 1 = index
            // 19.
            QCOMPARE(id.at(14), QChar('4'));
            QVERIFY(QStringLiteral("89ab").contains(id.at(19)));
            seen.insert(id);
        }
        // A repeated id would leave the set smaller than the number of draws.
        QCOMPARE(seen.size(), 20000);
    }

    void operationsSendExactlyTheirHeadersAndBody() {
        // Checked at compile time, so a changed timeout stops this test from building until the
        // expectation is changed with it.
        static_assert(WorkflowService::operationTimeout == std::chrono::seconds(90));
        service().on("POST", "/workflow/stock", Response::json(201, Json{{"ok", true}}));
        service().on("POST", "/workflow/production", Response::json(200, Json{{"done", 3}}));
        // The body is compared byte for byte further down. The quantity has to stay 2.0 and not
        // shrink to 2, and operation_id has to stay ahead of lines, which sorting by key would
        // reverse.
        const Json body{{"operation_id", "abc"}, {"lines", Json::array({Json{{"qty", 2.0}}})}};
        const auto stock = run(workflow.stock("tok", body));
        QVERIFY(stock.value);
        QCOMPARE(jsonBytes(*stock.value), QByteArray(R"({"ok":true})"));
        QVERIFY(run(workflow.production("tok", body)).value);
        // The loop covers the stock and the production request alike, since both were sent to the
        // same fake service.
        for (const auto &request : service().requests()) {
            QCOMPARE(request.header("Accept"), QByteArray("application/json"));
            QCOMPARE(request.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));
            // Operations go out without the app headers. The plain reads tested at the end of this
            // class do carry X-App-Platform.
            QVERIFY(!request.hasHeader("X-Requested-With"));
            QVERIFY(!request.hasHeader("X-App-Platform"));
            QVERIFY(!request.header("User-Agent").startsWith("QuorvaneApp"));
            QCOMPARE(request.body, QByteArray(R"({"operation_id":"abc","lines":[{"qty":2.0}]})"));
        }
    }

    // The rejected flag separates a definite refusal from an unknown end. It is true for a
    // readable 422 and for the WORKFLOW_REJECTED code; the other rows leave the operation
    // unconfirmed, so the caller may not treat it as refused.
    void operationFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("rejected");
        // The errors map takes precedence over the message: "m" is dropped and the map itself, as
        // compact JSON, becomes the text.
        QTest::newRow("422 errors") << 422 << QByteArray(R"({"message":"m","errors":{"qty":["too many"]}})")
                                    << R"({"qty":["too many"]})" << true;
        QTest::newRow("422 message") << 422 << QByteArray(R"({"message":"Stock is short"})")
                                     << "Stock is short" << true;
        QTest::newRow("409 rejected code")
            << 409 << QByteArray(R"({"error_code":"WORKFLOW_REJECTED","message":"x"})") << "x" << true;
        QTest::newRow("500 message") << 500 << QByteArray(R"({"message":"db down"})") << "db down" << false;
        QTest::newRow("500 silent") << 500 << QByteArray("{}") << "Shaqada lama keydin." << false;
        // A success status alone does not confirm an operation. The body has to be a map, so the
        // list [1] and the HTML page end as unconfirmed in spite of their 201 and 200.
        QTest::newRow("201 list") << 201 << QByteArray("[1]")
                                  << "Jawaabta lama xaqiijin. Ku celi isla codsiga." << false;
        QTest::newRow("200 html") << 200 << QByteArray("<html></html>")
                                  << "Jawaabta lama xaqiijin. Ku celi isla codsiga." << false;
        // The status 422 means a refusal just when its body can be read. With "oops" as the body
        // the outcome stays unconfirmed.
        QTest::newRow("422 not json")
            << 422 << QByteArray("oops") << "Jawaabta lama xaqiijin. Ku celi isla codsiga." << false;
    }

    void operationFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(bool, rejected);
        // The body is sent as raw text labelled as JSON, which lets a row hold something that is
        // not JSON at all.
        service().on("POST", "/workflow/stock", Response::text(status, body, "application/json"));
        const auto failure = run(workflow.stock("tok", Json::object())).errorAs<WorkflowFailure>();
        QVERIFY(failure);
        QCOMPARE(failure->message, message);
        QCOMPARE(failure->rejected, rejected);
        // A failing operation is sent once. A silent second attempt could apply it twice.
        QCOMPARE(service().requests().size(), 1);
    }

    void transportFailuresReachTheCallerUnconfirmed() {
        service().on("POST", "/workflow/production", Response::dropped());
        const auto outcome = run(workflow.production("tok", Json::object()));
        // A lost connection keeps its own error type. It is not wrapped in a WorkflowFailure, so
        // there is no rejected flag for the caller to read and the outcome is unknown.
        QVERIFY(outcome.errorAs<NetworkFailure>());
        QVERIFY(!outcome.errorAs<WorkflowFailure>());
    }

    // A 3xx is a failing status like any other: the operation and its token never travel to the
    // address it names, and the outcome stays unconfirmed.
    void redirectsAreNeverFollowed_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // Clients that follow redirects commonly turn a POST into a GET after 302, while 307
        // repeats the method and the body. Both are tried, as they would leak the operation in
        // different ways.
        for (const int status : {302, 307}) {
            QTest::addRow("%d stock", status)
                << "stock" << status << QByteArray("{}") << "Shaqada lama keydin.";
            QTest::addRow("%d production", status)
                << "production" << status << QByteArray(R"({"message":"Moved"})") << "Moved";
            // Orders have a fallback text of their own for a failure without a message, different
            // from the one used for stock.
            QTest::addRow("%d order", status)
                << "order" << status << QByteArray("{}") << "Dalabka lama keydin.";
        }
    }

    void redirectsAreNeverFollowed() {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        fake::FakeService elsewhere;
        QVERIFY(elsewhere.listen());
        // This reply would satisfy each of the three operations. If a redirect were followed, the
        // outcome would hold a value and the check for a WorkflowFailure would fail.
        const Json taken{{"ok", true}, {"order", {{"id", 1}}}};
        elsewhere.setFallback([taken](const fake::Request &) { return Response::json(201, taken); });
        const QByteArray target = elsewhere.origin().toUtf8() + "/api/landing";
        const Response redirect =
            Response::text(status, body, "application/json").withHeader("Location", target);
        // All three paths get the redirect, so the table can pick the operation without any setup
        // of its own.
        for (const char *path : {"/workflow/stock", "/workflow/production", "/workflow/orders"})
            service().on("POST", path, redirect);

        const Json operationBody{{"operation_id", "op-1"}};
        testing::Outcome<Json> outcome;
        if (operation == "stock")
            outcome = run(workflow.stock("tok", operationBody));
        else if (operation == "production")
            outcome = run(workflow.production("tok", operationBody));
        else
            outcome = run(workflow.saveOrder("tok", "b", "op-1", Json{{"customer", {{"id", 1}}}}));
        const auto failure = outcome.errorAs<WorkflowFailure>();
        QVERIFY(failure);
        QCOMPARE(failure->message, message);
        QVERIFY(!failure->rejected);
        QCOMPARE(service().requests().size(), 1);
        // Leaves time for a late request to arrive. Without the wait, the count of 0 could be read
        // before a followed redirect had reached the second server.
        QTest::qWait(50);
        QCOMPARE(elsewhere.requests().size(), 0);
    }

    // Nesting that would run the stack out and bodies past the size limit are replies that cannot be
    // read: unconfirmed, and the next operation still goes through.
    void hostileRepliesStayUnconfirmed_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<Response>("reply");
        QTest::addColumn<QString>("message");
        const QByteArray objects = testing::nestedObjects(100000);
        const QString operationText = QStringLiteral("Jawaabta lama xaqiijin. Ku celi isla codsiga.");
        const QString orderText = QStringLiteral("Jawaabta keydinta lama xaqiijin. Ku celi isla codsiga.");
        QTest::newRow("stock, 100k-deep objects")
            << "stock" << Response::text(200, objects, "application/json") << operationText;
        QTest::newRow("order, 100k-deep objects")
            << "order" << Response::text(201, objects, "application/json") << orderText;
        // Leading spaces are legal in JSON, so this body would parse as an empty map. Just its
        // size, maxReplyBytes + 2, makes it unreadable.
        QTest::newRow("production, over the limit")
            << "production"
            << Response::text(200, QByteArray(maxReplyBytes, ' ') + "{}", "application/json").withoutLength()
            << operationText;
        QTest::newRow("order, endless body") << "order" << Response::endlessBody() << orderText;
    }

    void hostileRepliesStayUnconfirmed() {
        QFETCH(QString, operation);
        QFETCH(Response, reply);
        QFETCH(QString, message);
        // The order operation posts to the plural path. For the others the name is the last part
        // of the path: "stock" gives /workflow/stock.
        const QString path = operation == "order" ? QStringLiteral("/workflow/orders")
                                                  : QStringLiteral("/workflow/") + operation;
        // The bad reply serves the first request alone. The 201 set on the next line answers the
        // second and holds both ok and an order id, so that it suits each operation.
        service().once("POST", path, reply);
        service().on("POST", path, Response::json(201, Json{{"ok", true}, {"order", {{"id", 5}}}}));
        // The return type is deduced from the first return, so the three calls have to give the
        // same outcome type.
        const auto send = [&] {
            if (operation == "stock")
                return run(workflow.stock("tok", Json::object()));
            if (operation == "production")
                return run(workflow.production("tok", Json::object()));
            return run(workflow.saveOrder("tok", "b", "o", Json{{"customer", {{"id", 1}}}}));
        };
        const auto failure = send().errorAs<WorkflowFailure>();
        QVERIFY(failure);
        QCOMPARE(failure->message, message);
        QVERIFY(!failure->rejected);
        // The same service object is used again, which shows that an abandoned reply leaves
        // nothing behind that blocks the next operation.
        const auto next = send();
        QVERIFY2(next.value, next.error ? qPrintable(errorTextOf(next.error)) : "no value");
    }

    void saveOrderSendsTheDraftInOrder() {
        QTemporaryDir dir;
        const QString fabric = dir.filePath("maro.JPG");
        const QString design = dir.filePath("qaab.png");
        writeFile(fabric, "fabric-bytes");
        writeFile(design, "design-bytes");
        // The draft mixes the cases that matter: fabric_notes stands ahead of product_id, "extra"
        // is an unknown key, tax_rate_id is null, and the second item has a null image path and
        // lacks most of its fields.
        const Json draft{{"customer", {{"id", 41}, {"name", "Xaawo"}}},
                         {"branch_id", 2},
                         {"paid", 25.0},
                         {"discount", "0"},
                         {"order_type", "new"},
                         {"is_free_benefit", true},
                         {"tax_rate_id", nullptr},
                         {"needed_date", "2026-12-20"},
                         {"order_notes", "Degdeg"},
                         {"items",
                          {{{"fabric_notes", "blue"},
                            {"product_id", 5},
                            {"quantity", 2},
                            {"price", 12.5},
                            {"fabric_image_path", fabric.toStdString()},
                            {"design_image_path", design.toStdString()},
                            {"extra", "dropped"}},
                           {{"product_id", 6}, {"quantity", 1}, {"design_image_path", nullptr}}}}};
        service().on("POST", "/workflow/orders",
                     Response::json(201, Json{{"order", {{"id", 900}, {"status", "Diyaar u ah Jarjarid"}}}}));
        const auto outcome = run(workflow.saveOrder("tok", "batch-1", "op-1", draft));
        QVERIFY(outcome.value);
        // The outcome is the order map taken out of the reply, not the whole reply, so the id is
        // found at its top level.
        QCOMPARE_JSON(entryAt(*outcome.value, "id"), Json(900));

        const auto &request = service().last();
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data"));
        QVERIFY(!request.hasHeader("X-Requested-With"));
        QStringList names;
        for (const auto &part : request.parts)
            names << part.name;
        // The parts have a fixed order. The null tax_rate_id has no part, status is there although
        // the draft lacks it, and photos carry the index of their item: just item 0 has any, so no
        // photos[1] appears.
        QCOMPARE(names, (QStringList{"operation_id", "batch_id", "customer_id", "branch_id", "paid",
                                     "discount", "order_type", "is_free_benefit", "status", "needed_date",
                                     "order_notes", "items", "photos[0][fabric]", "photos[0][design]"}));
        QCOMPARE(request.part("operation_id")->data, QByteArray("op-1"));
        QCOMPARE(request.part("batch_id")->data, QByteArray("batch-1"));
        QCOMPARE(request.part("customer_id")->data, QByteArray("41"));
        // The number keeps its fraction as "25.0", while the discount, a text in the draft, passes
        // through as it is. The boolean below is sent as 1.
        QCOMPARE(request.part("paid")->data, QByteArray("25.0"));
        QCOMPARE(request.part("discount")->data, QByteArray("0"));
        QCOMPARE(request.part("is_free_benefit")->data, QByteArray("1"));
        QCOMPARE(request.part("status")->data, QByteArray("Diyaar u ah Jarjarid"));
        // Items are rebuilt from a fixed list of eight keys in a fixed order. Keys absent from the
        // draft become null, "extra" disappears, and the image paths stay out because the photos
        // travel as parts of their own.
        QCOMPARE(request.part("items")->data,
                 QByteArray(R"([{"product_id":5,"quantity":2,"price":12.5,"details":null,"wearer_name":null,)"
                            R"("is_customer_fabric":null,"fabric_notes":"blue","inventory_usage":null},)"
                            R"({"product_id":6,"quantity":1,"price":null,"details":null,"wearer_name":null,)"
                            R"("is_customer_fabric":null,"fabric_notes":null,"inventory_usage":null}])"));
        // The pointer is used without a null check. The comparison of the part names above has
        // already proved that this part exists.
        const auto *fabricPart = request.part("photos[0][fabric]");
        QCOMPARE(fabricPart->fileName, QString("maro.JPG"));
        // The file is named maro.JPG, so the content type is found whatever the case of the
        // ending, while the file name is sent unchanged.
        QCOMPARE(fabricPart->contentType, QByteArray("image/jpeg"));
        QCOMPARE(fabricPart->data, QByteArray("fabric-bytes"));
        QCOMPARE(request.part("photos[0][design]")->contentType, QByteArray("image/png"));
    }

    void saveOrderWithoutOptionalFields() {
        // The customer id is a text here and a number in the test above; both forms are accepted.
        // The same holds for the id in the reply, where "12" counts as a saved order.
        const Json draft{{"customer", {{"id", "7"}}},
                         {"branch_id", 1},
                         {"paid", 0},
                         {"discount", 0},
                         {"order_type", "new"},
                         {"items", Json::array({Json{{"product_id", 1}}})}};
        service().on("POST", "/workflow/orders", Response::json(200, Json{{"order", {{"id", "12"}}}}));
        QVERIFY(run(workflow.saveOrder("tok", "b", "o", draft)).value);
        const auto &request = service().last();
        // The draft has no is_free_benefit, yet the part is sent as 0. The optional fields listed
        // below are left out altogether when absent.
        QCOMPARE(request.part("is_free_benefit")->data, QByteArray("0"));
        QCOMPARE(request.part("customer_id")->data, QByteArray("7"));
        for (const char *absent :
             {"tax_rate_id", "needed_date", "created_at", "order_notes", "financial_account_id"})
            QVERIFY2(!request.part(absent), absent);
        for (const auto &part : request.parts)
            QVERIFY(!part.isFile());
    }

    void missingPhotoFailsBeforeAnythingIsSent() {
        const Json draft{
            {"customer", {{"id", 1}}},
            {"items", Json::array({Json{{"product_id", 1}, {"design_image_path", "/nowhere/x.jpg"}}})}};
        // The photo is missing on this device, so the failure arises before any exchange with the
        // service. It still uses WorkflowFailure, with rejected false, since the service has
        // refused nothing.
        const auto failure = run(workflow.saveOrder("tok", "b", "o", draft)).errorAs<WorkflowFailure>();
        QVERIFY(failure);
        QCOMPARE(failure->message, QString("Sawirkii lama helin. Fadlan dib ugu dar."));
        QVERIFY(!failure->rejected);
        // A request started in the background would have arrived by now, which gives the count of
        // 0 its meaning.
        QTest::qWait(100);
        QCOMPARE(service().requests().size(), 0);
    }

    void saveOrderReplies_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("rejected");
        // A 201 is not enough for an order: without an id the caller could not name what was
        // saved, so the outcome stays unconfirmed.
        QTest::newRow("saved without id") << 201 << QByteArray(R"({"order":{"id":null}})")
                                          << "Dalabka lama xaqiijin. Ku celi isla codsiga." << false;
        QTest::newRow("order not a map") << 200 << QByteArray(R"({"order":[1]})")
                                         << "Dalabka lama xaqiijin. Ku celi isla codsiga." << false;
        // The reply as a whole is unreadable here, which has a different text from a readable
        // reply whose order entry is missing its id or is not a map.
        QTest::newRow("not a map") << 201 << QByteArray("[]")
                                   << "Jawaabta keydinta lama xaqiijin. Ku celi isla codsiga." << false;
        QTest::newRow("422") << 422 << QByteArray(R"({"errors":{"items":["empty"]}})")
                             << R"({"items":["empty"]})" << true;
        // The code makes this 400 a refusal. It brings no message, so the fallback text is used,
        // the same as for the silent 500 below, and only the flag tells the two apart.
        QTest::newRow("rejected code")
            << 400 << QByteArray(R"({"error_code":"WORKFLOW_REJECTED"})") << "Dalabka lama keydin." << true;
        QTest::newRow("500 silent") << 500 << QByteArray("{}") << "Dalabka lama keydin." << false;
    }

    void saveOrderReplies() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(bool, rejected);
        service().on("POST", "/workflow/orders", Response::text(status, body, "application/json"));
        const Json draft{{"customer", {{"id", 1}}}, {"items", Json::array()}};
        const auto failure = run(workflow.saveOrder("tok", "b", "o", draft)).errorAs<WorkflowFailure>();
        QVERIFY(failure);
        QCOMPARE(failure->message, message);
        QCOMPARE(failure->rejected, rejected);
    }

    void plainReadsGoThroughTheClient() {
        service().on("GET", "/workflow/tasks", Response::json(200, Json{{"data", Json::array()}}));
        service().on("GET", "/workflow/receipts", Response::json(200, Json::array()));
        QVERIFY(run(workflow.tasks("tok", 3, "open", 2, "Cali")).value);
        const auto &tasks = service().last();
        // The branch is the first value passed after the token but comes last in the query, after
        // mode, page and search.
        QCOMPARE(tasks.rawQuery, QByteArray("mode=open&page=2&search=Cali&branch_id=3"));
        QCOMPARE(tasks.header("X-App-Platform"), QByteArray("qt"));
        QVERIFY(run(workflow.tasks("tok", std::nullopt, "done", 1, "")).value);
        // Without a branch, the branch_id field is left out of the query instead of being sent
        // without a value.
        QCOMPARE(service().last().rawQuery, QByteArray("mode=done&page=1&search="));

        // A reply that is not a map fails.
        QVERIFY(run(workflow.receipts("tok", 4, 1)).errorAs<AuthException>());
        // The request did go out before the call failed: the service answered with a list, and it
        // is the shape of that reply that raised the error.
        QCOMPARE(service().last().rawQuery, QByteArray("page=1&branch_id=4"));
    }
};

QUORVANE_TEST(TestWorkflowService)
#include "test_workflow_service.moc"
