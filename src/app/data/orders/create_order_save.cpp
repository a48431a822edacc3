// The order save request of the order entry holder: local refusals, the multipart request, the
// photos prepared on this machine, and every refusal or failure of the reply as one message.
#include "core/json.h"
#include "data/orders/create_order_provider.h"

#include "core/action_keys.h"
#include "core/api_errors.h"
#include "core/app_config.h"
#include "core/error_translator.h"
#include "core/field_errors.h"
#include "core/http_transport.h"
#include "core/request_outcome.h"
#include "core/workflow_service.h"
#include "data/orders/order_draft_photos.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <array>
#include <utility>

namespace create_order_save_fields {

// The outcome of a reply: the saved order, or the message before translation. (Outside the anonymous
// namespace: the save's coroutine frame holds one.)
struct Judgement {
    std::optional<Json> order;
    QString message;
};

namespace {

const char *const defaultStatus = "Diyaar u ah Jarjarid";

// An amount as a JSON number writes it: exactly its cents, ".0" after a whole number.
QString decimalText(Money amount) { return QString::fromStdString(amount.toJson().dump()); }

Json optionalText(const std::optional<QString> &text) { return text ? Json(json::toStd(*text)) : Json(); }

// The lines as the service takes them: keys in the order below, compact.
QString itemsText(const QList<NewOrderItem> &items) {
    Json lines = Json::array();
    for (const NewOrderItem &line : items) {
        Json map = Json::object();
        map["product_id"] = line.product.id;
        map["quantity"] = line.quantity;
        map["price"] = line.price.toJson();
        map["details"] = optionalText(line.details);
        map["wearer_name"] = optionalText(line.wearerName);
        map["fabric_notes"] = optionalText(line.fabricNotes);
        map["is_customer_fabric"] = line.isCustomerFabric ? 1 : 0;
        Json usage = Json::array();
        for (const NewOrderInventoryUsage &material : line.inventoryUsage)
            usage.push_back(material.toJson());
        map["inventory_usage"] = std::move(usage);
        if (line.id)
            map["id"] = *line.id;
        lines.push_back(std::move(map));
    }
    return json::dumpText(lines);
}

MultipartPart textPart(const QString &name, const QString &value) {
    MultipartPart part;
    part.name = name;
    part.value = value;
    return part;
}

QList<MultipartPart> formFields(const OrderEntry &entry) {
    QList<MultipartPart> parts;
    parts.append(textPart(QStringLiteral("items"), itemsText(entry.items)));
    if (entry.editingOrderId)
        parts.append(textPart(QStringLiteral("_method"), QStringLiteral("PUT")));
    parts.append(
        textPart(QStringLiteral("customer_id"), QString::number(entry.customer ? entry.customer->id : 0)));
    parts.append(textPart(QStringLiteral("branch_id"), QString::number(entry.branchId.value_or(0))));
    parts.append(textPart(QStringLiteral("paid"), decimalText(entry.paid)));
    parts.append(textPart(QStringLiteral("discount"), decimalText(entry.discount)));
    parts.append(
        textPart(QStringLiteral("status"), entry.status.value_or(QString::fromLatin1(defaultStatus))));
    parts.append(textPart(QStringLiteral("order_type"), entry.orderType));
    parts.append(textPart(QStringLiteral("is_free_benefit"),
                          entry.isFreeBenefit ? QStringLiteral("1") : QStringLiteral("0")));
    if (entry.createdAt)
        parts.append(textPart(QStringLiteral("created_at"), *entry.createdAt));
    if (entry.financialAccountId)
        parts.append(
            textPart(QStringLiteral("financial_account_id"), QString::number(*entry.financialAccountId)));
    if (entry.taxRateId)
        parts.append(textPart(QStringLiteral("tax_rate_id"), QString::number(*entry.taxRateId)));
    if (entry.neededDate)
        parts.append(textPart(QStringLiteral("needed_date"), *entry.neededDate));
    if (entry.orderNotes)
        parts.append(textPart(QStringLiteral("order_notes"), *entry.orderNotes));
    return parts;
}

// Refusals before anything is sent; none when the order may be sent.
std::optional<QString> localRefusal(const OrderEntry &entry) {
    if (!entry.customer)
        return QStringLiteral("Fadlan dooro macmiil.");
    if (entry.items.isEmpty())
        return QStringLiteral("Fadlan ku dar shay.");
    if (!entry.branchId)
        return QStringLiteral("Laanta lama helin.");
    if (!entry.editingOrderId && entry.paid > Money() && !entry.financialAccountId)
        return QStringLiteral("Fadlan dooro Account-ka lacagta lagu shubay (EVC, Cash...).");
    return std::nullopt;
}

// The first field error of a 422 body, else `fallback`.
QString firstFieldError(const Json &errors, const QString &fallback) {
    // Only a first field given as a text or a list speaks; any other value leaves the general message.
    if (!errors.is_object() || errors.empty())
        return fallback;
    const Json &first = errors.begin().value();
    if (!first.is_string() && !first.is_array())
        return fallback;
    const QList<FieldError> read = fieldErrorsOf(errors);
    return read.isEmpty() ? fallback : read.front().messages.front();
}

Judgement judgeReply(int status, const QByteArray &body) {
    if (body.trimmed().startsWith('<') || status == 500) {
        if (body.contains("SQLSTATE"))
            return {std::nullopt, QStringLiteral("Cilad Database ah ayaa dhacday. Hubi xogta aad dirtay.")};
        return {std::nullopt, QStringLiteral("Cilad Farsamo (Server Error 500). Fadlan la xiriir maamulka.")};
    }
    const std::optional<Json> decoded = json::parse(body);
    if (!decoded)
        return {std::nullopt, QStringLiteral("Cilad Farsamo: Server-ka jawaab qaldan ayuu soo diray.")};
    if (status == 200 || status == 201) {
        const Json &order = json::field(*decoded, "order");
        return {order.is_object() ? order : Json::object(), {}};
    }
    const std::optional<QString> message = json::optText(json::field(*decoded, "message"));
    if (status == 422)
        return {std::nullopt, firstFieldError(json::field(*decoded, "errors"),
                                              message.value_or(QStringLiteral("Xogta lama aqbalin.")))};
    return {std::nullopt, message.value_or(QStringLiteral("Cilad aan la garanayn"))};
}

// A message of ours that names a photo: translated first, so that the file's name never steers it.
QString photoMessage(const QString &pattern, const QString &path) {
    return ErrorTranslator::translate(pattern).replace(QStringLiteral("{name}"), QFileInfo(path).fileName());
}

std::chrono::milliseconds saveTimeLimit = WorkflowService::operationTimeout;

const char *const unknownSaveText = "Jawaabta keydinta lama helin: dalabku waxaa laga yaabaa inuu kaydsamay. "
                                    "Hubi liiska dalabyada intaadan mar kale keydin.";

} // namespace

// A save that ended without a saved order: the order's own checks, a photo that could not go, or the
// reply judged.
class SaveRefusal : public std::runtime_error {
public:
    SaveRefusal(QString message, bool translated)
        : std::runtime_error(message.toStdString()), message(std::move(message)), translated(translated) {}
    const QString message;
    const bool translated; // else passed through the error translator
};

// The text of a failed save, through the error translator unless it was made translated; `request`: the
// request's own failure (not a refusal of ours or of the reply). A time-out (part of the order may have
// gone out) or a drop once it went out: it may have been saved.
QString saveFailureText(const std::exception &error, bool &request, bool &timedOut) {
    if (const auto *refusal = dynamic_cast<const SaveRefusal *>(&error))
        return refusal->translated ? refusal->message : ErrorTranslator::translate(refusal->message);
    const auto *network = dynamic_cast<const NetworkFailure *>(&error);
    request = true;
    timedOut = network && network->timedOut();
    if (network && (timedOut || network->outcomeUnknown))
        return ErrorTranslator::translate(QString::fromUtf8(unknownSaveText));
    return ErrorTranslator::translate(QStringLiteral("Cilad Internet: ") +
                                      (network ? network->message : QString::fromUtf8(error.what())));
}

// Checks the order, prepares its photos and sends it; the saved order's map, else SaveRefusal or the
// transport's failure. Touches no holder: the cancellation ends it when the holder goes or the account
// changes.
QCoro::Task<Json> sendSave(RequestSession session, OrderEntry order, QList<MultipartPart> parts,
                           QString action, std::shared_ptr<ActionKeys> keys) {
    if (const std::optional<QString> refusal = localRefusal(order))
        throw SaveRefusal(*refusal, false);
    // Every photo the user chose goes with a new order, prepared on this machine into a folder of this
    // save's own, removed when the save ends.
    QTemporaryDir photoFolder;
    for (qsizetype index = 0; !order.editingOrderId && index < order.items.size(); ++index) {
        const NewOrderItem &line = order.items.at(index);
        const std::array<std::pair<QString, std::optional<QString>>, 2> photos{
            {{QStringLiteral("fabric"), line.fabricImage}, {QStringLiteral("design"), line.designImage}}};
        for (const auto &[kind, path] : photos) {
            if (!path || path->trimmed().isEmpty())
                continue;
            if (!QFileInfo(*path).isFile())
                throw SaveRefusal(
                    photoMessage(QStringLiteral("Sawirka {name} lama helin. Fadlan dib ugu dar."), *path),
                    true);
            QString failure = QStringLiteral("No folder for the prepared photos");
            const QString target = photoFolder.filePath(workflowId() + QStringLiteral(".jpg"));
            if (photoFolder.isValid()) {
                failure = co_await OrderDraftPhotos::prepareJpegInBackground(*path, target);
                session.cancellation->throwIfCancelled();
            }
            if (!failure.isEmpty())
                throw SaveRefusal(
                    photoMessage(
                        QStringLiteral("Sawirka {name} lama diyaarin karin. Adeegso JPEG, PNG ama WebP."),
                        *path),
                    true);
            MultipartPart part;
            part.name = QStringLiteral("photos[%1][%2]").arg(index).arg(kind);
            part.filePath = target;
            part.fileName = QFileInfo(target).fileName();
            part.contentType = "image/jpeg";
            parts.append(std::move(part));
        }
    }

    HttpRequest request;
    request.method = "POST";
    QString path = QStringLiteral("/orders");
    if (order.editingOrderId)
        path += u'/' + QString::number(*order.editingOrderId);
    request.url = serviceUrl(AppConfig::apiBase(), path);
    request.headers = {{"Accept", "application/json"}, {"Authorization", "Bearer " + session.token.toUtf8()}};
    request.multipart = std::move(parts);
    request.idempotencyKey = keys->keyFor(action);
    request.timeout = CreateOrderProvider::saveTimeout();
    request.cancellation = session.cancellation;
    const HttpReply reply = co_await sendHttp(std::move(request));
    // A server error after the order went out leaves its outcome unknown: the save's own repeat carries
    // the same key.
    if (reply.status < 500)
        keys->settle(action, nullptr);
    Judgement judgement = judgeReply(reply.status, reply.body);
    if (!judgement.order)
        throw SaveRefusal(judgement.message, false);
    co_return std::move(*judgement.order);
}

} // namespace create_order_save_fields

