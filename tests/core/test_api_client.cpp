// ApiClient over real HTTP against the loopback fake service.
#include "core/json.h" // the parser's value limit
#include "core/upload_body.h"
#include "manual_clock.h"
#include "strict_json.h"
#include "test_main.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTimer>

using namespace std::chrono_literals;
using fake::Json;
using fake::Response;
using testing::jsonBytes;
using testing::jsonOf;
using testing::run;

namespace {

// The bot-challenge waits on a clock of the test's own (at their program length), for one case.
class RetryClock {
public:
    // Both settings are static in ApiClient, so a RetryClock has to exist before the request
    // starts. With a unit of 1000 ms the first wait, 2 units, lasts 2000 ms on this clock.
    RetryClock() : clock_(std::make_shared<testing::ManualClock>()) {
        ApiClient::setRetryClockForTesting(clock_);
        ApiClient::setRetryDelayUnitForTesting(1000ms);
    }
    // Takes the manual clock away from ApiClient, so that a retry in a later test does not wait
    // for a clock nobody advances.
    ~RetryClock() { ApiClient::setRetryClockForTesting(nullptr); }
    testing::ManualClock *operator->() const { return clock_.get(); }

private:
    std::shared_ptr<testing::ManualClock> clock_;
};

// Runs `task` to its end while the test goes on, leaving its outcome in `*outcome`.
QCoro::Task<> keepOutcome(QCoro::Task<Json> task, std::optional<testing::Outcome<Json>> *outcome) {
    // The optional is filled only once the task has ended, by a value or by an exception, so the
    // tests read an empty one as "still running". It is written through a pointer and must outlive
    // the task.
    auto result = co_await testing::capture(std::move(task));
    *outcome = std::move(result);
}

// Only a filter: ourHeaderOrder takes the order from the request, so the order of this list does
// not show in its result.
const QList<QByteArray> ourHeaders{"Accept",           "Content-Type",   "User-Agent",
                                   "X-Requested-With", "X-App-Platform", "Authorization"};

// The names of our own headers in the order they arrived (the transport adds Host and the like).
QList<QByteArray> ourHeaderOrder(const fake::Request &request) {
    QList<QByteArray> names;
    // The outer loop runs over the arrived names, which keeps their order, while the spelling
    // comes from ourHeaders: "accept" is listed as "Accept". A name that arrives twice is listed
    // twice and so breaks the comparison.
    for (const auto &name : request.headerNames())
        for (const auto &ours : ourHeaders)
            if (name.compare(ours, Qt::CaseInsensitive) == 0)
                names << ours;
    return names;
}

// A JSON string holding 100,000 opening brackets, an escaped quote and a brace: no nesting at all.
QByteArray bracketsInsideAString() { return '"' + QByteArray(100000, '[') + "\\\"{\""; }

// Filled by captureMessages. It lives outside the class because a Qt message handler is a plain
// function pointer and cannot carry state of its own.
QString messages;
void captureMessages(QtMsgType, const QMessageLogContext &, const QString &text) { messages += text + u'\n'; }

} // namespace

// Each test scripts replies on a fake service, makes ApiClient calls, mostly through run, which
// waits for the end, and then checks the outcome together with the requests the service recorded.
// A function ending in _data fills the table for the function of the same name, which Qt Test runs
// once per row. The hooks and settings of ApiClient are static, so they are shared by whatever
// runs in the same process.
class TestApiClient : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::ServiceFixture> fixture;
    fake::FakeService &service() { return fixture->service; }

