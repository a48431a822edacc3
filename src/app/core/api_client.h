#pragma once

#include "core/api_errors.h"
#include "core/http_transport.h"
#include "core/json_fwd.h"
#include "core/one_shot_clock.h"

#include <QList>
#include <QPair>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The REST client of the service API. Static operations only, plus four hook slots through which the
// session learns that the service signed the user out or suspended the account.
class ApiClient {
public:
    using Hook = std::function<void()>;
    using TokenProvider = std::function<std::optional<QString>()>;

    static constexpr std::chrono::milliseconds defaultTimeout{20000};

    // Defined in the client's own file: a slot defined here would be constructed once for every
    // file that includes this header, each time the library is loaded.
    static Hook onUnauthorized;
    static Hook onAccountSuspended;
    static Hook onSuspensionRevoked;
    static TokenProvider sessionTokenProvider;

    // Build options as a named local before a co_await: GCC 12 destroys a braced temporary inside a
    // co_await expression twice.
    struct GetOptions {
        std::shared_ptr<ApiCancellation> cancellation;
        FormFields queryParams; // non-empty: replaces the path's own query
        std::optional<std::chrono::milliseconds> timeout;
    };

    // The calls other than GET send `idempotencyKey` as "Idempotency-Key": the caller's key of one user
    // action, kept for the user's own repeat of it; empty: a fresh key. A failure after such a request
    // went out with no answer is an AuthException with `outcomeUnknown` and outcomeUnknownText.
    static QCoro::Task<Json> get(QString path);
    static QCoro::Task<Json> post(QString path, Json body, QString idempotencyKey = {});
    static QCoro::Task<Json> authGet(QString path, QString token, GetOptions options = {});
    static QCoro::Task<Json> authPost(QString path, QString token); // no body
    static QCoro::Task<Json> authPost(QString path, QString token, std::optional<Json> body,
                                      QString idempotencyKey = {});
    static QCoro::Task<Json> authPut(QString path, QString token, Json body, QString idempotencyKey = {});
    static QCoro::Task<Json> authPatch(QString path, QString token, Json body, QString idempotencyKey = {});
    // A 204 reply yields a null value without its body being read.
    static QCoro::Task<Json> authDelete(QString path, QString token,
                                        std::optional<std::chrono::milliseconds> timeout = std::nullopt,
                                        QString idempotencyKey = {});
    // files: part name -> local file path; each file part carries the file's own name.
    static QCoro::Task<Json> authMultipartPost(QString path, QString token, FormFields files,
                                               FormFields fields = {}, QString idempotencyKey = {});

    // The header lists, in the order they are sent.
    static HttpHeaders publicHeaders();
    static HttpHeaders authHeaders(const QString &token);
    static HttpHeaders multipartHeaders(const QString &token);

    // The unit of the bot-challenge waits (2 and 4 of them). One second in the program; tests shorten it.
    static void setRetryDelayUnitForTesting(std::chrono::milliseconds unit);
    // The clock those waits run on; none: the event loop's.
    static void setRetryClockForTesting(std::shared_ptr<OneShotClock> clock);

    // Texts of the failures that carry no status code.
    static const QString busyText;
    static const QString unusualAnswerText;
    static const QString connectionText;
    static const QString timeoutText;
    static const QString unexpectedText;
    static const QString outcomeUnknownText;
};
