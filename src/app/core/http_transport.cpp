#include "core/http_transport.h"

#include "core/workflow_service.h"
#include "core/data_changes.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>

namespace {
// Keeps no cookie: the requests share one manager, and a cookie one answer set must not ride on the
// requests after it (another account's, once the user signs in again).
class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// The network manager of the calling thread, made on first use and kept: its connections are reused
// by later requests (no new TCP and TLS handshake each time). It is never a coroutine local: one
// destroyed inside the coroutine that awaits its reply takes the coroutine down with it. The main
// thread's belongs to the application; another thread's lives until that thread ends.
QPointer<QNetworkAccessManager> &mainThreadManager() {
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

// Runs while the application still exists: a manager left to the application's children would be
// destroyed after it, and the manager's own network thread could then deliver an event to no
// application at all.
void dropMainThreadManager() { delete mainThreadManager().data(); }

QNetworkAccessManager *networkManager() {
    thread_local QPointer<QNetworkAccessManager> manager;
    thread_local std::unique_ptr<QNetworkAccessManager> threadOwned;
    if (!manager) {
        QCoreApplication *app = QCoreApplication::instance();
        if (app && app->thread() == QThread::currentThread()) {
            manager = new QNetworkAccessManager(app);
            mainThreadManager() = manager;
            qAddPostRoutine(dropMainThreadManager);
        } else {
            threadOwned = std::make_unique<QNetworkAccessManager>();
            manager = threadOwned.get();
        }
        manager->setObjectName(QStringLiteral("networkManager"));
        manager->setCookieJar(new NoCookies(manager));
    }
    return manager;
}
} // namespace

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

namespace {

struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const {
        if (!reply)
            return;
        // Aborted before anything is disconnected: the reply reaches Qt's HTTP thread through its own
        // signals, and that is where the connection the unfinished request was using gets closed.
        // (What the awaiting coroutine connected went with its frame.)
        if (reply->isRunning())
            reply->abort();
        reply->disconnect();
        reply->deleteLater();
    }
};
using ReplyHandle = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// The body of a request that must go out once: read from the start, never rewound. Qt's HTTP layer
// rewinds the body before it sends a request again by itself; with this device the rewind fails and
// the resend ends in QNetworkReply::ContentReSendError.
class OneShotBody : public QIODevice {
public:
    OneShotBody(QByteArray data, QObject *parent) : QIODevice(parent), data_(std::move(data)) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }
    qint64 size() const override { return data_.size(); }
    qint64 bytesAvailable() const override { return data_.size() - offset_ + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *out, qint64 max) override {
        if (offset_ >= data_.size())
            return -1;
        const qint64 count = std::min(max, data_.size() - offset_);
        std::memcpy(out, data_.constData() + offset_, static_cast<size_t>(count));
        offset_ += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray data_;
    qint64 offset_ = 0;
};

QByteArray readPartFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw NetworkFailure(QStringLiteral("Cannot open file %1").arg(QFileInfo(path).fileName()),
                             NetworkFailure::Kind::Other);
    return file.readAll();
}

// A multipart/form-data body as QHttpMultiPart writes it: each part's Content-Disposition, then its
// Content-Type when it has one.
QByteArray multipartBody(const QList<MultipartPart> &parts, const QByteArray &boundary) {
    QByteArray body;
    for (const auto &spec : parts) {
        QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(spec.name);
        if (spec.isFile())
            disposition += QStringLiteral("; filename=\"%1\"").arg(spec.fileName);
        body += "--" + boundary + "\r\nContent-Disposition: " + disposition.toUtf8() + "\r\n";
        if (!spec.contentType.isEmpty())
            body += "Content-Type: " + spec.contentType + "\r\n";
        body += "\r\n";
        body += spec.isFile() ? readPartFile(spec.filePath) : spec.value.toUtf8();
        body += "\r\n";
    }
    return body + "--" + boundary + "--\r\n";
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

QNetworkReply *start(const HttpRequest &spec) {
    QNetworkRequest request(spec.url);
    // A redirect would carry the token and the body to another address: a 3xx is answered as it stands.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : spec.headers)
        request.setRawHeader(name, value);
    if (isSafeMethod(spec.method)) {
        QNetworkAccessManager *manager = networkManager();
        if (spec.body)
            return manager->sendCustomRequest(request, spec.method, *spec.body);
        return manager->sendCustomRequest(request, spec.method);
    }

    if (!hasHeader(spec.headers, "Idempotency-Key")) {
        const QString key = spec.idempotencyKey.isEmpty() ? newIdempotencyKey() : spec.idempotencyKey;
        request.setRawHeader("Idempotency-Key", key.toUtf8());
    }
    QByteArray body = spec.body.value_or(QByteArray());
    if (spec.multipart) {
        const QByteArray boundary = multipartBoundary();
        body = multipartBody(*spec.multipart, boundary);
        request.setRawHeader("MIME-Version", "1.0");
        request.setRawHeader("Content-Type", "multipart/form-data; boundary=\"" + boundary + '"');
    }
    // Sent once: a body that cannot be rewound turns Qt's own resend into an error. Qt resends by
    // itself when a kept-alive connection closes before any byte of the answer, as a reused one may
    // have done while the request went out. HTTP/2 streams are
    // resent by Qt's HTTP/2 handler without rewinding the body, and pipelined requests are put back in
    // the queue when their connection closes: both are off for these requests.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, false);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    QNetworkAccessManager *manager = networkManager();
    auto *device = new OneShotBody(std::move(body), nullptr);
    QNetworkReply *reply = manager->sendCustomRequest(request, spec.method, device);
    device->setParent(reply);
    return reply;
}

NetworkFailure tooLargeFailure(bool outcomeUnknown) {
    return NetworkFailure(QStringLiteral("The reply passed the size limit"), NetworkFailure::Kind::TooLarge,
                          outcomeUnknown);
}

bool isTransportError(QNetworkReply::NetworkError error) {
    // Qt numbers network-layer errors 1-99 and proxy errors 101-199.
    return error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

NetworkFailure transportFailure(const QNetworkReply &reply, bool outcomeUnknown) {
    switch (reply.error()) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return NetworkFailure(reply.errorString(), NetworkFailure::Kind::Timeout, outcomeUnknown);
    case QNetworkReply::SslHandshakeFailedError:
        return NetworkFailure(reply.errorString(), NetworkFailure::Kind::Other, outcomeUnknown);
    default:
        return NetworkFailure(reply.errorString(), NetworkFailure::Kind::Connection, outcomeUnknown);
    }
}

} // namespace

