// Requests other than GET go out once, carry an Idempotency-Key and report a lost answer as an unknown
// outcome: over real HTTP against the loopback fake service.
#include "fake_service.h"
#include "test_main.h"
#include "test_support.h"

#include "core/http_transport.h"
#include "core/workflow_service.h"

#include <QFile>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace std::chrono_literals;
using fake::Json;
using fake::Response;
using testing::run;

namespace {

// One call of the client by method and body kind, with the given key.
QCoro::Task<Json> clientCall(QByteArray method, QString body, QString path, QString key) {
    if (body == u"multipart") {
        FormFields fields{{QStringLiteral("amount"), QStringLiteral("10.00")}};
        co_return co_await ApiClient::authMultipartPost(path, QStringLiteral("t"), {}, fields, key);
    }
    if (method == "DELETE")
        co_return co_await ApiClient::authDelete(path, QStringLiteral("t"), std::nullopt, key);
    std::optional<Json> json;
    if (body == u"json")
        json = Json{{"amount", "10.00"}, {"financial_account_id", 3}};
    if (method == "POST")
        co_return co_await ApiClient::authPost(path, QStringLiteral("t"), json, key);
    if (method == "PUT")
        co_return co_await ApiClient::authPut(path, QStringLiteral("t"), json.value_or(Json::object()), key);
    co_return co_await ApiClient::authPatch(path, QStringLiteral("t"), json.value_or(Json::object()), key);
}

} // namespace

class TestHttpTransport : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::ServiceFixture> fixture;
    fake::FakeService &service() { return fixture->service; }

