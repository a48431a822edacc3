#include "core/http_transport.h"

#include "core/data_changes.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <optional>

namespace {
// Owns the network managers of the requests in flight. Managers are never coroutine locals: one
// destroyed inside the coroutine that awaits its reply takes the coroutine down with it.
QObject *networkOwner() {
    static QPointer<QObject> owner;
    if (!owner) {
        owner = new QObject(QCoreApplication::instance());
        owner->setObjectName(QStringLiteral("networkOwner"));
    }
    return owner;
}
} // namespace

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
        QObject *manager = reply->manager();
        reply->disconnect();
        if (reply->isRunning())
            reply->abort(); // closes the request's own connection with its manager
        reply->deleteLater();
        if (manager)
            manager->deleteLater();
    }
};
using ReplyHandle = std::unique_ptr<QNetworkReply, ReplyDeleter>;

QHttpMultiPart *buildMultipart(const QList<MultipartPart> &parts) {
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto &spec : parts) {
        QHttpPart part;
        QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(spec.name);
        if (spec.isFile()) {
            disposition += QStringLiteral("; filename=\"%1\"").arg(spec.fileName);
            auto *file = new QFile(spec.filePath, multipart);
            if (!file->open(QIODevice::ReadOnly)) {
                delete multipart;
                throw NetworkFailure(
                    QStringLiteral("Cannot open file %1").arg(QFileInfo(spec.filePath).fileName()),
                    NetworkFailure::Kind::Other);
            }
            part.setBodyDevice(file);
        } else {
            part.setBody(spec.value.toUtf8());
        }
        part.setRawHeader("Content-Disposition", disposition.toUtf8());
        if (!spec.contentType.isEmpty())
            part.setRawHeader("Content-Type", spec.contentType);
        multipart->append(part);
    }
    return multipart;
}

QNetworkReply *start(const HttpRequest &spec) {
    QNetworkRequest request(spec.url);
    // A redirect would carry the token and the body to another address: a 3xx is answered as it stands.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : spec.headers)
        request.setRawHeader(name, value);
    if (spec.multipart) {
        QHttpMultiPart *multipart = buildMultipart(*spec.multipart);
        auto *manager = new QNetworkAccessManager(networkOwner());
        QNetworkReply *reply = manager->sendCustomRequest(request, spec.method, multipart);
        multipart->setParent(reply);
        return reply;
    }
    auto *manager = new QNetworkAccessManager(networkOwner());
    if (spec.body)
        return manager->sendCustomRequest(request, spec.method, *spec.body);
    return manager->sendCustomRequest(request, spec.method);
}

NetworkFailure tooLargeFailure() {
    return NetworkFailure(QStringLiteral("The reply passed the size limit"), NetworkFailure::Kind::TooLarge);
}

bool isTransportError(QNetworkReply::NetworkError error) {
    // Qt numbers network-layer errors 1-99 and proxy errors 101-199.
    return error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

NetworkFailure transportFailure(const QNetworkReply &reply) {
    switch (reply.error()) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return NetworkFailure(reply.errorString(), NetworkFailure::Kind::Timeout);
    case QNetworkReply::SslHandshakeFailedError:
        return NetworkFailure(reply.errorString(), NetworkFailure::Kind::Other);
    default:
        return NetworkFailure(reply.errorString(), NetworkFailure::Kind::Connection);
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
        const QByteArray chunk = reply->read(maxReplyBytes + 1 - body.size());
        if (body.size() + chunk.size() > maxReplyBytes)
            refuse();
        else
            body += chunk;
    };
    QObject::connect(&timer, &QTimer::timeout, &latch, [&] {
        timedOut = true;
        latch.fire();
    });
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
    if (tooLarge)
        throw tooLargeFailure();
    if (timedOut)
        throw NetworkFailure(QStringLiteral("The request timed out"), NetworkFailure::Kind::Timeout);
    if (!watched)
        throw NetworkFailure(QStringLiteral("The request was dropped"), NetworkFailure::Kind::Other);
    if (isTransportError(reply->error()))
        throw transportFailure(*reply);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw NetworkFailure(reply->errorString(), NetworkFailure::Kind::Other);
    takeBody(); // whatever arrived with the end of the reply
    if (tooLarge)
        throw tooLargeFailure();
    HttpReply result;
    result.status = status.toInt();
    result.contentType = reply->rawHeader("content-type");
    result.body = std::move(body);
    co_return result;
}

} // namespace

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
