/*
 * Sends the workflow writes and turns each reply into a JSON object or a WorkflowFailure, whose
 * `rejected` flag tells the caller whether the same request may go out again. Stock and production
 * travel as JSON through postOperation; an order travels as a multipart form whose parts come from
 * orderParts. Both ways meet in sendOperation. orderOperation builds the same order form as bytes
 * to be stored instead of sending it. The two reads go through service::get and need only a map in
 * reply.
 */
#include "core/workflow_service.h"

#include "core/api_client.h"
#include "core/app_config.h"
#include "core/http_transport.h"
#include "core/json.h"
#include "core/pending_operation.h"
#include "core/service_reads.h"

#include <QFileInfo>
#include <QRandomGenerator>

QString workflowId() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    unsigned char bytes[16];
    std::memcpy(bytes, words, sizeof bytes);
    // Byte 6 keeps its low four bits and gets the version, 4, as its high digit: 0xAB becomes
    // 0x4B.
    bytes[6] = (bytes[6] & 0x0F) | 0x40;
    // Byte 8 keeps its low six bits under the variant bits 10, so its first digit is 8, 9, a or b:
    // 0xFF becomes 0xBF.
    bytes[8] = (bytes[8] & 0x3F) | 0x80;
    QString id;
    id.reserve(36);
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give groups of 8-4-4-4-12 digits, the 36 characters
        // reserved above.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            id += u'-';
        id += QLatin1Char(digits[bytes[i] >> 4]);
        id += QLatin1Char(digits[bytes[i] & 0x0F]);
    }
    return id;
}

const QString WorkflowService::photoMissingText = QStringLiteral("Sawirkii lama helin. Fadlan dib ugu dar.");

// The UTF-8 copy is made from `this->message`, because the plain name means the parameter, which
// has already been moved from. It is kept as a member so that the pointer what() returns lives as
// long as the exception.
WorkflowFailure::WorkflowFailure(QString message, bool rejected)
    : message(std::move(message)), rejected(rejected), text_(this->message.toUtf8()) {}

namespace {

// What a failing status says: the field errors as JSON text, else the message, else the default.
WorkflowFailure failureFor(int status, const Json &body, const QString &fallback) {
    QString message = operationMessageOf(body);
    if (message.isEmpty())
        message = fallback;
    // Status 422 or this error code makes the refusal final. Another status, such as 500, leaves
    // `rejected` false, and the caller then repeats the request under its old id.
    const bool rejected = status == 422 || json::field(body, "error_code") == Json("WORKFLOW_REJECTED");
    return WorkflowFailure(message, rejected);
}

// Valid JSON that is an array or a bare value gives none as well, so callers can read fields
// without checking the type again.
std::optional<Json> decodeObject(const QByteArray &body) {
    auto decoded = json::parse(body);
    if (!decoded || !decoded->is_object())
        return std::nullopt;
    return decoded;
}

struct OperationReply {
    // Stays 0 when the reply was too large, since the exception comes before the status is taken
    // over; callers therefore test `object` first.
    int status = 0;
    std::optional<Json> object; // the body when it is a JSON object
};

// Sends the request; a body too large to be read counts as one that is not an object. Transport
// failures pass on to the caller.
QCoro::Task<OperationReply> sendOperation(HttpRequest request) {
    OperationReply result;
    QByteArray body;
    try {
        HttpReply reply = co_await sendHttp(std::move(request));
        result.status = reply.status;
        body = std::move(reply.body);
    } catch (const NetworkFailure &failure) {
        // An oversized reply may still belong to an operation that was applied, so it is not
        // thrown on but ends as an unconfirmed result in the callers.
        if (failure.kind != NetworkFailure::Kind::TooLarge)
            throw;
        // The body stays empty: not an object.
    }
    result.object = decodeObject(body);
    co_return result;
}

// Goes by the file name's ending alone, not by the content: "a.JPG" gives image/jpeg and "b.png"
// gives image/png.
QString photoContentType(const QString &path) {
    QString extension = path.mid(path.lastIndexOf(u'.') + 1).toLower();
    if (extension == u"jpg")
        extension = QStringLiteral("jpeg");
    return QStringLiteral("image/") + extension;
}

// A value of the draft written as a text field.
QString fieldText(const Json &value) {
    // Dumping a string would put JSON quotes round it; a number such as 5 is dumped and arrives as
    // 5.
    if (value.is_string())
        return json::text(value);
    return json::dumpText(value);
}

// Returns the reply's object on 200 or 201 and throws in the other cases. The parameters are taken
// by value because the coroutine still needs them after it has been suspended.
QCoro::Task<Json> postOperation(QString path, QString token, Json body) {
    HttpRequest request;
    request.method = "POST";
    request.url = serviceUrl(AppConfig::apiBase(), path);
    request.headers = {{"Accept", "application/json"},
                       {"Content-Type", "application/json; charset=utf-8"},
                       {"Authorization", "Bearer " + token.toUtf8()}};
    request.body = json::dump(body);
    // The operation id is the key: the same operation sent again is the same action.
    request.idempotencyKey = json::text(json::field(body, "operation_id"));
    request.timeout = WorkflowService::operationTimeout;
    const OperationReply reply = co_await sendOperation(std::move(request));
    // Tested before the status: even a 200 confirms nothing when its body is no object, so the
    // failure is not `rejected` and the same operation id is to be sent again.
    if (!reply.object)
        throw WorkflowFailure(QStringLiteral("Jawaabta lama xaqiijin. Ku celi isla codsiga."), false);
    if (reply.status == 200 || reply.status == 201)
        co_return *reply.object;
    throw failureFor(reply.status, *reply.object, QStringLiteral("Shaqada lama keydin."));
}

// A plain read through ApiClient whose reply must be a map.
QCoro::Task<Json> readMap(QString path, QString token, FormFields query) {
    Json reply = co_await service::get(std::move(path), std::move(token), std::move(query));
    // The reads report a wrong shape as AuthException, not as the WorkflowFailure of the writes,
    // since there is no operation to repeat.
    if (!reply.is_object())
        throw AuthException(ApiClient::unusualAnswerText);
    co_return reply;
}

} // namespace

