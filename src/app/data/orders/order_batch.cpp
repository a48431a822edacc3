/*
 * Keeps a batch of orders, one entry per customer, as JSON text in the preference store, and
 * tracks how far each order has got. `readStored` and `store` move the whole batch; changes to an
 * entry stay in memory until `store` is called. An entry gets a draft, is marked as attempted, and
 * then takes the result through `recordOutcome`, which leaves it saved, released for another try
 * or still awaiting an answer. Reading is strict: one unreadable part refuses the batch, so a
 * damaged text is not mistaken for an empty one.
 */
#include "data/orders/order_batch.h"

#include "core/json.h"
#include "core/money.h"
#include "core/preference_keys.h"
#include "core/workflow_service.h"
#include "data/customers/customer.h"

#include <platform/image_picker.h>
#include <platform/preferences.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QVariant>

// Tells the user to repeat the same order and leave its data unchanged; `recordOutcome` passes it
// on as one of its texts.
const QString OrderBatch::uncertainText =
    QStringLiteral("Jawaabta lama xaqiijin. Ku celi isla dalabka; xogtiisa ha beddelin.");

namespace {

// An id kept in the store: a whole number or a UUID-shaped text (never a JSON number with a fraction).
// A JSON integer counts by its digits, as a text id does: the writer keeps the id as text, so a number
// the text rule refuses (a sign, more than 19 digits) would be taken once and refused after the save.
bool isStoredId(const Json &value) {
    if (!value.is_number_integer() && !value.is_string())
        return false;
    return OrderBatch::isSafeId(json::text(value));
}

// The customer's id is kept as the whole number it reads as: a stored id is taken only when that number
// is the id itself (not a UUID, which reads as no number, nor one beyond the integer range).
bool customerIdKept(const Json &value, qint64 read) {
    if (!isStoredId(value))
        return false;
    // 9999999999999999999 has 19 digits and so passes `isSafeId`, but it is beyond the qint64
    // range, so `toLongLong` clears `whole` and the id is refused.
    bool whole = false;
    const qlonglong id = json::text(value).toLongLong(&whole);
    return whole && id == read;
}

} // namespace

// `photoFolder` takes this key apart again and expects two parts joined by "_" after the prefix,
// so the two must change together.
QString OrderBatch::storeKey(const SessionUser &user) {
    return prefkeys::orderBatchPrefix + user.storeKeyPart;
}

// Neither form can be empty or hold a slash, a dot or an underscore. `photoFolder` relies on this
// to use an id as one folder name and to split the key at "_".
bool OrderBatch::isSafeId(const QString &id) {
    // Anchored on the whole text: "$" alone would also match before a final newline.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        "[0-9]{1,19}|[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}")));
    return pattern.match(id).hasMatch();
}

// Nothing stored gives a new, empty batch, while a text that cannot be read gives none, so a
// caller can tell first use from damaged data.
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
    // An id given here exists only in memory until `store` writes it.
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
    // A bad entry refuses the whole batch and is not skipped: a skipped one would be gone after
    // the next `store`, together with its record of an attempted order. Inside the loop `stored`
    // is the entry's map and hides the parameter.
    for (const Json &stored : entries) {
        std::optional<OrderBatchEntry> entry = OrderBatchEntry::fromJson(stored);
        if (!entry)
            return std::nullopt;
        batch.entries.append(std::move(*entry));
    }
    return batch;
}

QString OrderBatch::text() const {
    Json entryList = Json::array();
    for (const OrderBatchEntry &entry : entries)
        entryList.push_back(entry.toJson());
    Json stored = Json::object();
    stored["batch_id"] = json::toStd(batchId);
    stored["entries"] = std::move(entryList);
    return json::dumpText(stored);
}

