#pragma once

#include "core/json_fwd.h"
#include "core/json_object_map.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUrlQuery>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QTcpSocket;

// A loopback HTTP/1.1 fake of the service API, run in the test's own event loop. Tests script the
// answers per method and path and read back every request that arrived.
namespace fake {

// The program's own JSON type (::Json), complete: a test that builds replies and reads them back with
// the library's own calls needs no more than this header.
using Json = ::Json;
using Headers = QList<QPair<QByteArray, QByteArray>>;

struct Part {
    QString name;
    QString fileName; // empty for text parts
    QByteArray contentType;
    QByteArray data;
    bool isFile() const { return !fileName.isEmpty(); }
};

struct Request {
    int index = 0;
    int connection = 0; // which connection it came on: 1 for the first the fake accepted, then 2...
    QByteArray method;
    QString fullPath;   // as sent, without the query
    QString path;       // under the API base ("/api" removed), without the query
    QByteArray rawQuery; // as sent, still percent-encoded
    QUrlQuery query;
    Headers headers;     // in the order they were sent
    QByteArray body;
    QList<Part> parts;   // multipart/form-data bodies, parsed
    bool closedBeforeAnswer = false; // the client dropped the connection while waiting

    QByteArray header(const QByteArray &name) const; // first match, case-insensitive
    bool hasHeader(const QByteArray &name) const;
    QList<QByteArray> headerNames() const;
    Json json() const; // body decoded, null when not JSON
    const Part *part(const QString &name) const;
};

// Holds answers back until the test releases them, so that a late answer comes exactly where the
// test wants it, whatever the speed of the machine. Shared between the test and the answers it holds.
class AnswerGate {
public:
    // Sends every answer held (each after its own delay), and any later one at once.
    void release();
    bool isReleased() const { return released_; }
    int heldCount() const { return static_cast<int>(held_.size()); }

private:
    friend class FakeService;
    std::vector<std::function<void()>> held_;
    bool released_ = false;
};

struct Response {
    int status = 200;
    Headers headers;
    QByteArray body;
    int delayMs = 0;
    bool hang = false; // never answer
    bool drop = false; // reset the connection without an answer, once the whole request was read
    bool close = false; // close the connection quietly without an answer, once the whole request was read
    bool unsized = false; // no Content-Length: the body ends when the connection closes
    bool endless = false; // an unsized body of blanks that never ends, until the client goes away
    std::shared_ptr<AnswerGate> gate; // when set, the answer waits for the gate's release

    static Response json(int status, const Json &body);
    static Response text(int status, const QByteArray &body, const QByteArray &contentType = "text/plain");
    static Response empty(int status);
    static Response hanging();
    static Response dropped();
    static Response closed();
    static Response endlessBody(int status = 200, const QByteArray &contentType = "application/json");
    Response withDelay(int ms) const;
    Response heldBy(std::shared_ptr<AnswerGate> gate) const;
    Response withoutLength() const;
    Response withHeader(const QByteArray &name, const QByteArray &value) const;
};

class FakeService : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<Response(const Request &)>;

    explicit FakeService(QObject *parent = nullptr);
    ~FakeService() override;

    bool listen(quint16 port = 0);
    quint16 port() const;
    QString origin() const; // "http://127.0.0.1:PORT"

    // Answers for one method and path under the API base (query ignored): `once` answers are used up in order first,
    // then the lasting answer, then the fallback handler, then a JSON 404.
    void on(const QByteArray &method, const QString &path, Response response);
    void once(const QByteArray &method, const QString &path, Response response);
    void setFallback(Handler handler);
    void reset(); // forget routes and recorded requests

    const QList<Request> &requests() const { return requests_; }
    QList<Request> requestsTo(const QString &path) const;
    int count(const QString &path) const { return static_cast<int>(requestsTo(path).size()); }
    const Request &last() const { return requests_.back(); }

    // Every request other than GET and HEAD must carry an "Idempotency-Key" (the demo's own control
    // paths under "/demo/" aside): the fake ends the test program when one arrived without it, as it
    // is destroyed. The fake run as the demo server turns this off.
    void setRequireIdempotencyKeys(bool require) { requireIdempotencyKeys_ = require; }
    const QStringList &requestsWithoutIdempotencyKey() const { return withoutKey_; }

    // Spin the event loop until `n` requests have arrived / request `index` was dropped by its client.
    bool waitForRequests(int n, int timeoutMs = 5000);
    bool waitForClientClose(int index, int timeoutMs = 5000);

signals:
    void requestArrived(int index);

private:
    struct Connection;
    void onNewConnection();
    void onReadyRead(Connection *connection);
    void dispatch(Connection *connection, Request request);
    void answer(QTcpSocket *socket, const Response &response, bool keepAlive);

    QTcpServer server_;
    QList<Request> requests_;
    QHash<QString, std::deque<Response>> once_;
    QHash<QString, Response> lasting_;
    Handler fallback_;
    std::vector<std::unique_ptr<Connection>> connections_;
    int acceptedConnections_ = 0;
    bool requireIdempotencyKeys_ = true;
    QStringList withoutKey_;
};

} // namespace fake

Q_DECLARE_METATYPE(fake::Response)