private slots:
    void init() { fixture = std::make_unique<testing::ServiceFixture>(); }
    void cleanup() { fixture.reset(); }

    // The fake reads the whole request, then closes or resets the connection without a word. Qt's HTTP
    // layer would send the request again by itself (up to three arrivals); it must arrive once and
    // read as an unknown outcome.
    void lostAnswerMeansOneArrivalAndAnUnknownOutcome_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<bool>("reused"); // sent on a connection kept alive after an earlier write
        for (const bool reused : {false, true}) {
            for (const bool reset : {true, false}) {
                const QByteArray how = QByteArray(reset ? "reset" : "closed") + (reused ? " reused" : "");
                const char *h = how.constData();
                QTest::addRow("POST json %s", h) << QByteArray("POST") << "json" << reset << reused;
                QTest::addRow("POST empty %s", h) << QByteArray("POST") << "none" << reset << reused;
                QTest::addRow("POST multipart %s", h)
                    << QByteArray("POST") << "multipart" << reset << reused;
                QTest::addRow("PUT %s", h) << QByteArray("PUT") << "json" << reset << reused;
                QTest::addRow("PATCH %s", h) << QByteArray("PATCH") << "json" << reset << reused;
                QTest::addRow("DELETE %s", h) << QByteArray("DELETE") << "none" << reset << reused;
            }
        }
    }

    void lostAnswerMeansOneArrivalAndAnUnknownOutcome() {
        QFETCH(QByteArray, method);
        QFETCH(QString, body);
        QFETCH(bool, reset);
        QFETCH(bool, reused);
        if (reused) {
            service().on("POST", "/orders/5/notes", Response::json(200, Json::object()));
            QVERIFY(run(ApiClient::authPost("/orders/5/notes", "t", Json::object())).value);
        }
        service().on(method, "/orders/5/payments", reset ? Response::dropped() : Response::closed());
        const auto outcome = run(clientCall(method, body, QStringLiteral("/orders/5/payments"), {}));
        const auto failure = outcome.errorAs<AuthException>();
        QVERIFY(failure);
        QVERIFY(failure->outcomeUnknown);
        QCOMPARE(failure->message, ApiClient::outcomeUnknownText);
        QTest::qWait(100); // a resend would have come before the failure; nothing more arrives
        QCOMPARE(service().count("/orders/5/payments"), 1);
        if (reused)
            QCOMPARE(service().last().connection,
                     service().requestsTo("/orders/5/notes").first().connection);
        if (body == u"multipart")
            QCOMPARE(service().last().part(QStringLiteral("amount"))->data, QByteArray("10.00"));
        if (body == u"json")
            QVERIFY(service().last().json()["amount"] == Json("10.00"));
    }

    // Requests one after another share kept-alive connections (reads one, writes, which go out
    // without HTTP/2 or pipelining, another); one abandoned before its answer closes its connection,
    // and the next request goes out on a new one.
    void requestsReuseAConnection() {
        service().on("GET", "/things", Response::json(200, Json::object()));
        service().on("POST", "/things", Response::json(200, Json::object()));
        service().on("GET", "/slow", Response::hanging());
        QVERIFY(run(ApiClient::authGet("/things", "t")).value);
        QVERIFY(run(ApiClient::authPost("/things", "t", Json::object())).value);
        QVERIFY(run(ApiClient::authGet("/things", "t")).value);
        QVERIFY(run(ApiClient::authPost("/things", "t", Json::object())).value);
        const auto requests = service().requests();
        QCOMPARE(requests.size(), 4);
        QCOMPARE(requests.at(2).connection, requests.at(0).connection);
        QCOMPARE(requests.at(3).connection, requests.at(1).connection);

        auto slow = transportOutcome("GET", "/slow", 200ms);
        QVERIFY(slow && slow->timedOut());
        QVERIFY(service().waitForClientClose(4));
        QVERIFY(run(ApiClient::authGet("/things", "t")).value);
        QCOMPARE(service().requests().at(4).connection, requests.first().connection);
        QVERIFY(service().last().connection != requests.first().connection);
    }

    // The shared connections keep no cookie: what one answer sets is never sent with a later request.
    void noCookieRidesOnLaterRequests() {
        service().on("GET", "/things",
                     Response::json(200, Json::object()).withHeader("Set-Cookie", "session=abc; Path=/"));
        service().on("POST", "/things", Response::json(200, Json::object()));
        QVERIFY(run(ApiClient::authGet("/things", "t")).value);
        QVERIFY(run(ApiClient::authGet("/things", "t")).value);
        QVERIFY(run(ApiClient::authPost("/things", "t", Json::object())).value);
        for (const auto &request : service().requests())
            QVERIFY(!request.hasHeader("Cookie"));
    }

    // A time-out after the request went out whole is unknown as well; one that never reached the service
    // (refused connection) is a plain connection failure, and so is a lost answer to a read.
    void onlyARequestThatWentOutIsUnknown() {
        service().on("POST", "/slow", Response::hanging());
        auto slow = transportOutcome("POST", "/slow", 300ms);
        QVERIFY(slow && slow->outcomeUnknown && slow->timedOut());
        QCOMPARE(service().count("/slow"), 1);

        service().on("GET", "/orders/5", Response::dropped());
        const auto read = run(ApiClient::authGet("/orders/5", "t"));
        QVERIFY(read.failedWith(ApiClient::connectionText));
        QVERIFY(!read.errorAs<AuthException>()->outcomeUnknown);

        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 closedPort = probe.serverPort();
        probe.close();
        AppConfig::overrideServiceBaseForTesting(QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
        const auto refused = run(ApiClient::authPost("/orders/5/payments", "t", Json::object()));
        QVERIFY(refused.failedWith(ApiClient::connectionText));
        QVERIFY(!refused.errorAs<AuthException>()->outcomeUnknown);
    }

    // Every request other than GET carries a key: the caller's when given (the user's own repeat of
    // one action), a fresh one otherwise; reads carry none. Workflow operations use their operation id.
    void idempotencyKeys() {
        for (const char *method : {"POST", "PUT", "PATCH", "DELETE"})
            service().on(method, "/things", Response::json(200, Json::object()));
        service().on("GET", "/things", Response::json(200, Json::object()));
        QVERIFY(run(clientCall("POST", "json", "/things", "action-1")).value);
        QVERIFY(run(clientCall("POST", "json", "/things", "action-1")).value);
        QSet<QByteArray> fresh;
        const QList<QPair<QByteArray, QString>> calls{{"POST", "json"},     {"POST", "none"},
                                                      {"POST", "multipart"}, {"PUT", "json"},
                                                      {"PATCH", "json"},     {"DELETE", "none"}};
        for (const auto &[method, body] : calls)
            QVERIFY(run(clientCall(method, body, "/things", {})).value);
        QVERIFY(run(ApiClient::post("/things", Json::object())).value);
        QVERIFY(run(ApiClient::authGet("/things", "t")).value);

        const auto requests = service().requests();
        QCOMPARE(requests[0].header("Idempotency-Key"), QByteArray("action-1"));
        QCOMPARE(requests[1].header("Idempotency-Key"), QByteArray("action-1"));
        for (qsizetype i = 2; i + 1 < requests.size(); ++i) {
            const QByteArray key = requests[i].header("Idempotency-Key");
            QCOMPARE(key.size(), 36); // a UUID
            fresh.insert(key);
        }
        QCOMPARE(fresh.size(), requests.size() - 3);
        QVERIFY(!requests.back().hasHeader("Idempotency-Key"));
        QVERIFY(service().requestsWithoutIdempotencyKey().isEmpty());

        service().on("POST", "/workflow/production", Response::json(200, Json{{"ok", true}}));
        WorkflowService workflow;
        QVERIFY(run(workflow.production("t", Json{{"operation_id", "op-7"}})).value);
        QCOMPARE(service().last().header("Idempotency-Key"), QByteArray("op-7"));
    }

    // A workflow operation whose answer is lost arrives once too, and stays unconfirmed.
    void workflowOperationArrivesOnce() {
        service().on("POST", "/workflow/production", Response::closed());
        WorkflowService workflow;
        const auto outcome = run(workflow.production("t", Json{{"operation_id", "op-8"}}));
        const auto failure = outcome.errorAs<NetworkFailure>();
        QVERIFY(failure && failure->outcomeUnknown);
        QTest::qWait(100);
        QCOMPARE(service().count("/workflow/production"), 1);
    }

private:
    std::optional<NetworkFailure> transportOutcome(QByteArray method, QString path,
                                                   std::chrono::milliseconds timeout) {
        HttpRequest request;
        request.method = method;
        request.url = serviceUrl(service().origin() + QStringLiteral("/api"), path);
        request.body = QByteArray("{}");
        request.timeout = timeout;
        return run(sendHttp(std::move(request))).errorAs<NetworkFailure>();
    }
};

QUORVANE_TEST(TestHttpTransport)
#include "test_http_transport.moc"