QCoro::Task<Json> WorkflowService::stock(QString token, Json body) {
    co_return co_await postOperation(QStringLiteral("/workflow/stock"), std::move(token), std::move(body));
}

QCoro::Task<Json> WorkflowService::production(QString token, Json body) {
    co_return co_await postOperation(QStringLiteral("/workflow/production"), std::move(token),
                                     std::move(body));
}

namespace {

// The form fields and photos of an order save; throws WorkflowFailure when a photo is gone.
QList<MultipartPart> orderParts(const QString &batchId, const QString &operationId, const Json &draft) {
    // The parts are appended in a fixed order, which orderOperation needs for giving the same
    // bytes for the same draft.
    QList<MultipartPart> parts;
    auto addField = [&parts](const QString &name, const QString &value) {
        parts.append(MultipartPart{name, value, {}, {}, {}});
    };
    addField(QStringLiteral("operation_id"), operationId);
    addField(QStringLiteral("batch_id"), batchId);
    addField(QStringLiteral("customer_id"), fieldText(json::field(json::field(draft, "customer"), "id")));
    // These fields are sent whatever the draft holds, while the optional ones further down are
    // left out when the draft lacks their key.
    for (const char *key : {"branch_id", "paid", "discount"})
        addField(QString::fromLatin1(key), fieldText(json::field(draft, key)));
    addField(QStringLiteral("order_type"), fieldText(json::field(draft, "order_type")));
    // Only the JSON value true gives "1"; the string "true" or a missing flag gives "0".
    addField(QStringLiteral("is_free_benefit"),
             json::field(draft, "is_free_benefit") == Json(true) ? QStringLiteral("1") : QStringLiteral("0"));
    addField(QStringLiteral("status"), QStringLiteral("Diyaar u ah Jarjarid"));
    for (const char *key :
         {"tax_rate_id", "needed_date", "created_at", "order_notes", "financial_account_id"})
        if (json::has(draft, key))
            addField(QString::fromLatin1(key), fieldText(json::field(draft, key)));

    static const char *const itemKeys[] = {"product_id",   "quantity",       "price",
                                           "details",      "wearer_name",    "is_customer_fabric",
                                           "fabric_notes", "inventory_usage"};
    Json items = Json::array();
    const Json draftItems = json::list(json::field(draft, "items"));
    for (const auto &item : draftItems) {
        Json reduced = Json::object();
        // Each item is cut down to the eight keys above, so the local photo paths and other draft
        // data do not reach the `items` field.
        for (const char *key : itemKeys)
            reduced[key] = json::field(item, key);
        items.push_back(std::move(reduced));
    }
    addField(QStringLiteral("items"), json::dumpText(items));

    // Counts every item, with or without photos, so that the number matches the position in
    // `items`: photos[2][design] belongs to the third item.
    int index = 0;
    for (const auto &item : draftItems) {
        for (const char *kind : {"fabric", "design"}) {
            const Json &pathValue = json::field(
                item, kind == std::string_view("fabric") ? "fabric_image_path" : "design_image_path");
            const QString path = json::text(pathValue).trimmed();
            if (!pathValue.is_string() || path.isEmpty())
                continue;
            // A blank path above means no photo, but a path whose file is gone stops the whole
            // save, so that no order goes out without a photo it names.
            if (!QFileInfo(path).isFile())
                throw WorkflowFailure(WorkflowService::photoMissingText, false);
            // The part carries the path and not the bytes, so the file must still be there when
            // the form is read.
            parts.append(MultipartPart{QStringLiteral("photos[%1][%2]").arg(index).arg(QLatin1String(kind)),
                                       {},
                                       path,
                                       QFileInfo(path).fileName(),
                                       photoContentType(path).toUtf8()});
        }
        ++index;
    }

    return parts;
}

} // namespace