// Only builds the path and touches no disk. A key of the prefix and "3_7", with batch "15" and
// operation "21", gives root/key/15/21.
std::optional<QString> OrderBatch::photoFolder(const QString &root, const QString &key,
                                               const QString &batchId, const QString &operationId) {
    if (root.isEmpty() || !key.startsWith(prefkeys::orderBatchPrefix))
        return std::nullopt;
    // `split` keeps empty parts, so "_7" still counts as two parts and is then refused by the id
    // test; "3" and "3_7_9" fail on the count.
    const QStringList owner = key.mid(prefkeys::orderBatchPrefix.size()).split(u'_');
    if (owner.size() != 2)
        return std::nullopt;
    // The literal text "null" is accepted in place of either id.
    for (const QString &part : owner)
        if (part != u"null" && !isSafeId(part))
            return std::nullopt;
    if (!isSafeId(batchId) || !isSafeId(operationId))
        return std::nullopt;
    return root + u'/' + key + u'/' + batchId + u'/' + operationId;
}

// Reads the customer map inside the draft, which is kept apart from the entry's own `customer`.
QString OrderBatch::customerIdOf(const Json &draft) {
    return json::text(json::field(json::field(draft, "customer"), "id"));
}

QStringList OrderBatch::missingPhotos(const Json &draft) {
    QStringList missing;
    for (const Json &item : json::list(json::field(draft, "items")))
        for (const char *key : {"fabric_image_path", "design_image_path"}) {
            const Json &value = json::field(item, key);
            // Null means that no photo was picked. An empty path, a folder or a file that has gone
            // is listed as missing; the answer holds only for the moment of the call.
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
    // `toString()` would convert many other types to text, so a value not stored as a string is
    // refused before that.
    if (value->typeId() != QMetaType::QString)
        return std::nullopt;
    return read(value->toString());
}

// Replaces everything under `key`. On false the change may exist in memory only, so callers should
// check the result.
bool OrderBatch::store(const QString &key) const { return preferenceStore()->setValue(key, text()); }

// The order of the tests matters. A saved entry still has `attempted` set, and an attempted one
// still has its draft, so testing in another order would report Awaiting for a saved entry or
// Ready for an attempted one.
OrderBatchEntry::State OrderBatchEntry::state() const {
    if (!receipt.is_null())
        return State::Saved;
    if (attempted)
        return State::Awaiting;
    if (!draft.is_null())
        return State::Ready;
    return State::Empty;
}

// The operation id is set once here; drafts, attempts and outcomes leave it alone, so a repeated
// order keeps the same id.
OrderBatchEntry OrderBatchEntry::forCustomer(const Customer &customer) {
    OrderBatchEntry entry;
    entry.operationId = workflowId();
    entry.customer = customer;
    return entry;
}

std::optional<OrderBatchEntry> OrderBatchEntry::fromJson(const Json &stored) {
    if (!stored.is_object())
        return std::nullopt;
    const Json &operationId = json::field(stored, "operation_id");
    const Json &customer = json::field(stored, "customer");
    if (!isStoredId(operationId) || !customer.is_object())
        return std::nullopt;
    OrderBatchEntry entry;
    try {
        entry.customer = Customer::fromJson(customer);
    } catch (const std::exception &) {
        return std::nullopt;
    }
    // Has to follow `Customer::fromJson`, since it compares the stored id with the number that was
    // read from it.
    if (!customerIdKept(json::field(customer, "id"), entry.customer.id))
        return std::nullopt;
    entry.operationId = json::text(operationId);
    // Only the JSON value true counts; 1, "true" or a missing field leaves the entry unattempted.
    entry.attempted = json::field(stored, "attempted") == Json(true);
    entry.draft = json::field(stored, "draft");
    entry.receipt = json::field(stored, "receipt");
    if (json::has(stored, "error"))
        entry.error = json::text(json::field(stored, "error"));
    return entry;
}

// Only these five customer fields survive a save. A null draft or receipt is left out, and reads
// back as null.
Json OrderBatchEntry::toJson() const {
    Json map = Json::object();
    map["id"] = customer.id;
    map["business_id"] = customer.businessId;
    map["name"] = json::toStd(customer.name);
    map["phone"] = json::toStd(customer.phone);
    map["branch_id"] = customer.branchId ? Json(*customer.branchId) : Json();
    Json stored = Json::object();
    stored["operation_id"] = json::toStd(operationId);
    stored["customer"] = std::move(map);
    stored["attempted"] = attempted;
    if (!draft.is_null())
        stored["draft"] = draft;
    if (!receipt.is_null())
        stored["receipt"] = receipt;
    if (error)
        stored["error"] = json::toStd(*error);
    return stored;
}

QString OrderBatchEntry::receiptId() const { return json::text(json::field(receipt, "id")); }

int OrderBatchEntry::itemCount() const {
    const Json &items = json::field(draft, "items");
    return items.is_array() ? static_cast<int>(items.size()) : 0;
}

QString OrderBatchEntry::branchText() const {
    const Json &branch = json::field(draft, "branch_id");
    if (branch.is_null())
        return QStringLiteral("—");
    // A text is shown without the quotes that dumping it as JSON would add; a number 3 gives "3".
    return branch.is_string() ? json::text(branch) : json::dumpText(branch);
}

namespace {
// An amount that cannot be read shows a dash, which keeps it distinct from a real zero.
QString draftMoneyText(const Json &value) {
    const std::optional<Money> amount = Money::fromJson(value);
    return amount ? amount->text() : QStringLiteral("—");
}
} // namespace

QString OrderBatchEntry::totalText() const { return draftMoneyText(json::field(draft, "summary_total")); }

QString OrderBatchEntry::dueText() const { return draftMoneyText(json::field(draft, "summary_due")); }

// Leaves `attempted` and `receipt` as they are, so a new draft does not turn an awaiting or saved
// entry back into a ready one.
void OrderBatchEntry::setDraft(Json map) {
    draft = std::move(map);
    error.reset();
}

// Call this and store the batch before sending: if the program stops in between, the entry reads
// back as Awaiting and not as Ready.
void OrderBatchEntry::markAttempted() {
    attempted = true;
    error.reset();
}

// The draft stays, so the entry is Ready again and shows `message` until the next draft or attempt
// clears it.
void OrderBatchEntry::release(const QString &message) {
    attempted = false;
    error = message;
}

// Returns true when the outcome is known, which includes a rejection, and false while it is still
// open. It changes memory only.
bool OrderBatchEntry::recordOutcome(const OperationResult &result) {
    const OperationTexts texts{QStringLiteral("Dalabka lama keydin."),
                               QStringLiteral("Jawaabta keydinta lama xaqiijin. Ku celi isla codsiga."),
                               OrderBatch::uncertainText};
    switch (result.outcome) {
    case OperationOutcome::Applied: {
        // An Applied result must carry a reply, as it is dereferenced without a test. An order
        // without an id gives no receipt, and the entry stays attempted.
        const Json &order = json::field(*result.reply, "order");
        if (order.is_object() && json::has(order, "id")) {
            receipt = order;
            error.reset();
            return true;
        }
        error = QStringLiteral("Dalabka lama xaqiijin. Ku celi isla codsiga.");
        return false;
    }
    case OperationOutcome::Rejected:
        release(operationOutcomeText(result, texts));
        return true;
    case OperationOutcome::Unconfirmed:
    case OperationOutcome::NotSent:
        break;
    }
    // `attempted` is not cleared here, so an entry marked before sending stays Awaiting and can be
    // repeated with the same operation id.
    error = operationOutcomeText(result, texts);
    return false;
}

// The draft keeps its paths, so call this only once its photos are no longer needed;
// `missingPhotos` would list any file that was removed. Values that are not text are skipped.
void OrderBatch::removePickedCopies(const Json &draft) {
    const Json &items = json::field(draft, "items");
    if (!items.is_array())
        return;
    for (const Json &item : items)
        for (const char *key : {"fabric_image_path", "design_image_path"})
            if (const Json &path = json::field(item, key); path.is_string())
                ImagePicker::removeCopy(json::text(path));
}
