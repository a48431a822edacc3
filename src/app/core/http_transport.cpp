#include "core/http_transport.h"

#include "core/workflow_service.h"
#include "core/data_changes.h"
#include "core/http_link.h"
#include "core/one_shot_clock.h"
#include "core/upload_body.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

bool isSafeMethod(const QByteArray &method) {
    const QByteArray upper = method.toUpper();
    return upper == "GET" || upper == "HEAD";
}

QString newIdempotencyKey() { return workflowId(); }

QUrl serviceUrl(const QString &base, const QString &path, const FormFields &query) {
    QUrl url(base + path, QUrl::TolerantMode);
    if (!query.isEmpty()) {
        QByteArrayList pairs;
        for (const auto &[key, value] : query)
            pairs << QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
        url.setQuery(QString::fromLatin1(pairs.join('&')), QUrl::StrictMode);
    }
    return url;
}

QString uploadTooLargeText() { return QStringLiteral("Faylku wuu ka weyn yahay 10 MB. Dooro fayl ka yar."); }
static_assert(maxUploadFileBytes == 10 * 1024 * 1024, "uploadTooLargeText names the limit");

bool isUploadTooLarge(const QString &path) { return QFileInfo(path).size() > maxUploadFileBytes; }

namespace {

QByteArray readPartFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw NetworkFailure(QStringLiteral("Cannot open file %1").arg(QFileInfo(path).fileName()),
                             NetworkFailure::Kind::Other);
    return file.readAll();
}

// A name within the double quotes of a part's header, as browsers write it: UTF-8, with the quote and
// the line breaks percent-encoded so that the header cannot be ended or split by the name.
QByteArray quotedPartName(const QString &name) {
    QByteArray text = name.toUtf8();
    text.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + text + '"';
}

// A multipart/form-data body as QHttpMultiPart writes it: each part's Content-Disposition, then its
// Content-Type when it has one. A file part is a segment of its own, read when it is sent; a file that
// cannot be read, or is over maxUploadFileBytes, is refused now.
QList<UploadBody::Segment> multipartSegments(const QList<MultipartPart> &parts, const QByteArray &boundary) {
    QList<UploadBody::Segment> segments;
    QByteArray text;
    for (const auto &spec : parts) {
        text += "--" + boundary + "\r\nContent-Disposition: form-data; name=" + quotedPartName(spec.name);
        if (spec.isFile())
            text += "; filename=" + quotedPartName(spec.fileName);
        text += "\r\n";
        if (!spec.contentType.isEmpty())
            text += "Content-Type: " + spec.contentType + "\r\n";
        text += "\r\n";
        if (spec.isFile()) {
            const QFileInfo file(spec.filePath);
            if (!file.isFile() || !file.isReadable())
                throw NetworkFailure(QStringLiteral("Cannot open file %1").arg(file.fileName()),
                                     NetworkFailure::Kind::Other);
            if (file.size() > maxUploadFileBytes)
                throw NetworkFailure(
                    QStringLiteral("The file %1 is over the upload limit").arg(file.fileName()),
                    NetworkFailure::Kind::FileTooLarge);
            segments.append({std::exchange(text, {}), {}, 0});
            segments.append({{}, spec.filePath, file.size()});
        } else {
            text += spec.value.toUtf8();
        }
        text += "\r\n";
    }
    text += "--" + boundary + "--\r\n";
    segments.append({text, {}, 0});
    return segments;
}

QByteArray multipartBody(const QList<MultipartPart> &parts, const QByteArray &boundary) {
    QByteArray body;
    for (const UploadBody::Segment &segment : multipartSegments(parts, boundary))
        body += segment.filePath.isEmpty() ? segment.bytes : readPartFile(segment.filePath);
    return body;
}

QByteArray multipartBoundary() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return "boundary_.oOo._" + QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
}

