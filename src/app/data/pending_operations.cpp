/*
 * Keeps an operation in the preference store until the service has settled it. keep() writes one
 * of two text forms, the bare body or an envelope, and read() tells them apart by the envelope's
 * key. send() ties the steps together in a fixed order: keep, deliver, then removal according to
 * the outcome. operationOutcomeText() turns that outcome into the words for the user.
 */
#include "data/pending_operations.h"

#include "core/json.h"

#include <platform/preferences.h>

#include <QVariant>

namespace {

const QByteArray jsonContentType = "application/json; charset=utf-8";
constexpr const char *envelopeKey = "pending_operation";

// True when the operation is kept as its own body text: a JSON object posted under its operation id.
bool keptAsBody(const PendingOperation &operation) {
    // The bare body has no room for a method, a content type or the head-only flag, and read()
    // does not set them for it. An operation that differs in one of these must therefore take the
    // envelope.
    if (operation.method != "POST" || operation.contentType != jsonContentType ||
        operation.timeoutCoversHeadOnly)
        return false;
    const std::optional<Json> body = json::parse(operation.body);
    // read() takes the id back out of the body, so a body naming another id would return as a
    // different operation.
    return body && body->is_object() && json::field(*body, "operation_id").is_string() &&
           json::text(json::field(*body, "operation_id")) == operation.id;
}

// Gives nothing when a required field is missing or of the wrong kind. read() then reports the
// record as present but unreadable and leaves it in the store.
std::optional<PendingOperation> fromEnvelope(const Json &envelope) {
    const Json &id = json::field(envelope, "id");
    const Json &method = json::field(envelope, "method");
    const Json &path = json::field(envelope, "path");
    const Json &contentType = json::field(envelope, "content_type");
    const Json &body = json::field(envelope, "body_base64");
    if (!id.is_string() || !method.is_string() || !path.is_string() || !contentType.is_string() ||
        !body.is_string())
        return std::nullopt;
    PendingOperation operation;
    operation.id = json::text(id);
    operation.method = json::text(method).toUtf8();
    operation.path = json::text(path);
    operation.contentType = json::text(contentType).toUtf8();
    // Strict decoding matters here: Qt's default skips invalid characters, and a damaged record
    // would then yield a changed body instead of none.
    const auto decoded =
        QByteArray::fromBase64Encoding(json::text(body).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    operation.body = *decoded;
    // Without "timeout_ms" the operation gets 90000 ms; a stored zero or negative value is refused
    // below.
    operation.timeout = std::chrono::milliseconds(json::integer(json::field(envelope, "timeout_ms"), 90000));
    // Only a JSON true counts; a missing flag, 1 or "true" reads as false.
    operation.timeoutCoversHeadOnly = json::field(envelope, "head_only") == Json(true);
    if (operation.id.isEmpty() || operation.path.isEmpty() || operation.timeout.count() <= 0)
        return std::nullopt;
    return operation;
}

Json envelopeOf(const PendingOperation &operation) {
    Json envelope = Json::object();
    envelope["id"] = json::toStd(operation.id);
    envelope["method"] = operation.method.toStdString();
    envelope["path"] = json::toStd(operation.path);
    envelope["content_type"] = operation.contentType.toStdString();
    // JSON text has to be valid UTF-8 while a body may hold any bytes, so base64 carries it
    // unchanged.
    envelope["body_base64"] = operation.body.toBase64().toStdString();
    envelope["timeout_ms"] = static_cast<qint64>(operation.timeout.count());
    envelope["head_only"] = operation.timeoutCoversHeadOnly;
    // The inner braces form a key and value pair, which makes this an object with the single key
    // read() looks for.
    return Json{{envelopeKey, std::move(envelope)}};
}

} // namespace

PendingOperations::PendingOperations() : store_(preferenceStore()) {}

PendingOperations::PendingOperations(std::shared_ptr<PreferenceStore> store) : store_(std::move(store)) {}

PendingOperations::Stored PendingOperations::read(const QString &key, const QString &path) const {
    Stored stored;
    const std::optional<QVariant> value = store_->value(key);
    if (!value)
        return stored;
    // Set before any decoding, so that each early return below means "unreadable" and not "nothing
    // kept".
    stored.present = true;
    // A value of another kind is as unreadable as bad text.
    if (value->typeId() != QMetaType::QString)
        return stored;
    const QByteArray text = value->toString().toUtf8();
    const std::optional<Json> decoded = json::parse(text);
    if (!decoded || !decoded->is_object())
        return stored;
    // Tested before "operation_id": a broken envelope ends as unreadable and is not tried as a
    // bare body.
    if (json::has(*decoded, envelopeKey)) {
        stored.operation = fromEnvelope(json::field(*decoded, envelopeKey));
        return stored;
    }
    const Json &id = json::field(*decoded, "operation_id");
    if (!id.is_string() || json::text(id).isEmpty())
        return stored;
    // The body is sent as it was kept, not as it would be written again.
    PendingOperation operation;
    operation.id = json::text(id);
    // The bare form does not hold its path, so the caller must pass the one the operation was
    // meant for.
    operation.path = path;
    operation.body = text;
    stored.operation = std::move(operation);
    return stored;
}

bool PendingOperations::keep(const QString &key, const PendingOperation &operation) {
    const QByteArray text = keptAsBody(operation) ? operation.body : json::dump(envelopeOf(operation));
    if (!store_->setValue(key, QString::fromUtf8(text)))
        return false;
    // A write the store reports but does not hold back is no write.
    const std::optional<QVariant> back = store_->value(key);
    // Compares bytes, so a store still holding an older record under the key also counts as a
    // failed write.
    return back && back->typeId() == QMetaType::QString && back->toString().toUtf8() == text;
}

bool PendingOperations::forget(const QString &key) { return store_->remove(key); }

// The parameters are taken by value because the coroutine outlives the call; references could
// dangle once it suspends.
QCoro::Task<OperationResult> PendingOperations::send(QString key, PendingOperation operation, QString token) {
    if (!keep(key, operation))
        co_return OperationResult{};
    // The queue may be gone when the answer comes: only the store is held.
    const std::shared_ptr<PreferenceStore> store = store_;
    const OperationResult result = co_await deliver(std::move(operation), std::move(token));
    // After Unconfirmed or NotSent the record stays, so the owner can read it and send the same
    // operation again. Removal goes by key alone, so a key must serve one operation at a time.
    if (result.outcome == OperationOutcome::Applied || result.outcome == OperationOutcome::Rejected)
        store->remove(key);
    co_return result;
}

// Does not touch the store: an owner calling this directly must keep and remove its own record.
QCoro::Task<OperationResult> PendingOperations::deliver(PendingOperation operation, QString token) {
    return deliverOperation(std::move(operation), std::move(token));
}

QString operationOutcomeText(const OperationResult &result, const OperationTexts &texts) {
    switch (result.outcome) {
    case OperationOutcome::Applied:
        return {};
    case OperationOutcome::Rejected:
        return result.message.isEmpty() ? texts.refused : result.message;
    case OperationOutcome::Unconfirmed:
        // A readable reply comes first, then the status decides: 502 without a reply gives
        // texts.unreadable, status 0 gives texts.unconfirmed.
        if (result.reply)
            return result.message.isEmpty() ? texts.refused : result.message;
        return result.status != 0 ? texts.unreadable : texts.unconfirmed;
    case OperationOutcome::NotSent:
        break;
    }
    return result.message.isEmpty() ? texts.unconfirmed : result.message;
}
