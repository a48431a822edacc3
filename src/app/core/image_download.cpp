/*
 * Runs one GET through sendHttp and folds a status other than 200 and each exception into the same
 * empty array, so a caller cannot tell them from an empty picture.
 */
#include "core/image_download.h"

#include "core/http_transport.h"

QCoro::Task<QByteArray> downloadImage(QUrl url) {
    HttpRequest request;
    request.url = std::move(url);
    request.headers = {{"Accept", "image/webp,image/*"}};
    QByteArray body;
    try {
        const HttpReply reply = co_await sendHttp(std::move(request));
        if (reply.status == 200)
            body = reply.body;
    } catch (...) {
        // Unreachable, too slow or too large: nothing.
    }
    co_return body;
}