QCoro::Task<Json> WorkflowService::saveOrder(QString token, QString batchId, QString operationId,
                                             Json draft) {
    // Runs before the request is built, so a missing photo fails the save with nothing sent.
    QList<MultipartPart> parts = orderParts(batchId, operationId, draft);
    HttpRequest request;
    request.method = "POST";
    request.url = serviceUrl(AppConfig::apiBase(), QStringLiteral("/workflow/orders"));
    request.headers = {{"Accept", "application/json"}, {"Authorization", "Bearer " + token.toUtf8()}};
    request.multipart = std::move(parts);
    // The same id also stands in the form as `operation_id`; a resend must keep both.
    request.idempotencyKey = operationId;
    request.timeout = operationTimeout;
    request.timeoutCoversHeadOnly = true;
    const OperationReply reply = co_await sendOperation(std::move(request));
    if (!reply.object)
        throw WorkflowFailure(QStringLiteral("Jawaabta keydinta lama xaqiijin. Ku celi isla codsiga."),
                              false);
    if (reply.status == 200 || reply.status == 201) {
        const Json &order = json::field(*reply.object, "order");
        // Success needs an order with an id. A 200 without one is treated as unconfirmed, so the
        // caller repeats the same request.
        if (order.is_object() && json::has(order, "id"))
            co_return order;
        throw WorkflowFailure(QStringLiteral("Dalabka lama xaqiijin. Ku celi isla codsiga."), false);
    }
    throw failureFor(reply.status, *reply.object, QStringLiteral("Dalabka lama keydin."));
}

QCoro::Task<Json> WorkflowService::tasks(QString token, std::optional<qint64> branchId, QString mode,
                                         int page, QString search) {
    FormFields query{{QStringLiteral("mode"), mode},
                     {QStringLiteral("page"), QString::number(page)},
                     {QStringLiteral("search"), search}};
    // Without a branch the parameter is left out altogether, whereas `search` is sent even when
    // empty.
    if (branchId)
        query.append({QStringLiteral("branch_id"), QString::number(*branchId)});
    co_return co_await readMap(QStringLiteral("/workflow/tasks"), std::move(token), std::move(query));
}

QCoro::Task<Json> WorkflowService::receipts(QString token, std::optional<qint64> branchId, int page) {
    FormFields query{{QStringLiteral("page"), QString::number(page)}};
    if (branchId)
        query.append({QStringLiteral("branch_id"), QString::number(*branchId)});
    co_return co_await readMap(QStringLiteral("/workflow/receipts"), std::move(token), std::move(query));
}

PendingOperation WorkflowService::orderOperation(const QString &batchId, const QString &operationId,
                                                 const Json &draft) {
    const QList<MultipartPart> parts = orderParts(batchId, operationId, draft);
    // The boundary follows from the operation id, so that the same draft gives the same bytes again.
    const QByteArray boundary = "quorvane-operation-" + operationId.toUtf8();
    PendingOperation operation;
    operation.id = operationId;
    operation.path = QStringLiteral("/workflow/orders");
    // Must name the very boundary that multipartFormBody gets below, or the parts could not be
    // told apart.
    operation.contentType = "multipart/form-data; boundary=\"" + boundary + '"';
    try {
        operation.body = multipartFormBody(parts, boundary);
    } catch (const NetworkFailure &) {
        // orderParts found the photos, but one can vanish or become unreadable before its bytes
        // are taken in, so this failure gets the same text.
        throw WorkflowFailure(photoMissingText, false);
    }
    // The same limits as in saveOrder, so a stored order is sent under the same terms as a direct
    // one.
    operation.timeout = operationTimeout;
    operation.timeoutCoversHeadOnly = true;
    return operation;
}
