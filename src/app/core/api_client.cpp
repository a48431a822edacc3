/*
 * Turns each REST call into an HttpRequest, sends it and hands back decoded JSON or throws. The
 * public methods differ mainly in headers, body and time limit; all of them end in execute, which
 * sends, decodes through safeJsonDecode and lets handleResponse map the status to a value or an
 * AuthException. Along the way a 401 or a suspension 403 calls a session hook, and a challenge
 * page leads to a wait and another attempt. The hook slots, the token provider, the delay unit and
 * the retry clock are shared by all calls in the process.
 */
#include "core/api_client.h"
#include "core/api_post_timeout.h"
#include "core/json.h"

#include "core/app_config.h"
#include "core/json_reply.h"

#include <QFileInfo>

ApiClient::Hook ApiClient::onUnauthorized;
ApiClient::Hook ApiClient::onAccountSuspended;
ApiClient::Hook ApiClient::onSuspensionRevoked;
ApiClient::TokenProvider ApiClient::sessionTokenProvider;

const QString ApiClient::busyText =
    QStringLiteral("Server-ku wuu mashquulsan yahay. Fadlan dib u isku day daqiiqad kaddib.");
const QString ApiClient::unusualAnswerText =
    QStringLiteral("Server-ku si aan caadi ahayn ayuu ugu jawaabay. Fadlan dib u isku day.");
const QString ApiClient::connectionText =
    QStringLiteral("Internet-kaaga hubi. Ku xidh network ka dibna dib u isku day.");
const QString ApiClient::timeoutText = QStringLiteral("No respond. Fadlan dib u isku day.");
const QString ApiClient::unexpectedText = QStringLiteral("Qalad lama filaan ah. Fadlan dib u isku day.");
const QString ApiClient::outcomeUnknownText =
    QStringLiteral("Jawaab lama helin: codsigu waxaa laga yaabaa inuu dhacay. Hubi intaadan ku celin.");