bool hasHeader(const HttpHeaders &headers, const QByteArray &name) {
    return std::any_of(headers.begin(), headers.end(), [&name](const auto &header) {
        return header.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

HttpLinkRequest linkRequest(const HttpRequest &spec) {
    HttpLinkRequest request;
    request.method = spec.method;
    request.url = spec.url;
    request.headers = spec.headers;
    if (isSafeMethod(spec.method)) {
        request.body = spec.body;
        return request;
    }
    if (!hasHeader(spec.headers, "Idempotency-Key")) {
        const QString key = spec.idempotencyKey.isEmpty() ? newIdempotencyKey() : spec.idempotencyKey;
        request.headers.append(qMakePair(QByteArray("Idempotency-Key"), key.toUtf8()));
    }
    request.body = spec.body.value_or(QByteArray());
    if (spec.multipart) {
        const QByteArray boundary = multipartBoundary();
        // The files are streamed from disk while the request goes out (the link owns the body).
        request.body.reset();
        request.bodyDevice = new UploadBody(multipartSegments(*spec.multipart, boundary));
        request.headers.append(qMakePair(QByteArray("MIME-Version"), QByteArray("1.0")));
        request.headers.append(
            qMakePair(QByteArray("Content-Type"), "multipart/form-data; boundary=\"" + boundary + '"'));
    }
    request.sendOnce = true;
    return request;
}

NetworkFailure tooLargeFailure(bool outcomeUnknown) {
    return NetworkFailure(QStringLiteral("The reply passed the size limit"), NetworkFailure::Kind::TooLarge,
                          outcomeUnknown);
}

NetworkFailure transportFailure(const HttpLinkReply &reply, bool outcomeUnknown) {
    switch (reply.error()) {
    case HttpLinkReply::Error::Timeout:
        return NetworkFailure(reply.errorString(), NetworkFailure::Kind::Timeout, outcomeUnknown);
    case HttpLinkReply::Error::Tls:
        return NetworkFailure(reply.errorString(), NetworkFailure::Kind::Other, outcomeUnknown);
    default:
        return NetworkFailure(reply.errorString(), NetworkFailure::Kind::Connection, outcomeUnknown);
    }
}

bool isTransportError(HttpLinkReply::Error error) {
    return error == HttpLinkReply::Error::Timeout || error == HttpLinkReply::Error::Tls ||
           error == HttpLinkReply::Error::Transport;
}

} // namespace

namespace {

std::shared_ptr<OneShotClock> &timeoutClock() {
    static std::shared_ptr<OneShotClock> clock;
    return clock;
}

QCoro::Task<HttpReply> exchange(HttpRequest spec) {
    if (spec.cancellation)
        spec.cancellation->throwIfCancelled();
    HttpLink *link = httpLink();
    if (!link)
        throw NetworkFailure(QStringLiteral("The network module is missing"), NetworkFailure::Kind::Other);
    const bool safe = isSafeMethod(spec.method);

    bool sent = false; // the request went out whole at least once
    bool timedOut = false;
    bool cancelled = false;
    bool tooLarge = false;
    QByteArray body;
    Latch latch;
    // The time-out; destroyed (stopped) before anything it refers to.
    std::unique_ptr<OneShotClock::Timer> timer;
    std::unique_ptr<HttpLinkReply> reply;
    const auto refuse = [&] {
        tooLarge = true;
        body = QByteArray();
        timer.reset();
        reply->abort();
        latch.fire();
    };
    const auto takeBody = [&] {
        if (tooLarge)
            return;
        // What has arrived, at most one byte past the cap: QIODevice::read(n) sets n bytes aside
        // first, and the cap is 32 MiB.
        const qint64 room = maxReplyBytes + 1 - body.size();
        const QByteArray chunk = reply->read(std::min(reply->bytesAvailable(), room));
        if (body.size() + chunk.size() > maxReplyBytes)
            refuse();
        else
            body += chunk;
    };
    HttpLinkReply::Events events;
    events.sent = [&] { sent = true; };
    events.readyRead = takeBody;
    events.finished = [&] { latch.fire(); };
    events.metaData = [&] {
        const std::optional<qint64> length = reply->contentLength();
        if (!tooLarge && length && *length > maxReplyBytes)
            refuse();
        else if (spec.timeoutCoversHeadOnly && reply->status())
            timer.reset();
    };
    HttpLinkRequest outgoing = linkRequest(spec);
    // A file part that cannot be read as it was when the request was made abandons the request.
    const QPointer<UploadBody> upload = qobject_cast<UploadBody *>(outgoing.bodyDevice);
    bool uploadFailed = false;
    reply = link->start(outgoing, std::move(events));
    if (upload)
        QObject::connect(upload.data(), &UploadBody::failed, &latch, [&] {
            uploadFailed = true;
            latch.fire();
        });
    // The body is taken as it arrives, so that a reply over the cap is stopped before it is held.
    reply->setReadBufferSize(1 << 20);
    if (spec.cancellation)
        QObject::connect(spec.cancellation.get(), &ApiCancellation::cancelled, &latch, [&] {
            cancelled = true;
            latch.fire();
        });
    const std::shared_ptr<OneShotClock> clock = timeoutClock() ? timeoutClock() : OneShotClock::system();
    timer = clock->start(spec.timeout, [&] {
        timedOut = true;
        latch.fire();
    });
    if (reply->isFinished())
        latch.fire();

    co_await latch.wait();
    timer.reset();

    if (cancelled || (spec.cancellation && spec.cancellation->isCancelled()))
        throw ApiRequestCancelled();
    // A request other than GET or HEAD that went out whole and got no readable answer may have been
    // applied. A refused resend means it went out before.
    // (A 307 or 308 answer makes Qt rewind the body too, to follow it: that one is an answer.)
    const bool alive = reply->isAlive();
    const bool refusedResend =
        alive && reply->error() == HttpLinkReply::Error::ResendRefused && !reply->status();
    // A time-out cannot tell whether the request reached the service (Qt may not report a body-less
    // request as sent): it is unknown too.
    const bool unknown = !safe && (sent || timedOut || !alive || refusedResend);
    if (uploadFailed) // the body never went out whole: nothing was applied
        throw NetworkFailure(QStringLiteral("A file changed while it was sent"), NetworkFailure::Kind::Other);
    if (tooLarge)
        throw tooLargeFailure(unknown);
    if (timedOut)
        throw NetworkFailure(QStringLiteral("The request timed out"), NetworkFailure::Kind::Timeout,
                             unknown);
    if (!alive)
        throw NetworkFailure(QStringLiteral("The request was dropped"), NetworkFailure::Kind::Other,
                             unknown);
    if (refusedResend)
        throw NetworkFailure(reply->errorString(), NetworkFailure::Kind::Connection, unknown);
    if (isTransportError(reply->error()))
        throw transportFailure(*reply, unknown);

    const std::optional<int> status = reply->status();
    if (!status)
        throw NetworkFailure(reply->errorString(), NetworkFailure::Kind::Other, unknown);
    takeBody(); // whatever arrived with the end of the reply
    if (tooLarge)
        throw tooLargeFailure(unknown);
    HttpReply result;
    result.status = *status;
    result.contentType = reply->rawHeader("content-type");
    result.body = std::move(body);
    co_return result;
}

} // namespace

QByteArray multipartFormBody(const QList<MultipartPart> &parts, const QByteArray &boundary) {
    return multipartBody(parts, boundary);
}

void setRequestTimeoutClockForTesting(std::shared_ptr<OneShotClock> clock) {
    timeoutClock() = std::move(clock);
}

QCoro::Task<HttpReply> sendHttp(HttpRequest spec) {
    const bool write = spec.method != "GET" && spec.method != "HEAD";
    if (!write) {
        QCoro::Task<HttpReply> read = exchange(std::move(spec));
        co_return co_await std::move(read);
    }
    // A write is noted once it has ended: answered, failed, or abandoned after it may have gone out.
    std::optional<HttpReply> reply;
    std::exception_ptr failure;
    try {
        QCoro::Task<HttpReply> sent = exchange(std::move(spec));
        reply.emplace(co_await std::move(sent));
    } catch (...) {
        failure = std::current_exception();
    }
    DataChanges::noteWrite(reply ? reply->status : 0);
    if (failure)
        std::rethrow_exception(failure);
    co_return std::move(*reply);
}
