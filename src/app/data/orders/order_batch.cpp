#include "data/orders/order_batch.h"

#include "core/preference_keys.h"
#include "core/workflow_service.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString orderBatchIdText(const Json &value) {
    if (value.is_null())
        return QStringLiteral("null");
    return json::text(value);
}

// An id kept in the store: a whole number or a UUID-shaped text (never a JSON number with a fraction).
bool isStoredId(const Json &value) {
    if (value.is_number_integer())
        return true;
    return value.is_string() && OrderBatch::isSafeId(json::text(value));
}

} // namespace

OrderBatch::EntryState OrderBatch::stateOf(const Json &entry) {
    if (json::has(entry, "receipt"))
        return EntryState::Saved;
    if (json::field(entry, "attempted") == Json(true))
        return EntryState::Awaiting;
    if (json::has(entry, "draft"))
        return EntryState::Ready;
    return EntryState::Empty;
}

QString OrderBatch::storeKey(const Json &user) {
    return prefkeys::orderBatchPrefix + orderBatchIdText(json::field(user, "business_id")) + u'_' +
           orderBatchIdText(json::field(user, "id"));
}

bool OrderBatch::isSafeId(const QString &id) {
    // Anchored on the whole text: "$" alone would also match before a final newline.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        "[0-9]{1,19}|[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}")));
    return pattern.match(id).hasMatch();
}

std::optional<OrderBatch> OrderBatch::read(const std::optional<QString> &stored) {
    OrderBatch batch;
    if (!stored) {
        batch.batchId = workflowId();
        return batch;
    }
    const std::optional<Json> decoded = json::parse(stored->toUtf8());
    if (!decoded || !decoded->is_object())
        return std::nullopt;
    const Json &batchId = json::field(*decoded, "batch_id");
    if (batchId.is_null())
        batch.batchId = workflowId();
    else if (isStoredId(batchId))
        batch.batchId = json::text(batchId);
    else
        return std::nullopt;
    const Json &entries = json::field(*decoded, "entries");
    if (entries.is_null())
        return batch;
    if (!entries.is_array())
        return std::nullopt;
    for (const Json &entry : entries) {
        if (!entry.is_object() || !isStoredId(json::field(entry, "operation_id")) ||
            !json::field(entry, "customer").is_object() ||
            !isStoredId(json::field(json::field(entry, "customer"), "id")))
            return std::nullopt;
        batch.entries.append(entry);
    }
    return batch;
}

QString OrderBatch::text() const {
    Json entryList = Json::array();
    for (const Json &entry : entries)
        entryList.push_back(entry);
    Json stored = Json::object();
    stored["batch_id"] = json::toStd(batchId);
    stored["entries"] = std::move(entryList);
    return json::dumpText(stored);
}

std::optional<QString> OrderBatch::photoFolder(const QString &root, const QString &key,
                                               const QString &batchId, const QString &operationId) {
    if (root.isEmpty() || !key.startsWith(prefkeys::orderBatchPrefix))
        return std::nullopt;
    const QStringList owner = key.mid(prefkeys::orderBatchPrefix.size()).split(u'_');
    if (owner.size() != 2)
        return std::nullopt;
    for (const QString &part : owner)
        if (part != u"null" && !isSafeId(part))
            return std::nullopt;
    if (!isSafeId(batchId) || !isSafeId(operationId))
        return std::nullopt;
    return root + u'/' + key + u'/' + batchId + u'/' + operationId;
}

QString OrderBatch::customerIdOf(const Json &map) {
    return json::text(json::field(json::field(map, "customer"), "id"));
}

QStringList OrderBatch::missingPhotos(const Json &draft) {
    QStringList missing;
    for (const Json &item : json::list(json::field(draft, "items")))
        for (const char *key : {"fabric_image_path", "design_image_path"}) {
            const Json &value = json::field(item, key);
            if (value.is_null())
                continue;
            const QString path = json::text(value);
            if (path.isEmpty() || !QFileInfo(path).isFile())
                missing.append(path);
        }
    return missing;
}
