#pragma once

#include "core/api_errors.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;
using FormFields = QList<QPair<QString, QString>>; // ordered name -> value pairs

struct MultipartPart {
    QString name;
    QString value;          // text parts
    QString filePath;       // file parts: the file is streamed from disk while the request is sent
    QString fileName;       // file parts: the name the part carries
    QByteArray contentType; // empty: no content type of its own
    bool isFile() const { return !filePath.isEmpty(); }
};

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    std::optional<QByteArray> body; // none: the request has no body
    std::optional<QList<MultipartPart>> multipart;
    std::chrono::milliseconds timeout{20000};
    // When set the time-out covers only the sending and the reply's head; the body may take longer.
    bool timeoutCoversHeadOnly = false;
    std::shared_ptr<ApiCancellation> cancellation; // aborts the request at the transport
    // Sent as "Idempotency-Key" with every request other than GET and HEAD (unless the headers carry
    // one): the same key for the user's own repeat of one action. Empty: a fresh key for this request.
    QString idempotencyKey;
};

struct HttpReply {
    int status = 0;
    QByteArray contentType; // the reply's "content-type" header, empty when missing
    QByteArray body;
};

// The largest reply body a request accepts; a longer one is aborted while it arrives.
inline constexpr qsizetype maxReplyBytes = 32 * 1024 * 1024;

// The largest file a multipart part may carry (10 MiB). The files sent are a licence document (a scan
// or a photo of a page: well under 5 MB), and pictures already scaled to the size the service keeps;
// 10 MiB leaves room for a scan of several pages while an upload over a slow mobile link still ends in
// a minute or two, and stays under the upload limits such services usually set. A larger file is
// refused before anything is sent (NetworkFailure::Kind::FileTooLarge); pages check it first, under
// the file's field, with uploadTooLargeText.
inline constexpr qint64 maxUploadFileBytes = 10 * 1024 * 1024;
// "The file is larger than 10 MB. Choose a smaller file.": the limit in words (a source text).
QString uploadTooLargeText();
// Whether the file at `path` is over maxUploadFileBytes (its size read now; a missing file is not).
bool isUploadTooLarge(const QString &path);

// Sends one request and waits for its whole reply. The requests of a thread share one long-lived
// network manager, so kept-alive connections are reused; abandoning an unfinished request closes the
// connection it was using (Qt keeps up to six to a host at once; more wait their turn). Redirects are
// never followed: a 3xx reply is returned like any other. Throws NetworkFailure for transport
// failures, time-outs and bodies over maxReplyBytes (the request is aborted) and ApiRequestCancelled
// when the token is cancelled (likewise).
//
// A request other than GET or HEAD is sent exactly once: Qt's HTTP layer would send it again by itself
// when the connection closes before an answer, so its body (multipart included) goes out through a
// device that cannot be rewound, over HTTP/1.1 without pipelining, and such a resend fails instead
// (on a reused connection too).
// A failure after it went out whole carries NetworkFailure::outcomeUnknown.
QCoro::Task<HttpReply> sendHttp(HttpRequest request);

class OneShotClock;
// The clock that runs the requests' time-outs; none: the event loop's.
void setRequestTimeoutClockForTesting(std::shared_ptr<OneShotClock> clock);

// A multipart/form-data body under `boundary`, as the transport writes one for `multipart`: file parts
// are read now. Throws NetworkFailure when a file cannot be read. (The transport itself never reads a
// file whole: it streams each file part from disk as it is sent.)
// A part's name and file name are written in UTF-8 within double quotes, with `"`, CR and LF written
// as %22, %0D and %0A, as browsers send them.
QByteArray multipartFormBody(const QList<MultipartPart> &parts, const QByteArray &boundary);

// GET and HEAD: the methods the transport may send again and that carry no Idempotency-Key.
bool isSafeMethod(const QByteArray &method);

// A fresh Idempotency-Key (a random version-4 UUID).
QString newIdempotencyKey();

// "base" + "path" unchanged; with a non-empty query map, the map replaces the path's own query.
QUrl serviceUrl(const QString &base, const QString &path, const FormFields &query = {});
