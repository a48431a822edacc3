/*
 * Builds an operation from a JSON body, sends it once and sorts the ending into an outcome. The
 * body is serialised when the operation is made, and deliverOperation passes those bytes and the
 * id on unchanged. It then judges in turn a transport failure, an unreadable answer and the
 * status.
 */
#include "core/pending_operation.h"

#include "core/api_errors.h"
#include "core/app_config.h"
#include "core/http_transport.h"
#include "core/json.h"
#include "core/request_outcome.h"

PendingOperation PendingOperation::ofJson(const QString &path, const Json &body) {
    PendingOperation operation;
    operation.id = json::text(json::field(body, "operation_id"));
    operation.path = path;
    operation.body = json::dump(body);
    return operation;
}

QString operationMessageOf(const Json &reply) {
    const Json &errors = json::field(reply, "errors");
    const Json &text = json::field(reply, "message");
    // Field errors win whenever they are not null, so even an empty errors object is returned as
    // JSON text and hides the message.
    if (!errors.is_null())
        return json::dumpText(errors);
    if (!text.is_null())
        return text.is_string() ? json::text(text) : json::dumpText(text);
    return {};
}

QCoro::Task<OperationResult> deliverOperation(PendingOperation operation, QString token) {
    HttpRequest request;
    request.method = operation.method;
    request.url = serviceUrl(AppConfig::apiBase(), operation.path);
    request.headers = {{"Accept", "application/json"},
                       {"Content-Type", operation.contentType},
                       {"Authorization", "Bearer " + token.toUtf8()}};
    request.body = operation.body;
    request.idempotencyKey = operation.id;
    request.timeout = operation.timeout;
    request.timeoutCoversHeadOnly = operation.timeoutCoversHeadOnly;
    // Starts as NotSent with status 0, which a network failure with a known outcome returns
    // unchanged.
    OperationResult result;
    QByteArray body;
    try {
        HttpReply reply = co_await sendHttp(std::move(request));
        result.status = reply.status;
        body = std::move(reply.body);
    } catch (const NetworkFailure &failure) {
        // The transport knows whether the request went out whole: only then may it have been applied.
        if (failure.kind == NetworkFailure::Kind::TooLarge || isOutcomeUnknown(std::current_exception()))
            result.outcome = OperationOutcome::Unconfirmed;
        co_return result;
    }
    // Decoded before the status is judged: a 200 with an HTML page or a JSON list ends as
    // Unconfirmed, still carrying status 200.
    std::optional<Json> decoded = json::parse(body);
    if (decoded && decoded->is_object())
        result.reply = std::move(*decoded);
    if (!result.reply) {
        // An answer that cannot be read says nothing of what happened.
        result.outcome = OperationOutcome::Unconfirmed;
        co_return result;
    }
    if (result.status == 200 || result.status == 201) {
        result.outcome = OperationOutcome::Applied;
        co_return result;
    }
    result.message = operationMessageOf(*result.reply);
    // A 409 with this error_code is Rejected; a 409 or 500 without it stays Unconfirmed.
    const bool rejected =
        result.status == 422 || json::field(*result.reply, "error_code") == Json("WORKFLOW_REJECTED");
    result.outcome = rejected ? OperationOutcome::Rejected : OperationOutcome::Unconfirmed;
    co_return result;
}
