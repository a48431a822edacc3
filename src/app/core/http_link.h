#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// The connection layer under the HTTP transport (core/http_transport.h): Qt's network access, kept in
// the module data/http_link.so and loaded with the first request, so that Qt Network and the
// libraries it brings (Kerberos, the proxy resolver) are no part of the program's start. The module
// and the program are built together; these classes are their whole contract.

struct HttpLinkRequest {
    QByteArray method;
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    std::optional<QByteArray> body;
    // Sent once: the body goes out through a device that cannot be rewound, over HTTP/1.1 without
    // pipelining, with its length given, so that the HTTP layer's own resend fails instead.
    bool sendOnce = false;
    // A body read while it is sent, in place of `body` (an upload streamed from disk): sequential, with
    // its size() known. The link takes it over and sends it once, as `sendOnce` does.
    QIODevice *bodyDevice = nullptr;
};

// One request in flight. Destroying it aborts the request when it is still running (which closes the
// connection it was using).
class HttpLinkReply {
public:
    // Called on the sending thread, from its event loop.
    struct Events {
        std::function<void()> sent;     // the request went out whole
        std::function<void()> readyRead;
        std::function<void()> metaData; // the reply's head (or part of it) arrived
        std::function<void()> finished;
    };
    enum class Error {
        None,          // no transport error (an HTTP error status is an answer)
        Timeout,       // the network layer's own time-out
        Tls,           // the secure connection could not be made
        Transport,     // any other connection or proxy failure
        ResendRefused, // the HTTP layer tried to send a send-once request again
        Other,
    };

    virtual ~HttpLinkReply() = default;
    virtual void setReadBufferSize(qint64 bytes) = 0;
    virtual qint64 bytesAvailable() const = 0;
    virtual QByteArray read(qint64 maxBytes) = 0;
    virtual bool isFinished() const = 0;
    virtual void abort() = 0;
    // False once the network layer has dropped the request (its manager went away).
    virtual bool isAlive() const = 0;
    virtual std::optional<int> status() const = 0;
    virtual std::optional<qint64> contentLength() const = 0;
    virtual QByteArray rawHeader(const QByteArray &name) const = 0;
    virtual Error error() const = 0;
    virtual QString errorString() const = 0;
};

class HttpLink {
public:
    virtual ~HttpLink() = default;
    // Starts `request` on the calling thread's long-lived network manager (made on first use; its
    // kept-alive connections are reused by later requests). Redirects are never followed and no cookie
    // is kept.
    virtual std::unique_ptr<HttpLinkReply> start(const HttpLinkRequest &request, HttpLinkReply::Events events) = 0;
};

// The module's entry: returns the link, which lives as long as the process.
#define QUORVANE_HTTP_LINK_ENTRY "quorvane_http_link"
extern "C" HttpLink *quorvane_http_link(); // defined by the module
using QuorvaneHttpLinkEntry = decltype(&quorvane_http_link);

// The link, loaded from the module on the first call; null (and a warning logged) when the module
// cannot be loaded.
HttpLink *httpLink();