private slots:
    // Qt Test calls init and cleanup around every row of a data table too, so a check such as "one
    // request" in statusMapping sees that row's calls alone.
    void init() { fixture = std::make_unique<testing::ServiceFixture>(); }
    // Ends the old fixture before the next is made. The assignment in init alone would build the
    // new one while the old one still existed.
    void cleanup() { fixture.reset(); }

    void standardAndSignedInHeadersInOrder() {
        service().on("GET", "/ping", Response::json(200, Json{{"ok", true}}));
        QVERIFY(run(ApiClient::get("/ping")).value);
        const auto &publicCall = service().last();
        // The parentheses around the list keep its commas from being taken as separators between
        // the macro's arguments.
        QCOMPARE(ourHeaderOrder(publicCall), (QList<QByteArray>{"Accept", "Content-Type", "User-Agent",
                                                                "X-Requested-With", "X-App-Platform"}));
        QCOMPARE(publicCall.header("Accept"), QByteArray("application/json"));
        QCOMPARE(publicCall.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(publicCall.header("User-Agent"), QByteArray("QuorvaneApp/2.0 (Qt; Mobile)"));
        QCOMPARE(publicCall.header("X-Requested-With"), QByteArray("XMLHttpRequest"));
        QCOMPARE(publicCall.header("X-App-Platform"), QByteArray("qt"));
        // Without a token the header is left out altogether, not sent empty.
        QVERIFY(!publicCall.hasHeader("Authorization"));

        QVERIFY(run(ApiClient::authGet("/ping", "tok-1")).value);
        QCOMPARE(ourHeaderOrder(service().last()),
                 (QList<QByteArray>{"Accept", "Content-Type", "User-Agent", "X-Requested-With",
                                    "X-App-Platform", "Authorization"}));
        QCOMPARE(service().last().header("Authorization"), QByteArray("Bearer tok-1"));
        // The Content-Type header goes out although a GET has no body.
        QVERIFY(service().last().body.isEmpty());
    }

    void jsonBodiesCarryCharsetAndBodilessCallsDoNot() {
        for (const char *method : {"POST", "PUT", "PATCH"})
            service().on(method, "/things", Response::json(200, Json::object()));
        // The values are ones that could get lost on the way: a non-ASCII letter, a decimal
        // without a fraction and an integer. A writer that turned 25.0 into 25, or sorted "amount"
        // before "name", would fail the byte comparison below.
        const Json body{{"name", "Cabdi Ḥasan"}, {"amount", 25.0}, {"count", 12}};
        QVERIFY(run(ApiClient::post("/things", body)).value);
        QVERIFY(run(ApiClient::authPost("/things", "t", body)).value);
        QVERIFY(run(ApiClient::authPut("/things", "t", body)).value);
        QVERIFY(run(ApiClient::authPatch("/things", "t", body)).value);
        // run ends one call before the next starts, so the requests are stored in the order of the
        // calls; the indexes used below rely on that.
        QCOMPARE(service().requests().size(), 4);
        for (const auto &request : service().requests()) {
            QCOMPARE(request.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
            // Key order, integer vs decimal and UTF-8 survive the trip.
            QCOMPARE(request.body, QByteArray(R"({"name":"Cabdi Ḥasan","amount":25.0,"count":12})"));
        }
        QCOMPARE(service().requests()[0].method, QByteArray("POST"));
        QCOMPARE(service().requests()[2].method, QByteArray("PUT"));
        QCOMPARE(service().requests()[3].method, QByteArray("PATCH"));

        // Leaving out the body argument gives zero bytes and the plain content type, not a body of
        // "null" or "{}" with a charset.
        QVERIFY(run(ApiClient::authPost("/things", "t")).value);
        QCOMPARE(service().last().header("Content-Type"), QByteArray("application/json"));
        QVERIFY(service().last().body.isEmpty());
    }

    void multipartHeadersFieldsAndFiles() {
        QTemporaryDir dir;
        const QString photo = dir.filePath("boor.jpg");
        QFile file(photo);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("JPEGDATA");
        // Closed before the upload, so that the buffered bytes are on disk when the client opens
        // the file by its path.
        file.close();
        service().on("POST", "/upload", Response::json(201, Json{{"stored", true}}));

        const auto outcome = run(ApiClient::authMultipartPost(
            "/upload", "tok", {{"signboard", photo}}, {{"business_name", "Xarun"}, {"city", "Hargeysa"}}));
        QVERIFY(outcome.value);
        const auto &request = service().last();
        // A multipart call has an order of its own: Authorization is second and Content-Type last,
        // while in the JSON calls Content-Type is second and Authorization last.
        QCOMPARE(ourHeaderOrder(request),
                 (QList<QByteArray>{"Accept", "Authorization", "User-Agent", "X-Requested-With",
                                    "X-App-Platform", "Content-Type"}));
        // Only the start is compared, because the boundary after it is chosen by the client.
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
        // The fields go before the files although the files are the earlier argument: two fields
        // and one file give parts 0, 1 and 2, with the photo last.
        QCOMPARE(request.parts.size(), 3);
        QCOMPARE(request.parts[0].name, QString("business_name"));
        QCOMPARE(request.parts[0].data, QByteArray("Xarun"));
        QCOMPARE(request.parts[1].name, QString("city"));
        QCOMPARE(request.parts[2].name, QString("signboard"));
        // Just the last component of the path is sent; the temporary directory stays out of the
        // request.
        QCOMPARE(request.parts[2].fileName, QString("boor.jpg"));
        // A file part has no content type of its own, even for a .jpg name. The exact header text
        // in multipartFileNamesEscaped pins the same: a blank line follows the file name directly.
        QVERIFY(request.parts[2].contentType.isEmpty());
        QCOMPARE(request.parts[2].data, QByteArray("JPEGDATA"));
    }

    // A file's name cannot end or split the part's header: the quote and the line breaks are
    // percent-encoded as browsers do, other letters go as UTF-8, and the parts after it stay whole.
    void multipartFileNamesEscaped_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("sent");
        QTest::addRow("quote") << QStringLiteral("shati \"2024\".pdf") << QByteArray("shati %222024%22.pdf");
        // CR becomes %0D and LF becomes %0A, so "X-Evil: 1.pdf" stays inside the file name instead
        // of starting a header line.
        QTest::addRow("line breaks") << QStringLiteral("shati\r\nX-Evil: 1.pdf")
                                     << QByteArray("shati%0D%0AX-Evil: 1.pdf");
        QTest::addRow("non-ASCII") << QStringLiteral("Shatiga Xamar Ḥodan ü 商.pdf")
                                   << QStringLiteral("Shatiga Xamar Ḥodan ü 商.pdf").toUtf8();
        // The bytes c3 a7 are ç in UTF-8. The dot after them matters to the C++ literal: a hex
        // digit in its place would be read as part of the escape.
        QTest::addRow("all of them") << QStringLiteral("a\"b\nç.png") << QByteArray("a%22b%0A\xc3\xa7.png");
    }
    void multipartFileNamesEscaped() {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, sent);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        QFile file(path);
        // Such names are legal on Unix file systems, but Windows refuses a quote or a line break;
        // the path in the message then shows which file could not be made.
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
        file.write("%PDF-1.4 licence");
        file.close();
        service().on("POST", "/upload", Response::json(201, Json{{"stored", true}}));

        const auto outcome = run(ApiClient::authMultipartPost("/upload", "tok", {{"license_document", path}},
                                                              {{"sender_name", "HODAN"}}));
        QVERIFY(outcome.value);
        const auto &request = service().last();
        // The raw bytes are checked besides the parsed parts, since a lenient parser could hide a
        // broken header. The match runs from the disposition line to the line break after the
        // content, so an extra header in between would fail it.
        QVERIFY(request.body.contains(
            "Content-Disposition: form-data; name=\"license_document\"; filename=\"" + sent +
            "\"\r\n\r\n%PDF-1.4 licence\r\n"));
        QCOMPARE(request.parts.size(), 2);
        QCOMPARE(request.parts[0].data, QByteArray("HODAN"));
        QCOMPARE(request.parts[1].name, QString("license_document"));
        // The fake service hands the name back still percent-encoded, so it is compared with the
        // sent form and not with the name on disk.
        QCOMPARE(request.parts[1].fileName.toUtf8(), sent);
        QCOMPARE(request.parts[1].data, QByteArray("%PDF-1.4 licence"));
    }

    // A file larger than a chunk is streamed whole and in order; one over the limit is refused before
    // anything is sent, with the limit's words.
    void multipartFilesStreamedWithinTheLimit() {
        QTemporaryDir dir;
        const QString path = dir.filePath("scan.pdf");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray content;
        // Counting numbers are used instead of one repeated byte, so a chunk that was lost,
        // doubled or swapped changes the content. The loop stops at 3 chunks and at least 123
        // bytes, which leaves a remainder after the third full chunk.
        for (int i = 0; content.size() < 3 * UploadBody::chunkBytes + 123; ++i)
            content += QByteArray::number(i) + ',';
        file.write(content);
        file.close();
        service().on("POST", "/upload", Response::json(201, Json{{"stored", true}}));
        // One path given twice must yield two whole parts, so the second has to be read from the
        // start of the file again.
        QVERIFY(run(ApiClient::authMultipartPost("/upload", "tok", {{"doc", path}, {"doc2", path}})).value);
        QCOMPARE(service().last().parts.size(), 2);
        QCOMPARE(service().last().parts[0].data, content);
        QCOMPARE(service().last().parts[1].data, content);

        const QString large = dir.filePath("large.pdf");
        QFile big(large);
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(maxUploadFileBytes + 1)); // sparse: nothing is written
        big.close();
        // Counted here because the accepted upload above is already in the list; an unchanged
        // count afterwards means that the refused one sent nothing.
        const int before = service().requests().size();
        const auto refused = run(ApiClient::authMultipartPost("/upload", "tok", {{"doc", large}}));
        QVERIFY(!refused.value);
        const auto error = refused.errorAs<AuthException>();
        QVERIFY(error);
        QCOMPARE(error->message, uploadTooLargeText());
        // Nothing went out, so the server cannot have acted on the upload. A POST whose answer was
        // lost is different: see the dropped one in networkFailures.
        QVERIFY(!error->outcomeUnknown);
        QCOMPARE(service().requests().size(), before);
        QVERIFY(!isUploadTooLarge(path));
        QVERIFY(isUploadTooLarge(large));
    }

    // The upload body reads a file on a worker, a chunk ahead: the first read finds nothing yet, the
    // bytes then arrive in order; a file that changed size since the body was made ends it as failed.
    void uploadBodyReadsFilesOffTheCallingThread() {
        QTemporaryDir dir;
        const QString path = dir.filePath("doc.bin");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One full chunk and 10 bytes, so the file takes two chunks and the second is short.
        const QByteArray content(UploadBody::chunkBytes + 10, 'x');
        file.write(content);
        file.close();
        const auto readAll = [](UploadBody &body) {
            QByteArray got;
            char buffer[4096];
            for (;;) {
                // A negative result means the end or a failure, 0 means that no bytes are ready
                // yet, and any other number is a count of bytes. Just the 0 leads to waiting.
                const qint64 n = body.read(buffer, sizeof buffer);
                if (n < 0)
                    break;
                if (n == 0) {
                    QSignalSpy more(&body, &QIODevice::readyRead);
                    // The wait runs the event loop until readyRead comes. Giving up after 5
                    // seconds turns a stuck worker into a failed comparison instead of a test that
                    // hangs.
                    if (!more.wait(5000))
                        break;
                    continue;
                }
                got.append(buffer, n);
            }
            return got;
        };
        {
            // A segment is either text, with 0 given as its size, or a path with the size the file
            // is expected to have. Here a file stands between two texts.
            UploadBody body({{"head;", {}, 0}, {{}, path, content.size()}, {";tail", {}, 0}});
            // The 10 bytes are the five of "head;" and the five of ";tail". The whole size is
            // known before any of the file has been read.
            QCOMPARE(body.size(), content.size() + 10);
            char first[16];
            // A read stops where a segment ends: 16 bytes were asked for, but the 5 of the text
            // come back alone.
            QCOMPARE(body.read(first, sizeof first), qint64(5)); // the text before the file
            QCOMPARE(body.read(first, sizeof first), qint64(0)); // the file's chunk is being read
            // The first read above already took "head;", so it is put in front of the rest again
            // for the comparison.
            QCOMPARE(QByteArray("head;") + readAll(body), QByteArray("head;") + content + ";tail");
            QVERIFY(body.atEnd());
            QVERIFY(!body.hasFailed());
        }
        {
            // One byte more than is on disk, which looks to the body like a file that shrank by a
            // byte after it was measured.
            UploadBody body({{{}, path, content.size() + 1}}); // the file is not as it was
            // The spy is made before the first read, so a failure at any point is counted; it must
            // be signalled once, not once per read.
            QSignalSpy failed(&body, &UploadBody::failed);
            readAll(body);
            QCOMPARE(failed.size(), 1);
            QVERIFY(body.hasFailed());
        }
    }

    // A row pairs one reply with the value or the AuthException it must lead to. Among the 2xx
    // codes here, 200, 201 and 202 give a value. A 203 with a JSON map is an error with its number
    // in the text, and an empty 204 on a GET is an unusual answer, while authDelete accepts one.
    void statusMapping_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("statusCode");    // -1: none
        QTest::addColumn<QByteArray>("errors"); // JSON text of the field errors, empty: none

        const QByteArray js = "application/json";
        QTest::newRow("200") << 200 << js << QByteArray(R"({"a":1})") << true << "" << -1 << QByteArray();
        QTest::newRow("201") << 201 << js << QByteArray(R"({"a":1})") << true << "" << -1 << QByteArray();
        QTest::newRow("202 list") << 202 << js << QByteArray("[1,2]") << true << "" << -1 << QByteArray();
        QTest::newRow("json under text type") << 200 << QByteArray("text/plain") << QByteArray(R"({"a":1})")
                                              << true << "" << -1 << QByteArray();
        QTest::newRow("text/json") << 200 << QByteArray("text/json") << QByteArray(R"({"a":1})") << true << ""
                                   << -1 << QByteArray();
        // The body decides and not its type: the same text/plain gave a value two rows earlier,
        // where the body was JSON.
        QTest::newRow("non-json 200") << 200 << QByteArray("text/plain") << QByteArray("hello") << false
                                      << ApiClient::unusualAnswerText << -1 << QByteArray();
        QTest::newRow("empty 204 on GET")
            << 204 << js << QByteArray() << false << ApiClient::unusualAnswerText << -1 << QByteArray();
        // An HTML page wins over the status: the blanks before it are skipped, and the 500 does
        // not appear as a status code. The page is not taken for a bot challenge either, so it is
        // not retried.
        QTest::newRow("html 500 is busy")
            << 500 << QByteArray("text/html") << QByteArray("  <!DOCTYPE html><html>Oops</html>") << false
            << ApiClient::busyText << -1 << QByteArray();
        QTest::newRow("401 message") << 401 << js << QByteArray(R"({"message":"Token expired"})") << false
                                     << "Token expired" << 401 << QByteArray();
        // The fallback text depends on the shape of the body. A map without a message gets the
        // longer text, and JSON of another shape, such as [], the shorter one; the 403 and 404
        // rows differ in the same way.
        QTest::newRow("401 map") << 401 << js << QByteArray("{}") << false << "Fasax la'aanta. Dib u soo gal."
                                 << 401 << QByteArray();
        QTest::newRow("401 not map") << 401 << js << QByteArray("[]") << false << "Fasax la'aan." << 401
                                     << QByteArray();
        // A message of the wrong type ends in the unexpected text, without the status code. The
        // 500 row is more lenient and turns the number 42 into the text "42".
        QTest::newRow("401 number message") << 401 << js << QByteArray(R"({"message":5})") << false
                                            << ApiClient::unexpectedText << -1 << QByteArray();
        QTest::newRow("403 map") << 403 << js << QByteArray("{}") << false << "Ogolaansho la'aanta." << 403
                                 << QByteArray();
        QTest::newRow("403 not map") << 403 << js << QByteArray("\"no\"") << false << "Ogolaansho la'aan."
                                     << 403 << QByteArray();
        QTest::newRow("403 code not text") << 403 << js << QByteArray(R"({"error_code":7})") << false
                                           << ApiClient::unexpectedText << -1 << QByteArray();
        // The reply's own message "bad" gives way to a fixed heading, and the field errors are
        // just the map under "errors".
        QTest::newRow("422 errors") << 422 << js
                                    << QByteArray(R"({"message":"bad","errors":{"phone":["taken","short"]}})")
                                    << false << "Fadlan sax xogta:" << 422
                                    << QByteArray(R"({"phone":["taken","short"]})");
        // Without an "errors" key the whole map becomes the field errors, its message included.
        // The next row shows that a body which is not a map leaves them unset.
        QTest::newRow("422 whole body")
            << 422 << js << QByteArray(R"({"message":"bad","field":"x"})") << false
            << "Fadlan sax xogta:" << 422 << QByteArray(R"({"message":"bad","field":"x"})");
        QTest::newRow("422 not map") << 422 << js << QByteArray("[1]") << false << "Fadlan sax xogta:" << 422
                                     << QByteArray();
        QTest::newRow("422 errors not map") << 422 << js << QByteArray(R"({"errors":"x"})") << false
                                            << ApiClient::unexpectedText << -1 << QByteArray();
        // A 429 comes without a status code, and this particular message is replaced by a text of
        // the client's own. As the reply has no attempts_left, both 0 attempts and a wait of 1
        // hour are filled in; the later row that has the key gets no added wait.
        QTest::newRow("429 defaults") << 429 << js << QByteArray(R"({"message":"Too Many Attempts."})")
                                      << false << "Waxaad samaysay isku dayo xad dhaaf ah. Fadlan sug inyar."
                                      << -1 << QByteArray(R"({"attempts_left":0,"retry_after_hours":1})");
        // The message becomes the exception's text, and exception, file, line and trace are
        // dropped, so two of the seven keys remain in the errors.
        QTest::newRow("429 attempts")
            << 429 << js
            << QByteArray(R"({"message":"Wait","attempts_left":2,"retry_after_minutes":5,)"
                          R"("exception":"E","file":"f","line":3,"trace":[]})")
            << false << "Wait" << -1 << QByteArray(R"({"attempts_left":2,"retry_after_minutes":5})");
        QTest::newRow("429 no attempts left key, zero")
            << 429 << js << QByteArray(R"({"attempts_left":0})") << false
            << "Isku day badan. Fadlan sug waxyar ka dibna dib u isku day." << -1
            << QByteArray(R"({"attempts_left":0})");
        QTest::newRow("429 not map") << 429 << js << QByteArray("[]") << false
                                     << "Isku day badan. Fadlan sug waxyar ka dibna dib u isku day." << -1
                                     << QByteArray(R"({"attempts_left":0,"retry_after_hours":1})");
        QTest::newRow("500 message") << 500 << js << QByteArray(R"({"message":"boom"})") << false << "boom"
                                     << 500 << QByteArray();
        QTest::newRow("500 number message")
            << 500 << js << QByteArray(R"({"message":42})") << false << "42" << 500 << QByteArray();
        // A null message counts as none. The 502 and 503 rows share one text whatever the shape of
        // the body, while 501 below gets the numbered text, like 404.
        QTest::newRow("502 map") << 502 << js << QByteArray(R"({"message":null})") << false
                                 << "Server-ku wuxuu la kulmay cilad gudaha ah. Dib u isku day." << 502
                                 << QByteArray();
        QTest::newRow("503 not map") << 503 << js << QByteArray("3") << false
                                     << "Server-ku wuxuu la kulmay cilad gudaha ah. Dib u isku day." << 503
                                     << QByteArray();
        QTest::newRow("404 map") << 404 << js << QByteArray("{}") << false << "Cilad aan la garanayn (404)."
                                 << 404 << QByteArray();
        QTest::newRow("404 not map") << 404 << js << QByteArray("\"x\"") << false << "Cilad 404" << 404
                                     << QByteArray();
        QTest::newRow("418 message") << 418 << js << QByteArray(R"({"message":"teapot"})") << false
                                     << "teapot" << 418 << QByteArray();
        QTest::newRow("203 map") << 203 << js << QByteArray("{}") << false << "Cilad aan la garanayn (203)."
                                 << 203 << QByteArray();
        QTest::newRow("501 map") << 501 << js << QByteArray("{}") << false << "Cilad aan la garanayn (501)."
                                 << 501 << QByteArray();
    }

    void statusMapping() {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, succeeds);
        QFETCH(QString, message);
        QFETCH(int, statusCode);
        QFETCH(QByteArray, errors);
        service().on("GET", "/thing", Response::text(status, body, contentType));
        const auto outcome = run(ApiClient::authGet("/thing", "tok"));
        if (succeeds) {
            QVERIFY(outcome.value);
            // The expected body is parsed and written again like the answer, so the content is
            // compared and the spacing does not matter.
            QCOMPARE(jsonBytes(*outcome.value), jsonBytes(jsonOf(body)));
            return;
        }
        const auto error = outcome.errorAs<AuthException>();
        QVERIFY2(error, "expected an AuthException");
        QCOMPARE(error->message, message);
        QCOMPARE(error->statusCode.value_or(-1), statusCode);
        // Unset errors compare as empty bytes. An empty map would be written as {} and so could
        // not pass for unset.
        QCOMPARE(error->errors ? jsonBytes(*error->errors) : QByteArray(), errors);
        QCOMPARE(service().requests().size(), 1); // an error status is never retried
    }

    void deleteWith204YieldsNothing() {
        service().on("DELETE", "/branches/3", Response::empty(204));
        const auto outcome = run(ApiClient::authDelete("/branches/3", "tok"));
        QVERIFY(outcome.value);
        // The outcome holds a value, and that value is JSON null: success is told apart from
        // failure even though the reply had nothing in it.
        QVERIFY(outcome.value->is_null());
        QCOMPARE(service().last().method, QByteArray("DELETE"));
    }

    void forbiddenCarriesCodeAndRevokedFlag() {
        service().on("GET", "/me",
                     Response::json(403, Json{{"message", "Xannibay"},
                                              {"error_code", "ACCOUNT_SUSPENDED"},
                                              {"session_revoked", true}}));
        const auto error = run(ApiClient::authGet("/me", "t")).errorAs<AuthException>();
        QVERIFY(error);
        QCOMPARE(error->message, QString("Xannibay"));
        // A missing code turns into an empty text here, so the check fails with both texts shown
        // instead of reading an empty optional.
        QCOMPARE(error->errorCode.value_or(""), QString("ACCOUNT_SUSPENDED"));
        QVERIFY(error->sessionRevoked);
    }

    // The signed-in call uses the token "tok-new"; currentToken is what the session holds when the
    // 401 comes back. The hook runs just for a token that is still the session's, so a late 401
    // for a replaced token cannot end the newer session.
    void hooksFollowTheCurrentToken_data() {
        QTest::addColumn<QString>("currentToken"); // empty: the provider returns none; "-": no provider
        QTest::addColumn<bool>("publicCall");
        QTest::addColumn<bool>("signsOut");
        QTest::newRow("current token") << "tok-new" << false << true;
        QTest::newRow("older token") << "tok-other" << false << false;
        QTest::newRow("public call during a session") << "tok-new" << true << false;
        QTest::newRow("provider returns none") << "" << false << false;
        // With no provider to ask, the request's token is taken as the current one, unlike a
        // provider that answers with no token.
        QTest::newRow("no provider counts as current") << "-" << false << true;
    }

    void hooksFollowTheCurrentToken() {
        QFETCH(QString, currentToken);
        QFETCH(bool, publicCall);
        QFETCH(bool, signsOut);
        int unauthorized = 0;
        // The hook refers to a local counter, so it may run only while this function does. That
        // holds because run waits for the call to end, and the hook is called before the failure
        // is thrown.
        ApiClient::onUnauthorized = [&] { ++unauthorized; };
        if (currentToken == "-")
            ApiClient::sessionTokenProvider = nullptr;
        else
            ApiClient::sessionTokenProvider = [currentToken]() -> std::optional<QString> {
                if (currentToken.isEmpty())
                    return std::nullopt;
                return currentToken;
            };
        service().on("GET", "/orders", Response::json(401, Json::object()));
        const auto outcome =
            publicCall ? run(ApiClient::get("/orders")) : run(ApiClient::authGet("/orders", "tok-new"));
        QVERIFY(outcome.failedWith("Fasax la'aanta. Dib u soo gal.")); // thrown in every case
        QCOMPARE(unauthorized, signsOut ? 1 : 0);
    }

    void suspensionHooks_data() {
        QTest::addColumn<bool>("revoked");
        QTest::addColumn<bool>("revokedSlotSet");
        QTest::addColumn<int>("suspendedCalls");
        QTest::addColumn<int>("revokedCalls");
        QTest::newRow("suspended") << false << true << 1 << 0;
        QTest::newRow("revoked") << true << true << 0 << 1;
        // A revoked session without a handler of its own falls back to onAccountSuspended. With
        // both handlers set, only one of the two is called.
        QTest::newRow("revoked, slot empty") << true << false << 1 << 0;
    }

    void suspensionHooks() {
        QFETCH(bool, revoked);
        QFETCH(bool, revokedSlotSet);
        QFETCH(int, suspendedCalls);
        QFETCH(int, revokedCalls);
        int suspended = 0, revokedCount = 0, unauthorized = 0;
        ApiClient::sessionTokenProvider = [] { return std::optional<QString>("tok"); };
        ApiClient::onAccountSuspended = [&] { ++suspended; };
        if (revokedSlotSet)
            ApiClient::onSuspensionRevoked = [&] { ++revokedCount; };
        ApiClient::onUnauthorized = [&] { ++unauthorized; };
        service().on(
            "GET", "/me",
            Response::json(403, Json{{"error_code", "ACCOUNT_SUSPENDED"}, {"session_revoked", revoked}}));
        QVERIFY(run(ApiClient::authGet("/me", "tok")).errorAs<AuthException>());
        QCOMPARE(suspended, suspendedCalls);
        QCOMPARE(revokedCount, revokedCalls);
        // These 403 replies leave onUnauthorized alone, even when session_revoked is true.
        QCOMPARE(unauthorized, 0);

        // The same reply to a request with an older token suspends nobody.
        suspended = revokedCount = 0;
        QVERIFY(run(ApiClient::authGet("/me", "old")).errorAs<AuthException>());
        QCOMPARE(suspended + revokedCount, 0);
    }

    // The session hooks run whatever odd shape the rest of the reply has; the failure comes after.
    void hooksRunBeforeTheReplyIsJudged_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("token"); // the session's token is "tok"
        QTest::addColumn<int>("unauthorizedCalls");
        QTest::addColumn<int>("suspendedCalls");
        QTest::addColumn<int>("revokedCalls");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("statusCode"); // -1: none

        const QString signIn = QStringLiteral("Fasax la'aanta. Dib u soo gal.");
        const QString odd = ApiClient::unexpectedText;
        // name, status, body, token, calls of onUnauthorized / onAccountSuspended / onSuspensionRevoked,
        // message, status code
        const auto row = [](const char *name, int status, const char *body, const char *token, int unauth,
                            int suspended, int revoked, const QString &message, int statusCode) {
            QTest::newRow(name) << status << QByteArray(body) << QString::fromLatin1(token) << unauth
                                << suspended << revoked << message << statusCode;
        };
        // The hook and the failure are two separate results: the 401 calls onUnauthorized once,
        // and the call then ends in the unexpected text because 5 is not a text.
        row("401 number message", 401, R"({"message":5})", "tok", 1, 0, 0, odd, -1);
        row("401 null message", 401, R"({"message":null})", "tok", 1, 0, 0, signIn, 401);
        row("401 object message", 401, R"({"message":{"text":"x"}})", "tok", 1, 0, 0, odd, -1);
        row("401 list message", 401, R"({"message":["x"]})", "tok", 1, 0, 0, odd, -1);
        row("401 no message", 401, R"({"error":"gone"})", "tok", 1, 0, 0, signIn, 401);
        // With the older token no hook runs, but the failure is the same as in the first row: the
        // token affects the hooks, not the judging of the reply.
        row("401 odd message, older token", 401, R"({"message":5})", "old", 0, 0, 0, odd, -1);

        const char *numberMessage = R"({"error_code":"ACCOUNT_SUSPENDED","message":5})";
        const char *objectMessage = R"({"error_code":"ACCOUNT_SUSPENDED","message":{}})";
        const char *nullMessage = R"({"error_code":"ACCOUNT_SUSPENDED","message":null})";
        const char *revokedList =
            R"({"error_code":"ACCOUNT_SUSPENDED","session_revoked":true,"message":[1]})";
        // Only the JSON value true marks the session as revoked. The text "yes" does not, so this
        // reply counts as a plain suspension.
        const char *revokedText =
            R"({"error_code":"ACCOUNT_SUSPENDED","session_revoked":"yes","message":false})";
        // A list that holds the code is not the code: no hook runs, and the failure is the
        // unexpected text.
        const char *codeList = R"({"error_code":["ACCOUNT_SUSPENDED"]})";
        const char *otherCode = R"({"error_code":"NO_ROLE","message":5})";
        row("403 suspended, number message", 403, numberMessage, "tok", 0, 1, 0, odd, -1);
        row("403 suspended, object message", 403, objectMessage, "tok", 0, 1, 0, odd, -1);
        row("403 suspended, null message", 403, nullMessage, "tok", 0, 1, 0, "Ogolaansho la'aanta.", 403);
        row("403 revoked, list message", 403, revokedList, "tok", 0, 0, 1, odd, -1);
        row("403 revoked flag not true", 403, revokedText, "tok", 0, 1, 0, odd, -1);
        row("403 suspended, odd message, older token", 403, numberMessage, "old", 0, 0, 0, odd, -1);
        row("403 code not text", 403, codeList, "tok", 0, 0, 0, odd, -1);
        row("403 other code, odd message", 403, otherCode, "tok", 0, 0, 0, odd, -1);
    }

    void hooksRunBeforeTheReplyIsJudged() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, token);
        QFETCH(int, unauthorizedCalls);
        QFETCH(int, suspendedCalls);
        QFETCH(int, revokedCalls);
        QFETCH(QString, message);
        QFETCH(int, statusCode);
        int unauthorized = 0, suspended = 0, revoked = 0;
        ApiClient::sessionTokenProvider = [] { return std::optional<QString>("tok"); };
        ApiClient::onUnauthorized = [&] { ++unauthorized; };
        ApiClient::onAccountSuspended = [&] { ++suspended; };
        ApiClient::onSuspensionRevoked = [&] { ++revoked; };
        service().on("GET", "/me", Response::text(status, body, "application/json"));
        const auto error = run(ApiClient::authGet("/me", token)).errorAs<AuthException>();
        QVERIFY(error);
        QCOMPARE(error->message, message);
        QCOMPARE(error->statusCode.value_or(-1), statusCode);
        QCOMPARE(unauthorized, unauthorizedCalls);
        QCOMPARE(suspended, suspendedCalls);
        QCOMPARE(revoked, revokedCalls);
    }

    // A 3xx is answered as it stands: the token and the body never travel to the address it names.
    void redirectsAreNeverFollowed_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const QByteArray moved = R"({"message":"Moved"})";
        // Two codes and eight calls make sixteen rows. Clients that follow redirects commonly turn
        // a POST into a GET after a 302 but send it again with its body after a 307, so both kinds
        // are tried.
        for (const int status : {302, 307}) {
            for (const char *call : {"get", "post", "authGet", "authPost", "authPut", "authPatch",
                                     "authDelete", "authMultipartPost"})
                QTest::addRow("%d %s", status, call)
                    << QString::fromLatin1(call) << status << QByteArray("{}")
                    << QStringLiteral("Cilad aan la garanayn (%1).").arg(status);
        }
        QTest::newRow("301 post, message") << "post" << 301 << moved << "Moved";
        QTest::newRow("308 authPut, message") << "authPut" << 308 << moved << "Moved";
        // An empty body is an unusual answer whatever the status, so this row has no status code,
        // whereas "{}" keeps the 302.
        QTest::newRow("302 authGet, empty body")
            << "authGet" << 302 << QByteArray() << ApiClient::unusualAnswerText;
        QTest::newRow("303 post, not a map") << "post" << 303 << QByteArray("[]") << "Cilad 303";
    }

    void redirectsAreNeverFollowed() {
        QFETCH(QString, call);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // A second service on a port of its own is the address named in Location. Any request it
        // receives means that a redirect was followed.
        fake::FakeService elsewhere;
        QVERIFY(elsewhere.listen());
        // It answers with success, so a followed redirect would give a value and fail the check
        // for an AuthException as well as the count at the end.
        elsewhere.setFallback([](const fake::Request &) {
            return Response::json(200, Json{{"taken", true}});
        });
        const QByteArray target = elsewhere.origin().toUtf8() + "/api/landing";
        for (const char *method : {"GET", "POST", "PUT", "PATCH", "DELETE"})
            service().on(method, "/account",
                         Response::text(status, body, "application/json").withHeader("Location", target));

        QTemporaryDir dir;
        const QString photo = dir.filePath("boor.jpg");
        QFile file(photo);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("JPEGDATA");
        file.close();
        const Json password{{"username", "252611111111"}, {"password", "hunter2-pass"}};
        const QString token = QStringLiteral("tok-secret");
        testing::Outcome<Json> outcome;
        if (call == "get")
            outcome = run(ApiClient::get("/account"));
        else if (call == "post")
            outcome = run(ApiClient::post("/account", password));
        else if (call == "authGet")
            outcome = run(ApiClient::authGet("/account", token));
        else if (call == "authPost")
            outcome = run(ApiClient::authPost("/account", token, password));
        else if (call == "authPut")
            outcome = run(ApiClient::authPut("/account", token, password));
        else if (call == "authPatch")
            outcome = run(ApiClient::authPatch("/account", token, password));
        else if (call == "authDelete")
            outcome = run(ApiClient::authDelete("/account", token));
        else
            outcome = run(ApiClient::authMultipartPost("/account", token, {{"signboard", photo}}));

        const auto error = outcome.errorAs<AuthException>();
        QVERIFY2(error, "expected an AuthException");
        QCOMPARE(error->message, message);
        // The unusual answer is the one message in this table that comes without a status code.
        QCOMPARE(error->statusCode.value_or(-1), message == ApiClient::unusualAnswerText ? -1 : status);
        QCOMPARE(service().requests().size(), 1);
        // Leaves time for a request sent after the outcome was delivered; counting at once could
        // miss it.
        QTest::qWait(50);
        QCOMPARE(elsewhere.requests().size(), 0);
    }

    // Replies built to exhaust the program: nesting that would run the stack out, and bodies past the
    // size limit, declared or not, or without end. Each ends in the unusual-answer failure, and the
    // client keeps working afterwards.
    void hostileRepliesEndInTheUnusualAnswer_data() {
        QTest::addColumn<Response>("reply");
        QTest::addColumn<bool>("succeeds");
        const QByteArray js = "application/json";
        using testing::nestedArrays;
        QTest::newRow("100k-deep arrays") << Response::text(200, nestedArrays(100000), js) << false;
        // The error status does not get round the nesting limit: the outcome is the unusual answer
        // and not the 401's sign-in text.
        QTest::newRow("100k-deep arrays, error status")
            << Response::text(401, nestedArrays(100000), js) << false;
        QTest::newRow("100k-deep objects")
            << Response::text(200, testing::nestedObjects(100000), js) << false;
        // This row and the next fix the limit: 256 levels pass and 257 fail.
        QTest::newRow("257 deep") << Response::text(200, nestedArrays(257), js) << false;
        QTest::newRow("256 deep") << Response::text(200, nestedArrays(256), js) << true;
        // A scan that counted brackets without regard to strings would refuse this reply. The
        // escaped quote also catches one that takes it for the end of the string.
        QTest::newRow("deep brackets inside a string")
            << Response::text(200, bracketsInsideAString(), js) << true;
        // Blanks and then "1": valid JSON whose only fault is its length.
        const QByteArray overCap = QByteArray(maxReplyBytes, ' ') + '1';
        // The blanks and the digit make maxReplyBytes + 1 bytes. A declared length allows a
        // refusal from the header alone; in the next row the excess can be noticed only while the
        // body comes in.
        QTest::newRow("declared length just over the limit") << Response::text(200, overCap, js) << false;
        QTest::newRow("undeclared length just over the limit")
            << Response::text(200, overCap, js).withoutLength() << false;
        // One blank fewer makes exactly maxReplyBytes bytes, which is still accepted.
        QTest::newRow("length at the limit")
            << Response::text(200, QByteArray(maxReplyBytes - 1, ' ') + '1', js).withoutLength() << true;
        // The end never comes, so a client that waited for the whole body before measuring it
        // would not stop here.
        QTest::newRow("endless body") << Response::endlessBody() << false;
        // JSON up to a NUL byte, then something else.
        QTest::newRow("NUL byte after the value")
            << Response::text(200, QByteArray("{\"id\":1}\0<html></html>", 22), js) << false;
        // A list and its values: one past the limit.
        const QByteArray tooMany = "[0" + QByteArray(",0").repeated(json::maxValues) + ']';
        QTest::newRow("more values than the limit") << Response::text(200, tooMany, js) << false;
        // Parsed off the interface thread, in linear time (a scan per key took minutes).
        QByteArray wide = "{";
        // Builds {"k0":0,"k1":1 and so on, with a comma before every key but the first; the
        // closing brace is added in the row itself. No two keys are alike, so a search among the
        // earlier keys would find no match and run through them all.
        for (int i = 0; i < 160000; ++i)
            wide += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":" + QByteArray::number(i);
        QTest::newRow("160,000 keys") << Response::text(200, wide + '}', js) << true;
    }

    void hostileRepliesEndInTheUnusualAnswer() {
        QFETCH(Response, reply);
        QFETCH(bool, succeeds);
        service().on("GET", "/hostile", reply);
        const auto outcome = run(ApiClient::authGet("/hostile", "t"));
        if (succeeds) {
            QVERIFY(outcome.value);
        } else {
            QVERIFY(outcome.failedWith(ApiClient::unusualAnswerText));
            // No status code is given, not even in the row whose reply has status 401.
            QVERIFY(!outcome.errorAs<AuthException>()->statusCode);
        }

        service().on("GET", "/ok", Response::json(200, Json{{"ok", true}}));
        const auto after = run(ApiClient::authGet("/ok", "t"));
        QVERIFY(after.value);
        QCOMPARE(jsonBytes(*after.value), QByteArray(R"({"ok":true})"));
    }

    void botChallengeIsRetriedTwiceThenBusy() {
        const Response challenge =
            Response::text(503, "<html><script>document.cookie='x'</script></html>", "text/html");
        // A rule set with on answers every further request alike, so the challenge does not go
        // away. The first request and two retries make 3, and the busy text then comes without a
        // status code although the reply was a 503.
        service().on("GET", "/list", challenge);
        QElapsedTimer clock;
        clock.start();
        const auto outcome = run(ApiClient::authGet("/list", "t"));
        QVERIFY(outcome.failedWith(ApiClient::busyText));
        QVERIFY(!outcome.errorAs<AuthException>()->statusCode);
        QCOMPARE(service().requests().size(), 3);
        // 2 then 4 units of 50 ms; Qt's coarse timers may fire up to 5 % early.
        QVERIFY2(clock.elapsed() >= 285, qPrintable(QString::number(clock.elapsed())));

        // Without the reset the three requests above would be counted with the logins.
        service().reset();
        // The rule set with once is used up first, so the first login gets the challenge and the
        // second the real reply. The challenge has status 200 here, so its text is enough to cause
        // a retry.
        service().once("POST", "/login", Response::text(200, "please wait: challenge", "text/html"));
        service().on("POST", "/login", Response::json(200, Json{{"access_token", "x"}}));
        const auto retried = run(ApiClient::post("/login", Json::object()));
        QVERIFY(retried.value);
        QCOMPARE(service().requests().size(), 2);
        // The retry has to send the body again in full; a body consumed by the first attempt would
        // arrive empty.
        QCOMPARE(service().requests()[0].body, service().requests()[1].body);
    }

    void challengeMarkersDoNotCountInJsonReplies() {
        // As text/html, "challenge" was enough for a retry in the test above. In a JSON reply
        // these words are data, so the value comes back after one request.
        service().on("GET", "/faq", Response::json(200, Json{{"text", "the challenge of <script>"}}));
        QVERIFY(run(ApiClient::authGet("/faq", "t")).value);
        QCOMPARE(service().requests().size(), 1);
    }

    // The waits run on a clock the test moves: the retry goes out two seconds after the challenge,
    // not a moment sooner.
    void programWaitsTwoSecondsBeforeTheFirstRetry() {
        // Declared first and therefore destroyed last: the outcome and the task object are gone
        // before the manual clock is taken away.
        const RetryClock clock;
        service().once("GET", "/slow", Response::text(200, "cf-browser-verification", "text/html"));
        service().on("GET", "/slow", Response::json(200, Json::object()));
        std::optional<testing::Outcome<Json>> outcome;
        // Not awaited with run, which would block until the retry, while the retry needs this same
        // function to move the clock.
        const QCoro::Task<> call = keepOutcome(ApiClient::get("/slow"), &outcome);
        QTRY_COMPARE(clock->pendingCount(), 1); // the challenge came back: the wait has started
        clock->advance(1999ms);
        // Lets a retry that was released too early go out before the count is checked. Without
        // this the test could pass at 1999 ms just because nothing had run yet.
        QCoreApplication::processEvents();
        QCOMPARE(service().count("/slow"), 1);
        QVERIFY(!outcome);
        clock->advance(1ms);
        // The wait is over at 2000 ms, but the retry is a real HTTP exchange, so the event loop
        // has to run until its answer is in.
        QTRY_VERIFY(outcome);
        QVERIFY(outcome->value);
        QCOMPARE(service().count("/slow"), 2);
    }

    void cancelDuringRetryWaitEndsAtOnce() {
        const RetryClock clock;
        service().on("GET", "/list", Response::text(200, "challenge", "text/html"));
        auto token = ApiCancellation::create();
        std::optional<testing::Outcome<Json>> outcome;
        // The three options are the cancellation token, the query parameters and the time limit,
        // in that order; {} leaves one unset.
        const QCoro::Task<> call = keepOutcome(ApiClient::authGet("/list", "t", {token, {}, {}}), &outcome);
        QTRY_COMPARE(clock->pendingCount(), 1);
        token->cancel();
        QTRY_VERIFY(outcome); // the clock has not moved: the cancel alone ended the wait
        QVERIFY(outcome->errorAs<ApiRequestCancelled>());
        // The cancelled wait must leave the clock as well, or advancing it later would wake a call
        // that has already ended.
        QCOMPARE(clock->pendingCount(), 0);
        QCOMPARE(service().requests().size(), 1);
    }

    void cancelledTokenSendsNothing() {
        auto token = ApiCancellation::create();
        token->cancel();
        token->cancel(); // harmless
        QVERIFY(token->isCancelled());
        const auto outcome = run(ApiClient::authGet("/list", "t", {token, {}, {}}));
        QVERIFY(outcome.errorAs<ApiRequestCancelled>());
        // The outcome alone does not prove that nothing was sent, so a stray request gets time to
        // arrive before the count.
        QTest::qWait(100);
        QCOMPARE(service().requests().size(), 0);
    }

    void cancelAbortsTheRequestAtTheTransport() {
        service().on("GET", "/dashboard", Response::hanging());
        auto token = ApiCancellation::create();
        // The service never answers, so the cancel is what ends the call. The 200 ms let the
        // request reach the service first, which the check for request 0 below needs.
        QTimer::singleShot(200, [token] { token->cancel(); });
        QElapsedTimer clock;
        clock.start();
        const auto outcome = run(ApiClient::authGet("/dashboard", "t", {token, {}, {}}));
        QVERIFY(outcome.errorAs<ApiRequestCancelled>());
        QVERIFY(clock.elapsed() < 2000);
        // The service sees the connection close, so the request itself was aborted and not merely
        // the waiting for its answer.
        QVERIFY(service().waitForClientClose(0));
    }

    void answerArrivingAfterCancelIsIgnored() {
        // The answer is due at 300 ms and the cancel at 50 ms, so the call has ended as cancelled
        // by the time the answer would arrive.
        service().on("GET", "/late", Response::json(200, Json::object()).withDelay(300));
        auto token = ApiCancellation::create();
        QTimer::singleShot(50, [token] { token->cancel(); });
        QVERIFY(run(ApiClient::authGet("/late", "t", {token, {}, {}})).errorAs<ApiRequestCancelled>());
    }

    void networkFailures() {
        // Refused: a port nobody listens on.
        QTcpServer probe;
        // Listening without naming a port lets the system pick a free one, whose number is then
        // known to be unused once the probe is closed.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 closedPort = probe.serverPort();
        probe.close();
        AppConfig::overrideServiceBaseForTesting(QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
        QVERIFY(run(ApiClient::get("/x")).failedWith(ApiClient::connectionText));
        AppConfig::overrideServiceBaseForTesting(service().origin());

        // A GET changes nothing on the server, so a lost answer is an ordinary connection failure;
        // the same loss on the POST below gets a text of its own.
        service().on("GET", "/drop", Response::dropped());
        QVERIFY(run(ApiClient::authGet("/drop", "t")).failedWith(ApiClient::connectionText));
        // A request that went out and lost its answer may have been applied: see TestHttpTransport.
        service().on("POST", "/drop", Response::dropped());
        QVERIFY(
            run(ApiClient::authPost("/drop", "t", Json{{"a", 1}})).failedWith(ApiClient::outcomeUnknownText));

        service().on("GET", "/hang", Response::hanging());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(run(ApiClient::authGet("/hang", "t", {{}, {}, 300ms})).failedWith(ApiClient::timeoutText));
        // The lower bound is 95 % of the 300 ms limit, as a coarse timer may fire early. The upper
        // bound shows that the limit of this call was used and not some much longer wait.
        QVERIFY(clock.elapsed() >= 285 && clock.elapsed() < 2000);
        // The index is looked up because the dropped requests came earlier, so the hanging one is
        // not number 0.
        QVERIFY(service().waitForClientClose(service().requestsTo("/hang").front().index));
    }

    void queryParamsReplaceThePathsQuery() {
        service().on("GET", "/debtors-list", Response::json(200, Json::object()));
        QVERIFY(run(ApiClient::authGet("/debtors-list?page=9", "t",
                                       {{}, {{"page", "2"}, {"search", "+252 61&x=1"}}, {}}))
                    .value);
        // The plus becomes %2B, since a bare one may be read as a blank, and the blank becomes
        // %20. The & and = inside the value become %26 and %3D, which keeps x=1 from turning into
        // a parameter. Nothing is left of page=9.
        QCOMPARE(service().last().rawQuery, QByteArray("page=2&search=%2B252%2061%26x%3D1"));
        QCOMPARE(service().last().query.queryItemValue("search", QUrl::FullyDecoded), QString("+252 61&x=1"));

        // Empty parameters leave the path's own query as written instead of replacing it with
        // nothing.
        QVERIFY(run(ApiClient::authGet("/debtors-list?page=9&branch_id=2", "t", {{}, {}, {}})).value);
        QCOMPARE(service().last().rawQuery, QByteArray("page=9&branch_id=2"));
    }

    void bindEndsWithWhicheverComesFirst() {
        // The lambda captures nothing on purpose of lifetime: captures would live in the lambda
        // object and not in the coroutine, which can still be asleep after bind has given up on
        // it.
        auto slow = []() -> QCoro::Task<int> {
            co_await QCoro::sleepFor(1000ms);
            co_return 7;
        };
        auto token = ApiCancellation::create();
        // The token is never cancelled during this call, so the task's value comes through, and
        // the same token can serve the next case.
        QCOMPARE(*run(ApiCancellation::bind<int>(token, slow())).value, 7);

        QTimer::singleShot(20, [token] { token->cancel(); });
        QElapsedTimer clock;
        clock.start();
        QVERIFY(run(ApiCancellation::bind<int>(token, slow())).errorAs<ApiRequestCancelled>());
        // Less than the task's 1000 ms, so it was the cancel at 20 ms that ended the call.
        QVERIFY(clock.elapsed() < 800);
        QTest::qWait(1100); // the abandoned task finishes on its own without harm
    }

    void authExceptionTextForm() {
        const AuthException withErrors("Fadlan sax xogta:", 422,
                                       Json{{"phone", {"taken", "too short"}}, {"name", "required"}});
        // Each key adds one line. The entries of a list are joined with a comma, and a single text
        // stands as it is; the keys themselves are not shown.
        QCOMPARE(withErrors.toString(), QString("Fadlan sax xogta:\ntaken, too short\nrequired"));
        QCOMPARE(QString::fromUtf8(withErrors.what()), withErrors.toString());
        // An empty map adds no line break, so the text is the same as without errors.
        QCOMPARE(AuthException("Only", 422, Json::object()).toString(), QString("Only"));
        QCOMPARE(AuthException("Only").toString(), QString("Only"));
    }

    void secretsAreNeverPrinted() {
        messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureMessages);
        const QString token = QStringLiteral("SECRET-TOKEN-9f3a");
        service().on("POST", "/login", Response::json(401, Json{{"message", "no"}}));
        service().on("GET", "/me", Response::text(500, "<!doctype html>", "text/html"));
        run(ApiClient::post("/login", Json{{"username", "252611111111"}, {"password", "hunter2-pass"}}));
        run(ApiClient::authGet("/me", token));
        // Only GET has a scripted reply for this path. The outcome is not looked at; what counts
        // is that a token and a password are both in use while messages are captured.
        run(ApiClient::authPut("/me", token, Json{{"password", "hunter2-pass"}}));
        // Put back before the checks, because a failing QVERIFY returns from the function at once
        // and would leave captureMessages installed for later tests.
        qInstallMessageHandler(previous);
        QVERIFY(!messages.contains(token));
        QVERIFY(!messages.contains("hunter2-pass"));
        // Looked for apart from the token, so a printed header is found even if its token was cut
        // short.
        QVERIFY(!messages.contains("Bearer"));
    }
};

QUORVANE_TEST(TestApiClient)
#include "test_api_client.moc"