namespace {

using std::chrono::milliseconds;

const QByteArray userAgent = "QuorvaneApp/2.0 (Qt; Mobile)";
const QByteArray appPlatform = "qt";
const QByteArray jsonType = "application/json";
const QByteArray jsonBodyType = "application/json; charset=utf-8";

// A function-local static is built on first use, so a setter may run before this file's own
// globals are initialised.
milliseconds &delayUnit() {
    static milliseconds unit{1000};
    return unit;
}

std::shared_ptr<OneShotClock> &retryClock() {
    static std::shared_ptr<OneShotClock> clock;
    return clock;
}

// A bot-challenge page found while decoding a reply.
struct BotChallenge {};

// A reply that breaks the shape the status mapping relies on.
struct MalformedReply {};

// Looks for a substring because the header may carry parameters: "application/json; charset=utf-8"
// passes.
bool isJsonReply(const HttpReply &reply) {
    const QByteArray type = reply.contentType.toLower();
    return type.contains("application/json") || type.contains("text/json");
}

bool isBotChallenge(const HttpReply &reply) {
    // JSON is ruled out first, since a genuine answer may hold a word such as "challenge" in its
    // data.
    if (isJsonReply(reply))
        return false;
    static const QByteArrayList markers{"<script>", "document.cookie", "document.location.reload",
                                        "challenge", "cf-browser-verification"};
    for (const auto &marker : markers)
        if (reply.body.contains(marker))
            return true;
    return false;
}

// A large body is parsed on a worker thread; the value is moved back to this one.
QCoro::Task<Json> safeJsonDecode(HttpReply reply) {
    // The challenge test has to precede the "<!" test: a challenge page may also start with a
    // doctype, and it would then fail at once as busy instead of being retried. A body that is
    // neither still goes to the parser, so JSON sent under another content type is accepted.
    if (!isJsonReply(reply)) {
        if (isBotChallenge(reply))
            throw BotChallenge{};
        if (reply.body.trimmed().startsWith("<!"))
            throw AuthException(ApiClient::busyText);
    }
    std::optional<Json> decoded = co_await json::parseInBackground(std::move(reply.body));
    // Thrown without a status code; execute reads that absence, together with the status that
    // arrived, as an unreadable answer.
    if (!decoded)
        throw AuthException(ApiClient::unusualAnswerText);
    co_return std::move(*decoded);
}

// The body's text under `key`: absent when missing or null, MalformedReply when not text.
std::optional<QString> textEntry(const Json &body, const char *key) {
    const Json &value = json::field(body, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw MalformedReply{};
    return json::text(value);
}

// The first fallback serves an object without a message, the second a body that is no object at
// all. An empty text counts as a message and is returned as it is.
QString messageOr(const Json &body, const QString &mapFallback, const QString &otherFallback) {
    if (const auto message = textEntry(body, "message"))
        return *message;
    return body.is_object() ? mapFallback : otherFallback;
}

// Keeps a late reply to an old token from ending the session that replaced it: if the user has
// signed in again meanwhile, the tokens differ and no hook runs. Without a provider each reply
// counts as current; with a provider, a missing token or a request without Authorization never
// does.
bool carriedCurrentToken(const std::optional<QByteArray> &authorization) {
    if (!ApiClient::sessionTokenProvider)
        return true;
    const std::optional<QString> token = ApiClient::sessionTokenProvider();
    if (!token || !authorization)
        return false;
    return *authorization == "Bearer " + token->toUtf8();
}

void callHook(const ApiClient::Hook &hook) {
    if (!hook)
        return;
    try {
        hook();
    } catch (...) {
        // A hook only starts work of its own; its failures never replace the reply's error.
    }
}

// Takes the body by value: a successful reply's body is moved through, never copied.
Json handleResponse(int status, Json body, const std::optional<QByteArray> &authorization) {
    switch (status) {
    case 200:
    case 201:
    case 202:
    case 204:
        return body;
    // The session hooks run before the failure is built: a reply whose message has an odd type still
    // signs out or suspends.
    case 401: {
        if (carriedCurrentToken(authorization))
            callHook(ApiClient::onUnauthorized);
        const QString message = messageOr(body, QStringLiteral("Fasax la'aanta. Dib u soo gal."),
                                          QStringLiteral("Fasax la'aan."));
        throw AuthException(message, 401);
    }
    case 403: {
        const bool revoked = json::field(body, "session_revoked") == Json(true);
        const bool suspended = json::field(body, "error_code") == Json("ACCOUNT_SUSPENDED");
        if (suspended && carriedCurrentToken(authorization)) {
            // One slot is used, not both: a revoked session goes to onSuspensionRevoked if that is
            // set, and otherwise falls back to onAccountSuspended.
            if (revoked && ApiClient::onSuspensionRevoked)
                callHook(ApiClient::onSuspensionRevoked);
            else
                callHook(ApiClient::onAccountSuspended);
        }
        const std::optional<QString> errorCode = textEntry(body, "error_code");
        const QString message =
            messageOr(body, QStringLiteral("Ogolaansho la'aanta."), QStringLiteral("Ogolaansho la'aan."));
        throw AuthException(message, 403, std::nullopt, errorCode, revoked);
    }
    case 422: {
        std::optional<Json> errors;
        if (body.is_object()) {
            const Json &fieldErrors = json::field(body, "errors");
            // The field errors may sit under "errors" or be the body itself, so {"phone": ["..."]}
            // is passed on whole. A body that is no object leaves `errors` unset.
            if (fieldErrors.is_null())
                errors = body;
            else if (fieldErrors.is_object())
                errors = fieldErrors;
            else
                throw MalformedReply{};
        }
        throw AuthException(QStringLiteral("Fadlan sax xogta:"), 422, errors);
    }
    case 429: {
        QString message =
            messageOr(body, QStringLiteral("Isku day badan. Fadlan sug waxyar ka dibna dib u isku day."),
                      QStringLiteral("Isku day badan. Fadlan sug waxyar ka dibna dib u isku day."));
        // Only this exact text is replaced; other messages reach the user as sent.
        if (message == u"Too Many Attempts.")
            message = QStringLiteral("Waxaad samaysay isku dayo xad dhaaf ah. Fadlan sug inyar.");
        // The rest of the body travels as the exception's `errors`, without the diagnostic entries
        // and without the message, which is carried separately. A body holding nothing but a
        // message becomes {"attempts_left": 0, "retry_after_hours": 1}.
        Json lockout = body.is_object() ? body : Json::object();
        for (const char *key : {"exception", "file", "line", "trace", "message"})
            lockout.erase(key);
        if (!lockout.contains("attempts_left")) {
            lockout["attempts_left"] = 0;
            lockout["retry_after_hours"] = 1;
        }
        // No status code is set, yet execute still takes the outcome as known, because the 429 it
        // recorded is neither a success nor a server error.
        throw AuthException(message, std::nullopt, lockout);
    }
    case 500:
    case 502:
    case 503: {
        // Unlike messageOr this accepts a message of any type and dumps it as text. A
        // MalformedReply here would lose the status, which execute needs to mark a write's outcome
        // as unknown.
        const Json &message = json::field(body, "message");
        if (!message.is_null())
            throw AuthException(message.is_string() ? json::text(message) : json::dumpText(message), status);
        throw AuthException(QStringLiteral("Server-ku wuxuu la kulmay cilad gudaha ah. Dib u isku day."),
                            status);
    }
    // Every status not listed above is a failure, a 206 as much as a 404. A 404 with an object but
    // no message reads "Cilad aan la garanayn (404)."
    default:
        throw AuthException(messageOr(body, QStringLiteral("Cilad aan la garanayn (%1).").arg(status),
                                      QStringLiteral("Cilad %1").arg(status)),
                            status);
    }
}

AuthException networkError(const NetworkFailure &failure) {
    // Tested before the kind: a timeout after the request went out must warn that the action may
    // have happened, not invite a plain repeat.
    if (failure.outcomeUnknown) {
        AuthException unknown(ApiClient::outcomeUnknownText);
        unknown.outcomeUnknown = true;
        return unknown;
    }
    switch (failure.kind) {
    case NetworkFailure::Kind::Connection:
        return AuthException(ApiClient::connectionText);
    case NetworkFailure::Kind::Timeout:
        return AuthException(ApiClient::timeoutText);
    case NetworkFailure::Kind::TooLarge:
        return AuthException(ApiClient::unusualAnswerText);
    case NetworkFailure::Kind::FileTooLarge:
        return AuthException(uploadTooLargeText());
    case NetworkFailure::Kind::Other:
        break;
    }
    return AuthException(ApiClient::unexpectedText);
}

// Waits n units; with a token a cancel ends the wait at once with ApiRequestCancelled.
QCoro::Task<> retryDelay(int units, std::shared_ptr<ApiCancellation> token) {
    Latch latch;
    if (token) {
        // A token emits its signal once, so one cancelled earlier would never fire the latch and
        // the full wait would run.
        token->throwIfCancelled();
        // The latch is also the connection's context object, so its destruction drops the
        // connection and the captured reference cannot outlive it.
        QObject::connect(token.get(), &ApiCancellation::cancelled, &latch, [&latch] { latch.fire(); });
    }
    const std::shared_ptr<OneShotClock> clock = retryClock() ? retryClock() : OneShotClock::system();
    std::unique_ptr<OneShotClock::Timer> timer =
        clock->start(delayUnit() * units, [&latch] { latch.fire(); });
    co_await latch.wait();
    timer.reset();
    // The latch opens for the timer and for a cancel alike; asking the token again tells them
    // apart.
    if (token)
        token->throwIfCancelled();
}

std::optional<QByteArray> authorizationOf(const HttpHeaders &headers) {
    for (const auto &[name, value] : headers)
        if (name.toLower() == "authorization")
            return value;
    return std::nullopt;
}

// One call: up to three attempts, retrying only a bot-challenge page.
QCoro::Task<Json> execute(HttpRequest request, bool deleteCall = false) {
    // Taken from the request itself, so that the hooks compare the token that was sent with the
    // one current when the reply arrives.
    const std::optional<QByteArray> authorization = authorizationOf(request.headers);
    const auto token = request.cancellation;
    // Only methods that can change something on the service need the outcome-unknown marking
    // below.
    const bool write = !isSafeMethod(request.method);
    for (int attempt = 1;; ++attempt) {
        bool challenged = false;
        int answered = 0; // the status of the answer that came back; 0 before one came
        try {
            if (token)
                token->throwIfCancelled();
            // The request is not moved, because a later attempt sends it again. The token is
            // checked after each suspension, as a cancel may arrive during any of them.
            const HttpReply reply = co_await sendHttp(request);
            answered = reply.status;
            if (token)
                token->throwIfCancelled();
            // Only authDelete asks for this shortcut; for other calls a 204 is decoded like any
            // answer.
            if (deleteCall && reply.status == 204)
                co_return Json();
            Json body = co_await safeJsonDecode(reply);
            if (token)
                token->throwIfCancelled();
            co_return handleResponse(reply.status, std::move(body), authorization);
        } catch (const ApiRequestCancelled &) {
            throw;
        } catch (const AuthException &error) {
            // A server error after a change went out whole says nothing of whether it was applied, nor
            // does an answer that cannot be read under a success or server-error status.
            const int status = error.statusCode.value_or(0);
            // A 200 whose body cannot be parsed counts, since the change may have been made; an
            // unparsable 400 does not, since the service refused the request.
            const bool unreadable =
                !error.statusCode && (answered >= 500 || (answered >= 200 && answered < 300));
            if (write && (status >= 500 || unreadable) && !error.outcomeUnknown) {
                // Copied because the caught exception is const; message, status and errors stay as
                // they were and only the flag is added.
                AuthException unknown = error;
                unknown.outcomeUnknown = true;
                throw unknown;
            }
            throw;
        } catch (const BotChallenge &) {
            if (attempt >= 3)
                throw AuthException(ApiClient::busyText);
            // C++ forbids co_await inside a handler, so this only sets a flag and the wait follows
            // after the try block.
            challenged = true;
        } catch (const NetworkFailure &failure) {
            // A cancel can surface as a transport failure; the caller should then see the
            // cancellation, not a network error.
            if (token && token->isCancelled())
                throw ApiRequestCancelled();
            throw networkError(failure);
        } catch (...) {
            // MalformedReply ends here too and becomes the unexpected-error text.
            if (token && token->isCancelled())
                throw ApiRequestCancelled();
            throw AuthException(ApiClient::unexpectedText);
        }
        // Waits 2 units after the first attempt and 4 after the second; a third challenge throws
        // above. With a unit of one second that adds 6 seconds at most. A cancel during the wait
        // leaves the loop directly, outside the try block.
        if (challenged)
            co_await retryDelay(attempt * 2, token);
    }
}

// Takes the headers by value because it edits them: the charset is added only when there is a
// body. A POST without one keeps the plain "application/json" type and sends no content.
HttpRequest jsonRequest(const QByteArray &method, const QString &path, HttpHeaders headers,
                        const std::optional<Json> &body) {
    HttpRequest request;
    request.method = method;
    request.url = serviceUrl(AppConfig::apiBase(), path);
    if (body) {
        for (auto &[name, value] : headers)
            if (name == "Content-Type")
                value = jsonBodyType;
        request.body = json::dump(*body);
    }
    request.headers = std::move(headers);
    return request;
}

} // namespace

HttpHeaders ApiClient::publicHeaders() {
    return {{"Accept", jsonType},
            {"Content-Type", jsonType},
            {"User-Agent", userAgent},
            {"X-Requested-With", "XMLHttpRequest"},
            {"X-App-Platform", appPlatform}};
}

HttpHeaders ApiClient::authHeaders(const QString &token) {
    HttpHeaders headers = publicHeaders();
    headers.append({"Authorization", "Bearer " + token.toUtf8()});
    return headers;
}

// Leaves out Content-Type, because a multipart type must name the boundary between the parts,
// which is not known here.
HttpHeaders ApiClient::multipartHeaders(const QString &token) {
    return {{"Accept", jsonType},
            {"Authorization", "Bearer " + token.toUtf8()},
            {"User-Agent", userAgent},
            {"X-Requested-With", "XMLHttpRequest"},
            {"X-App-Platform", appPlatform}};
}

void ApiClient::setRetryDelayUnitForTesting(std::chrono::milliseconds unit) { delayUnit() = unit; }

void ApiClient::setRetryClockForTesting(std::shared_ptr<OneShotClock> clock) {
    retryClock() = std::move(clock);
}

// Like the other coroutines here it takes its arguments by value, so they live in the coroutine
// frame and survive the caller's own copies while the call is suspended.
QCoro::Task<Json> ApiClient::get(QString path) {
    co_return co_await execute(jsonRequest("GET", path, publicHeaders(), std::nullopt));
}

QCoro::Task<Json> ApiClient::post(QString path, Json body, QString idempotencyKey) {
    HttpRequest request = jsonRequest("POST", path, publicHeaders(), body);
    request.idempotencyKey = std::move(idempotencyKey);
    co_return co_await execute(std::move(request));
}

QCoro::Task<Json> ApiClient::authGet(QString path, QString token, GetOptions options) {
    HttpRequest request = jsonRequest("GET", path, authHeaders(token), std::nullopt);
    if (!options.queryParams.isEmpty())
        request.url = serviceUrl(AppConfig::apiBase(), path, options.queryParams);
    request.timeout = options.timeout.value_or(defaultTimeout);
    request.cancellation = std::move(options.cancellation);
    co_return co_await execute(std::move(request));
}

QCoro::Task<Json> ApiClient::authPost(QString path, QString token) {
    // Not a coroutine itself: it returns the other overload's task, and the explicit nullopt
    // selects that overload.
    return authPost(std::move(path), std::move(token), std::nullopt);
}

QCoro::Task<Json> ApiClient::authPost(QString path, QString token, std::optional<Json> body,
                                      QString idempotencyKey) {
    HttpRequest request = jsonRequest("POST", path, authHeaders(token), body);
    request.idempotencyKey = std::move(idempotencyKey);
    co_return co_await execute(std::move(request));
}

// authPost with a time limit chosen by the caller. It is defined in this file because jsonRequest
// and execute are local to it.
QCoro::Task<Json> authPostWithin(QString path, QString token, std::optional<Json> body,
                                 std::chrono::milliseconds timeout, QString idempotencyKey) {
    HttpRequest request = jsonRequest("POST", path, ApiClient::authHeaders(token), body);
    request.idempotencyKey = std::move(idempotencyKey);
    request.timeout = timeout;
    co_return co_await execute(std::move(request));
}

QCoro::Task<Json> ApiClient::authPut(QString path, QString token, Json body, QString idempotencyKey) {
    HttpRequest request = jsonRequest("PUT", path, authHeaders(token), body);
    request.idempotencyKey = std::move(idempotencyKey);
    co_return co_await execute(std::move(request));
}

QCoro::Task<Json> ApiClient::authPatch(QString path, QString token, Json body, QString idempotencyKey) {
    HttpRequest request = jsonRequest("PATCH", path, authHeaders(token), body);
    request.idempotencyKey = std::move(idempotencyKey);
    co_return co_await execute(std::move(request));
}

QCoro::Task<Json> ApiClient::authDelete(QString path, QString token,
                                        std::optional<std::chrono::milliseconds> timeout,
                                        QString idempotencyKey) {
    HttpRequest request = jsonRequest("DELETE", path, authHeaders(token), std::nullopt);
    request.timeout = timeout.value_or(defaultTimeout);
    request.idempotencyKey = std::move(idempotencyKey);
    // The true makes execute return null for a 204 before any decoding.
    co_return co_await execute(std::move(request), true);
}

QCoro::Task<Json> ApiClient::authMultipartPost(QString path, QString token, FormFields files,
                                               FormFields fields, QString idempotencyKey) {
    // Built by hand, since jsonRequest would serialise a JSON body and set its type.
    HttpRequest request;
    request.method = "POST";
    request.idempotencyKey = std::move(idempotencyKey);
    request.url = serviceUrl(AppConfig::apiBase(), path);
    request.headers = multipartHeaders(token);
    request.timeout = defaultTimeout;
    request.timeoutCoversHeadOnly = true;
    QList<MultipartPart> parts;
    // Text fields go before the files, each group in the caller's order. A file part holds the
    // path and the bare name, so "/tmp/a.jpg" is sent as "a.jpg".
    for (const auto &[name, value] : fields)
        parts.append(MultipartPart{name, value, {}, {}, {}});
    for (const auto &[name, filePath] : files)
        parts.append(MultipartPart{name, {}, filePath, QFileInfo(filePath).fileName(), {}});
    request.multipart = std::move(parts);
    co_return co_await execute(std::move(request));
}