namespace {

QCoro::Task<HttpReply> exchange(HttpRequest spec) {
    if (spec.cancellation)
        spec.cancellation->throwIfCancelled();
    ReplyHandle reply(start(spec));
    // The body is taken as it arrives, so that a reply over the cap is stopped before it is held.
    reply->setReadBufferSize(1 << 20);
    const bool safe = isSafeMethod(spec.method);

    bool sent = false; // the request went out whole at least once
    bool timedOut = false;
    bool cancelled = false;
    bool tooLarge = false;
    QByteArray body;
    Latch latch;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    const auto refuse = [&] {
        tooLarge = true;
        body = QByteArray();
        timer.stop();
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
    QObject::connect(&timer, &QTimer::timeout, &latch, [&] {
        timedOut = true;
        latch.fire();
    });
    QObject::connect(reply.get(), &QNetworkReply::requestSent, &latch, [&] { sent = true; });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &latch, takeBody);
    QObject::connect(reply.get(), &QNetworkReply::finished, &latch, [&] { latch.fire(); });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &latch, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!tooLarge && length.isValid() && length.toLongLong() > maxReplyBytes)
            refuse();
    });
    if (spec.timeoutCoversHeadOnly)
        QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &timer, [&] {
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
                timer.stop();
        });
    if (spec.cancellation)
        QObject::connect(spec.cancellation.get(), &ApiCancellation::cancelled, &latch, [&] {
            cancelled = true;
            latch.fire();
        });
    timer.start(spec.timeout);
    if (reply->isFinished())
        latch.fire();

    QPointer<QNetworkReply> watched(reply.get());
    co_await latch.wait();
    timer.stop();

    if (cancelled || (spec.cancellation && spec.cancellation->isCancelled()))
        throw ApiRequestCancelled();
    // A request other than GET or HEAD that went out whole and got no readable answer may have been
    // applied. A refused resend means it went out before.
    // (A 307 or 308 answer makes Qt rewind the body too, to follow it: that one is an answer.)
    const bool refusedResend = watched && reply->error() == QNetworkReply::ContentReSendError &&
                               !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    const bool unknown = !safe && (sent || !watched || refusedResend);
    if (tooLarge)
        throw tooLargeFailure(unknown);
    if (timedOut)
        throw NetworkFailure(QStringLiteral("The request timed out"), NetworkFailure::Kind::Timeout,
                             unknown);
    if (!watched)
        throw NetworkFailure(QStringLiteral("The request was dropped"), NetworkFailure::Kind::Other,
                             unknown);
    if (refusedResend)
        throw NetworkFailure(reply->errorString(), NetworkFailure::Kind::Connection, unknown);
    if (isTransportError(reply->error()))
        throw transportFailure(*reply, unknown);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw NetworkFailure(reply->errorString(), NetworkFailure::Kind::Other, unknown);
    takeBody(); // whatever arrived with the end of the reply
    if (tooLarge)
        throw tooLargeFailure(unknown);
    HttpReply result;
    result.status = status.toInt();
    result.contentType = reply->rawHeader("content-type");
    result.body = std::move(body);
    co_return result;
}

} // namespace

QByteArray multipartFormBody(const QList<MultipartPart> &parts, const QByteArray &boundary) {
    return multipartBody(parts, boundary);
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
