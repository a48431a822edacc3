#include "data/orders/order_batch.h"

#include "core/money.h"
#include "core/preference_keys.h"
#include "core/workflow_service.h"
#include "data/customers/customer.h"

#include <platform/image_picker.h>
#include <platform/preferences.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QVariant>

const QString OrderBatch::uncertainText =
    QStringLiteral("Jawaabta lama xaqiijin. Ku celi isla dalabka; xogtiisa ha beddelin.");

namespace {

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

QString OrderBatch::storeKey(const SessionUser &user) {
    return prefkeys::orderBatchPrefix + user.storeKeyPart;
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

std::optional<OrderBatch> OrderBatch::readStored(const QString &key) {
    const std::optional<QVariant> value = preferenceStore()->value(key);
    if (!value)
        return read(std::nullopt);
    if (value->typeId() != QMetaType::QString)
        return std::nullopt;
    return read(value->toString());
}

bool OrderBatch::store(const QString &key) const { return preferenceStore()->setValue(key, text()); }

bool OrderBatch::recordOutcome(Json &entry, const OperationResult &result) {
    const OperationTexts texts{QStringLiteral("Dalabka lama keydin."),
                               QStringLiteral("Jawaabta keydinta lama xaqiijin. Ku celi isla codsiga."),
                               uncertainText};
    switch (result.outcome) {
    case OperationOutcome::Applied: {
        const Json &order = json::field(*result.reply, "order");
        if (order.is_object() && json::has(order, "id")) {
            entry["receipt"] = order;
            entry.erase("error");
            return true;
        }
        entry["error"] = json::toStd(QStringLiteral("Dalabka lama xaqiijin. Ku celi isla codsiga."));
        return false;
    }
    case OperationOutcome::Rejected:
        entry["error"] = json::toStd(operationOutcomeText(result, texts));
        entry["attempted"] = false;
        return true;
    case OperationOutcome::Unconfirmed:
    case OperationOutcome::NotSent:
        break;
    }
    entry["error"] = json::toStd(operationOutcomeText(result, texts));
    return false;
}

OrderBatchEntry OrderBatchEntry::fromJson(const Json &entry) {
    OrderBatchEntry read;
    read.operationId = OrderBatch::operationIdOf(entry);
    read.customerName = json::text(json::field(json::field(entry, "customer"), "name"));
    read.attempted = OrderBatch::isAttempted(entry);
    read.hasDraft = json::has(entry, "draft");
    read.hasReceipt = json::has(entry, "receipt");
    read.receiptId = json::text(json::field(json::field(entry, "receipt"), "id"));
    if (json::has(entry, "error"))
        read.error = json::text(json::field(entry, "error"));
    const Json &draft = json::field(entry, "draft");
    const Json &items = json::field(draft, "items");
    read.itemCount = items.is_array() ? static_cast<int>(items.size()) : 0;
    const Json &branch = json::field(draft, "branch_id");
    if (branch.is_null())
        read.branchText = QStringLiteral("—");
    else
        read.branchText = branch.is_string() ? json::text(branch) : json::dumpText(branch);
    const auto moneyText = [](const Json &value) {
        const std::optional<Money> amount = Money::fromJson(value);
        return amount ? amount->text() : QStringLiteral("—");
    };
    read.totalText = moneyText(json::field(draft, "summary_total"));
    read.dueText = moneyText(json::field(draft, "summary_due"));
    return read;
}

Json OrderBatch::newEntry(const Customer &customer) {
    Json map = Json::object();
    map["id"] = customer.id;
    map["business_id"] = customer.businessId;
    map["name"] = json::toStd(customer.name);
    map["phone"] = json::toStd(customer.phone);
    map["branch_id"] = customer.branchId ? Json(*customer.branchId) : Json();
    Json entry = Json::object();
    entry["operation_id"] = json::toStd(workflowId());
    entry["customer"] = std::move(map);
    entry["attempted"] = false;
    return entry;
}

QString OrderBatch::operationIdOf(const Json &entry) {
    return json::text(json::field(entry, "operation_id"));
}

Customer OrderBatch::customerOf(const Json &entry) {
    return Customer::fromJson(json::field(entry, "customer"));
}

bool OrderBatch::isAttempted(const Json &entry) { return json::field(entry, "attempted") == Json(true); }

const Json &OrderBatch::draftOf(const Json &entry) { return json::field(entry, "draft"); }

const Json &OrderBatch::receiptOf(const Json &entry) { return json::field(entry, "receipt"); }

void OrderBatch::setDraft(Json &entry, Json draft) {
    entry["draft"] = std::move(draft);
    entry.erase("error");
}

void OrderBatch::setError(Json &entry, const QString &message) { entry["error"] = json::toStd(message); }

void OrderBatch::markAttempted(Json &entry) {
    entry["attempted"] = true;
    entry.erase("error");
}

void OrderBatch::release(Json &entry, const QString &message) {
    entry["attempted"] = false;
    entry["error"] = json::toStd(message);
}

void OrderBatch::removePickedCopies(const Json &draft) {
    const Json &items = json::field(draft, "items");
    if (!items.is_array())
        return;
    for (const Json &item : items)
        for (const char *key : {"fabric_image_path", "design_image_path"})
            if (const Json &path = json::field(item, key); path.is_string())
                ImagePicker::removeCopy(json::text(path));
}
