// The network module: Qt's network access behind the transport's connection layer.
#include "core/http_link.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <memory>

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
// by later requests (no new TCP and TLS handshake each time). The main thread's belongs to the
// application; another thread's lives until that thread ends.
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

QNetworkReply *startRequest(const HttpLinkRequest &spec) {
    QNetworkRequest request(spec.url);
    // A redirect would carry the token and the body to another address: a 3xx is answered as it stands.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : spec.headers)
        request.setRawHeader(name, value);
    QNetworkAccessManager *manager = networkManager();
    if (!spec.sendOnce && !spec.bodyDevice) {
        if (spec.body)
            return manager->sendCustomRequest(request, spec.method, *spec.body);
        return manager->sendCustomRequest(request, spec.method);
    }
    // Sent once: a body that cannot be rewound turns Qt's own resend into an error. Qt resends by
    // itself when a kept-alive connection closes before any byte of the answer, as a reused one may
    // have done while the request went out. HTTP/2 streams are resent by Qt's HTTP/2 handler without
    // rewinding the body, and pipelined requests are put back in the queue when their connection
    // closes: both are off for these requests.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, false);
    QIODevice *device = spec.bodyDevice;
    if (!device)
        device = new OneShotBody(spec.body.value_or(QByteArray()), nullptr);
    request.setHeader(QNetworkRequest::ContentLengthHeader, device->size());
    QNetworkReply *reply = manager->sendCustomRequest(request, spec.method, device);
    device->setParent(reply);
    return reply;
}

class QtReply final : public HttpLinkReply {
public:
    QtReply(QNetworkReply *reply, Events events) : reply_(reply), events_(std::move(events)) {
        // Held by this object: the callbacks are dropped with it.
        QObject::connect(reply, &QNetworkReply::requestSent, &context_, [this] { call(events_.sent); });
        QObject::connect(reply, &QNetworkReply::readyRead, &context_, [this] { call(events_.readyRead); });
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &context_, [this] { call(events_.metaData); });
        QObject::connect(reply, &QNetworkReply::finished, &context_, [this] { call(events_.finished); });
    }

    ~QtReply() override {
        if (!reply_)
            return;
        // Aborted before anything is disconnected: the reply reaches Qt's HTTP thread through its own
        // signals, and that is where the connection the unfinished request was using gets closed.
        if (reply_->isRunning())
            reply_->abort();
        reply_->disconnect(&context_);
        reply_->deleteLater();
    }

    void setReadBufferSize(qint64 bytes) override {
        if (reply_)
            reply_->setReadBufferSize(bytes);
    }
    qint64 bytesAvailable() const override { return reply_ ? reply_->bytesAvailable() : 0; }
    QByteArray read(qint64 maxBytes) override { return reply_ ? reply_->read(maxBytes) : QByteArray(); }
    bool isFinished() const override { return !reply_ || reply_->isFinished(); }
    void abort() override {
        if (reply_)
            reply_->abort();
    }
    bool isAlive() const override { return !reply_.isNull(); }
    std::optional<int> status() const override {
        if (!reply_)
            return std::nullopt;
        const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        return status.isValid() ? std::optional<int>(status.toInt()) : std::nullopt;
    }
    std::optional<qint64> contentLength() const override {
        if (!reply_)
            return std::nullopt;
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        return length.isValid() ? std::optional<qint64>(length.toLongLong()) : std::nullopt;
    }
    QByteArray rawHeader(const QByteArray &name) const override {
        return reply_ ? reply_->rawHeader(name) : QByteArray();
    }
    Error error() const override {
        if (!reply_)
            return Error::Other;
        const QNetworkReply::NetworkError error = reply_->error();
        switch (error) {
        case QNetworkReply::NoError:
            return Error::None;
        case QNetworkReply::TimeoutError:
        case QNetworkReply::ProxyTimeoutError:
            return Error::Timeout;
        case QNetworkReply::SslHandshakeFailedError:
            return Error::Tls;
        case QNetworkReply::ContentReSendError:
            return Error::ResendRefused;
        default:
            // Qt numbers network-layer errors 1-99 and proxy errors 101-199; the rest come with an
            // answer (or none that could be read).
            return error < QNetworkReply::ContentAccessDenied ? Error::Transport : Error::None;
        }
    }
    QString errorString() const override { return reply_ ? reply_->errorString() : QString(); }

private:
    static void call(const std::function<void()> &event) {
        if (event)
            event();
    }

    QPointer<QNetworkReply> reply_;
    Events events_;
    QObject context_;
};

class QtHttpLink final : public HttpLink {
public:
    std::unique_ptr<HttpLinkReply> start(const HttpLinkRequest &request, HttpLinkReply::Events events) override {
        return std::make_unique<QtReply>(startRequest(request), std::move(events));
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) HttpLink *quorvane_http_link() {
    static QtHttpLink link;
    return &link;
}