std::chrono::milliseconds CreateOrderProvider::saveTimeout() {
    return create_order_save_fields::saveTimeLimit;
}

void CreateOrderProvider::setSaveTimeoutForTesting(std::chrono::milliseconds timeout) {
    create_order_save_fields::saveTimeLimit = timeout;
}

QCoro::Task<Called<Json>> CreateOrderProvider::saveOrder() {
    using namespace create_order_save_fields;
    if (saving_)
        co_return Called<Json>{};
    const OrderEntry order = entry_;
    QList<MultipartPart> parts = formFields(order);
    // The save is named by what it sends: pressing save again on the very same order after an unknown
    // outcome carries the same Idempotency-Key.
    QString action = order.editingOrderId ? QString::number(*order.editingOrderId) : QStringLiteral("new");
    for (const MultipartPart &part : parts)
        action += u'|' + part.name + u'=' + part.value;
    for (const NewOrderItem &line : order.items)
        action += u'|' + line.fabricImage.value_or(QString()) + u'|' + line.designImage.value_or(QString());
    const std::shared_ptr<ActionKeys> keys = saveKeys_;
    const std::shared_ptr<ApiCancellation> cancellation = ApiCancellation::create();
    bool request = false;
    bool timedOut = false;
    holder_call::Rules rules{
        .failureText = [&](const std::exception &error) { return saveFailureText(error, request, timedOut); },
        .cancellation = cancellation};
    // Without a session nothing starts, nor is told.
    QCoro::Task<Called<Json>> sending = call(
        [=, this](RequestSession session) {
            saving_ = true;
            saveCancellation_ = cancellation;
            notifyListeners();
            return sendSave(std::move(session), order, parts, action, keys);
        },
        std::move(rules));
    Called<Json> sent = co_await std::move(sending);
    if (request && !timedOut && !isOutcomeUnknown(sent.failure))
        keys->settle(action, nullptr);
    // Dropped: the holder is gone, or the change of account ended the save.
    if (sent.dropped())
        co_return sent;
    if (timedOut)
        sent.outcome = WriteOutcome::unknown(sent.outcome.text);
    saving_ = false;
    saveCancellation_.reset();
    if (sent.ok())
        clearCart();
    else
        notifyListeners();
    co_return sent;
}
