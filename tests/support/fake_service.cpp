/*
 * Answers HTTP requests on a local port with responses a test has scripted, and records every
 * request it has read. The bytes of a connection gather in its buffer until a whole request can be
 * cut out; dispatch() then picks the response, and answer() writes it, at once, after a delay or
 * when a gate opens. A request's position in the recorded list ties it to its connection, which is
 * how a client that leaves before its answer gets noticed. The work is driven by socket signals,
 * so a test has to keep the event loop running for anything to arrive.
 */
#include "fake_service.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

#include <utility>

namespace fake {

namespace {

// Builds keys such as "GET /profile". The method is put in capitals, so scripts may write it in
// any case; the path has to match exactly and holds no query.
QString routeKey(const QByteArray &method, const QString &path) {
    return QString::fromLatin1(method.toUpper()) + u' ' + path;
}

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    // Any other code still needs some words to make a complete status line.
    default: return "Status";
    }
}

// Reads one parameter of a header: from form-data; name="photo" it returns photo for "name".
// `name` has to be given in lower case, since only the header's side is lowered for the
// comparison; the value keeps its case.
QByteArray headerParam(const QByteArray &header, const QByteArray &name) {
    for (const QByteArray &piece : header.split(';')) {
        const QByteArray p = piece.trimmed();
        if (p.toLower().startsWith(name + '=')) {
            QByteArray value = p.mid(name.size() + 1);
            // A lone quote both starts and ends with a quote; the size check keeps it from being
            // cut as if it were a pair.
            if (value.startsWith('"') && value.endsWith('"') && value.size() >= 2)
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

// Walks from delimiter to delimiter and returns the parts in order. With the boundary X, a body
// starts "--X" and CRLF, so the first part begins at 5. A part that no delimiter follows is left
// out.
QList<Part> parseMultipart(const QByteArray &body, const QByteArray &boundary) {
    QList<Part> parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // Two dashes right after the delimiter mark the end of the whole body.
        if (body.mid(pos, 2) == "--")
            break;
        pos += 2; // CRLF after the delimiter
        // The line break before a delimiter belongs to the delimiter, so it is searched for along
        // with it and does not end up in the part's data.
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        if (next < 0)
            break;
        const QByteArray chunk = body.mid(pos, next - pos);
        // Only the first blank line divides headers from data, so the data may contain blank lines
        // of its own.
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        Part part;
        const QByteArray head = split < 0 ? chunk : chunk.left(split);
        part.data = split < 0 ? QByteArray() : chunk.mid(split + 4);
        for (const QByteArray &line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = QString::fromUtf8(headerParam(value, "name"));
                part.fileName = QString::fromUtf8(headerParam(value, "filename"));
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        parts.append(part);
        // Skips the line break only, so that the next round starts on the delimiter itself, as the
        // first one did.
        pos = next + 2;
    }
    return parts;
}

} // namespace

// Names match in any case and the first match counts. A missing header gives the same empty value
// as one sent empty; hasHeader() tells the two apart.
QByteArray Request::header(const QByteArray &name) const {
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool Request::hasHeader(const QByteArray &name) const {
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QList<QByteArray> Request::headerNames() const {
    QList<QByteArray> names;
    for (const auto &[key, value] : headers)
        names << key;
    return names;
}

Json Request::json() const {
    // The last argument turns exceptions off: a body that is not JSON comes back as discarded and
    // is handed on as a null value.
    Json value = Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    return value.is_discarded() ? Json() : value;
}

const Part *Request::part(const QString &name) const {
    // The pointer leads into this request's own list, so it is good only as long as the request
    // lives and its parts stay unchanged.
    for (const auto &p : parts)
        if (p.name == name)
            return &p;
    return nullptr;
}

Response Response::json(int status, const Json &body) {
    Response r;
    r.status = status;
    r.headers = {{"Content-Type", "application/json"}};
    const std::string text = body.dump();
    r.body = QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    return r;
}

Response Response::text(int status, const QByteArray &body, const QByteArray &contentType) {
    Response r;
    r.status = status;
    r.headers = {{"Content-Type", contentType}};
    r.body = body;
    return r;
}

Response Response::empty(int status) {
    Response r;
    r.status = status;
    return r;
}

// Nothing is ever sent. The request stays pending on its connection, so a client that gives up is
// recorded as having closed before the answer.
Response Response::hanging() {
    Response r;
    r.hang = true;
    return r;
}

// Ends in an abort, which cuts the connection at once, whereas closed() below shuts it down in the
// regular way. Neither sends a byte of an answer.
Response Response::dropped() {
    Response r;
    r.drop = true;
    return r;
}

Response Response::closed() {
    Response r;
    r.close = true;
    return r;
}

// Works on a copy, as the other modifiers do, so calls can be chained and one response can serve
// as the base for several.
Response Response::withDelay(int ms) const {
    Response r = *this;
    r.delayMs = ms;
    return r;
}

Response Response::heldBy(std::shared_ptr<AnswerGate> held) const {
    Response r = *this;
    r.gate = std::move(held);
    return r;
}

// The flag is set first, so answers that come later no longer wait. The list is taken out before
// it is run, which lets a callback reach this gate again without changing the list being walked,
// and makes a second release do nothing.
void AnswerGate::release() {
    released_ = true;
    const auto held = std::exchange(held_, {});
    for (const auto &send : held)
        send();
}

Response Response::endlessBody(int status, const QByteArray &contentType) {
    Response r = text(status, {}, contentType);
    r.endless = true;
    return r;
}

Response Response::withoutLength() const {
    Response r = *this;
    r.unsized = true;
    return r;
}

// Adds the header without replacing one of the same name; both lines are then sent, which suits
// headers that may repeat.
Response Response::withHeader(const QByteArray &name, const QByteArray &value) const {
    Response r = *this;
    r.headers.append({name, value});
    return r;
}

// What is known about one client socket. The entries stay in connections_ as long as the service
// does, so the signal handlers can hold plain pointers to them; the socket may go earlier, and the
// QPointer then turns null.
struct FakeService::Connection {
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    int pendingIndex = -1; // the request waiting for its answer on this connection
    int number = 0;        // 1 for the first connection accepted, then 2...
};

FakeService::FakeService(QObject *parent) : QObject(parent) {
    connect(&server_, &QTcpServer::newConnection, this, &FakeService::onNewConnection);
}

// The sockets are aborted here, while the members their disconnect handlers use still exist. If
// keys are required, a changing request that came without one ends the whole test process, so it
// cannot go unnoticed.
FakeService::~FakeService() {
    for (auto &connection : connections_)
        if (connection->socket)
            connection->socket->abort();
    if (requireIdempotencyKeys_ && !withoutKey_.isEmpty())
        qFatal("Requests without an Idempotency-Key reached the fake service: %s",
               qPrintable(withoutKey_.join(QStringLiteral(", "))));
}

// With port 0 the system picks a free one; port() and origin() give the real number once this has
// succeeded.
bool FakeService::listen(quint16 port) { return server_.listen(QHostAddress::LocalHost, port); }

quint16 FakeService::port() const { return server_.serverPort(); }

QString FakeService::origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

// A second response for the same route replaces the first and then serves every further request.
void FakeService::on(const QByteArray &method, const QString &path, Response response) {
    lasting_.insert(routeKey(method, path), std::move(response));
}

// Adds to the route's queue. Two once() and one on() for a route answer its first, its second and
// then all later requests.
void FakeService::once(const QByteArray &method, const QString &path, Response response) {
    once_[routeKey(method, path)].push_back(std::move(response));
}

void FakeService::setFallback(Handler handler) { fallback_ = std::move(handler); }

// Clears the scripts and the recorded requests. The fallback, the open connections and the list of
// requests without a key stay, so the destructor's check covers the time before a reset as well.
void FakeService::reset() {
    once_.clear();
    lasting_.clear();
    requests_.clear();
}

QList<Request> FakeService::requestsTo(const QString &path) const {
    QList<Request> out;
    for (const auto &r : requests_)
        if (r.path == path)
            out << r;
    return out;
}

bool FakeService::waitForRequests(int n, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // Runs the event loop in short turns, since the requests being waited for are read in that
    // same loop. `n` is the total recorded since the last reset, not a number of new ones.
    while (requests_.size() < n && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return requests_.size() >= n;
}

bool FakeService::waitForClientClose(int index, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // The index may lie beyond the list at first; a request that has not arrived yet is simply
    // waited for.
    while (!deadline.hasExpired() && !(index < requests_.size() && requests_[index].closedBeforeAnswer))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return index < requests_.size() && requests_[index].closedBeforeAnswer;
}

void FakeService::onNewConnection() {
    // One signal can stand for several waiting connections, so all of them are taken.
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        connection->number = ++acceptedConnections_;
        // The entry lives on the heap, so this pointer stays good when the vector grows.
        Connection *raw = connection.get();
        connections_.push_back(std::move(connection));
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { onReadyRead(raw); });
        connect(socket, &QTcpSocket::disconnected, this, [this, raw] {
            // An index still set here means that the client left before its answer went out. The
            // range check matters because reset() may have emptied the list meanwhile.
            if (raw->pendingIndex >= 0 && raw->pendingIndex < requests_.size())
                requests_[raw->pendingIndex].closedBeforeAnswer = true;
            raw->pendingIndex = -1;
            if (raw->socket)
                raw->socket->deleteLater();
        });
    }
}

void FakeService::onReadyRead(Connection *connection) {
    if (!connection->socket)
        return;
    connection->buffer += connection->socket->readAll();
    // Data arrives in pieces of any size, so one call may hold half a request or several. Whatever
    // is incomplete stays in the buffer for the next call.
    for (;;) {
        QByteArray &buffer = connection->buffer;
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        Request request;
        // value() gives an empty string for a missing word, so a broken request line leads to an
        // empty method or path and not to an access outside the list.
        const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
        request.method = start.value(0);
        const QByteArray target = start.value(1);
        const qsizetype question = target.indexOf('?');
        const QByteArray rawPath = question < 0 ? target : target.left(question);
        request.fullPath = QString::fromUtf8(QByteArray::fromPercentEncoding(rawPath));
        // Drops the first four characters: "/api/profile" becomes "/profile", so scripts are
        // written without the prefix. fullPath keeps it.
        request.path = request.fullPath.startsWith(QStringLiteral("/api/")) ? request.fullPath.mid(4)
                                                                             : request.fullPath;
        request.rawQuery = question < 0 ? QByteArray() : target.mid(question + 1);
        request.query = QUrlQuery(QString::fromUtf8(request.rawQuery));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        qsizetype bodyStart = headEnd + 4;
        if (request.header("transfer-encoding").toLower().contains("chunked")) {
            QByteArray body;
            qsizetype pos = bodyStart;
            bool complete = false;
            for (;;) {
                const qsizetype lineEnd = buffer.indexOf("\r\n", pos);
                if (lineEnd < 0)
                    break;
                // Chunk sizes are hexadecimal: "1a" announces 26 bytes. After them comes a line
                // break, which the next check waits for too.
                const qsizetype size = buffer.mid(pos, lineEnd - pos).trimmed().toLongLong(nullptr, 16);
                if (buffer.size() < lineEnd + 2 + size + 2)
                    break;
                // A chunk of size zero ends the body. Either a blank line follows directly, or
                // trailer lines do, which are skipped up to their blank line.
                if (size == 0) {
                    const qsizetype end = buffer.indexOf("\r\n\r\n", lineEnd);
                    if (end < 0 && buffer.mid(lineEnd, 4) != "\r\n\r\n")
                        break;
                    pos = (buffer.mid(lineEnd, 4) == "\r\n\r\n") ? lineEnd + 4 : end + 4;
                    complete = true;
                    break;
                }
                body += buffer.mid(lineEnd + 2, size);
                pos = lineEnd + 2 + size + 2;
            }
            // The part decoded so far is thrown away while the buffer stays whole, so the next
            // call decodes the body again from its start.
            if (!complete)
                return;
            request.body = body;
            buffer.remove(0, pos);
        } else {
            // A missing length converts to 0, which gives a request without a body.
            const qsizetype length = request.header("content-length").toLongLong();
            if (buffer.size() < bodyStart + length)
                return;
            request.body = buffer.mid(bodyStart, length);
            buffer.remove(0, bodyStart + length);
        }
        const QByteArray type = request.header("content-type");
        if (type.toLower().startsWith("multipart/"))
            request.parts = parseMultipart(request.body, headerParam(type, "boundary"));
        dispatch(connection, std::move(request));
        // The answer may already have ended the connection; what is left in the buffer is then not
        // read any further.
        if (!connection->socket)
            return;
    }
}

void FakeService::dispatch(Connection *connection, Request request) {
    // The size before the append is the position the request is about to get.
    request.index = static_cast<int>(requests_.size());
    request.connection = connection->number;
    const bool keepAlive = request.header("connection").toLower() != "close";
    const QString key = routeKey(request.method, request.path);
    Response response;
    // A used-up queue stays in the map, hence the check for empty: the route then falls through to
    // its lasting response.
    if (auto it = once_.find(key); it != once_.end() && !it->empty()) {
        response = std::move(it->front());
        it->pop_front();
    } else if (auto lasting = lasting_.find(key); lasting != lasting_.end()) {
        response = *lasting;
    } else if (fallback_) {
        // The fallback runs before the request is recorded, so the list it could look at holds
        // only the earlier ones.
        response = fallback_(request);
    } else {
        response = Response::json(404, Json{{"message", "Not found"}});
    }
    // Methods that change something should carry a key; the others are noted for the destructor.
    // Paths under /demo/ are exempt.
    const bool safe = request.method == "GET" || request.method == "HEAD";
    if (!safe && !request.hasHeader("Idempotency-Key") && !request.path.startsWith(QStringLiteral("/demo/")))
        withoutKey_ << QString::fromLatin1(request.method) + u' ' + request.fullPath;
    // Recorded before any answer goes out, so a client that has its answer can rely on the request
    // being in the list. `request` is moved from here on.
    requests_.append(std::move(request));
    const int index = static_cast<int>(requests_.size()) - 1;
    connection->pendingIndex = index;
    emit requestArrived(index);

    if (response.hang)
        return;
    QPointer<QTcpSocket> socket = connection->socket;
    auto send = [this, socket, connection, response, keepAlive] {
        if (!socket)
            return;
        // Cleared before the socket is touched, so that a close made by the service itself is not
        // taken for the client leaving.
        connection->pendingIndex = -1;
        if (response.drop) {
            socket->abort();
            return;
        }
        if (response.close) {
            socket->disconnectFromHost();
            return;
        }
        answer(socket, response, keepAlive);
    };
    // A gate can outlive the service, and so can the answers it holds; they check this pointer
    // before they do anything.
    const QPointer<FakeService> self(this);
    auto sendInTime = [self, send, delayMs = response.delayMs] {
        if (!self)
            return;
        // The delay starts when this runs, so for a gated response it counts from the release and
        // not from the request.
        if (delayMs > 0)
            QTimer::singleShot(delayMs, self, send);
        else
            send();
    };
    if (response.gate && !response.gate->isReleased())
        response.gate->held_.push_back(std::move(sendInTime));
    else
        sendInTime();
}

void FakeService::answer(QTcpSocket *socket, const Response &response, bool keepAlive) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    const bool unsized = response.unsized || response.endless;
    // Leaves out the length for unsized bodies and for the statuses that have none. Without a
    // length only the end of the connection marks the end of the body, so such answers are not
    // kept alive.
    if (!unsized && response.status != 204 && response.status >= 200)
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    keepAlive = keepAlive && !unsized;
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    if (response.status != 204)
        out += response.body;
    socket->write(out);
    if (response.endless) {
        // Keeps a few chunks queued while the client reads; stops when the connection is gone, and
        // closes it once far more than any client takes has gone out (so that a client that goes on
        // draining an abandoned reply does not keep the fake busy for ever).
        const QByteArray chunk(1024 * 1024, ' ');
        constexpr qint64 endlessLimit = 96LL * 1024 * 1024;
        // Shared, because the lambda is copied into the signal connection: the direct call below
        // and the later signals must add to the same total.
        auto written = std::make_shared<qint64>(0);
        const auto topUp = [socket, chunk, written] {
            // Fills up to four chunks, 4 MB, and returns; each bytesWritten signal then tops it up
            // again. At 1 MB a chunk, the limit is reached after 96 of them.
            while (socket->state() == QAbstractSocket::ConnectedState
                   && socket->bytesToWrite() < 4 * chunk.size()) {
                if (*written >= endlessLimit) {
                    socket->disconnectFromHost();
                    return;
                }
                if (socket->write(chunk) < 0)
                    return;
                *written += chunk.size();
            }
        };
        // With the socket as context the connection ends with it, so topUp never runs on a deleted
        // socket.
        connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
        topUp();
        return;
    }
    // disconnectFromHost() first sends what is still queued, so the client gets the whole answer
    // before the close.
    if (!keepAlive)
        socket->disconnectFromHost();
}

} // namespace fake
