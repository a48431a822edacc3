/*
 * Holds the measurement catalogue, one customer's values and the signed-in customer's own
 * measurements, and tells its listeners when they change. Loads and writes go through call(),
 * which hands the request a session and returns a result that may be dropped; a dropped result
 * must not touch the members, since the holder may be gone or serve another account. Loads replace
 * a list, writes patch it from the reply, and deletes take the entry out first and put it back on
 * failure. The lists stay raw JSON, and sets(), types() and values() read records from them on
 * demand.
 */
#include "data/customers/measurement_provider.h"

#include "core/error_text.h"
#include "core/json.h"

#include <QtDebug>

#include <memory>

// The two delete prefixes are put before the error's text in the exception remove() throws; the
// third text is shown alone, in place of the cause.
const QString MeasurementProvider::setDeleteFailedPrefix = QStringLiteral("Lama tirtiri karin qaybta: ");
const QString MeasurementProvider::typeDeleteFailedPrefix =
    QStringLiteral("Lama tirtiri karin nooca cabbirka: ");
const QString MeasurementProvider::ownMeasurementsFailedText =
    QStringLiteral("Cabbirrada lama soo rari karin. Dib u tijaabi.");

namespace {

// An entry of a list is matched by its "id" (a number equal to `id`).
bool hasMeasurementId(const Json &entry, qint64 id) {
    const Json &value = json::field(entry, "id");
    // JSON numbers compare by value, so 5 and 5.0 both match the id 5, while the text "5" does
    // not.
    return value.is_number() && value == Json(id);
}

// Only the first match is replaced. When the entry is no longer in the list, the update is
// discarded and nothing is added.
void replaceEntry(Json &list, qint64 id, Json updated) {
    for (Json &entry : list) {
        if (hasMeasurementId(entry, id)) {
            entry = std::move(updated);
            return;
        }
    }
}

// The signed-in customer's own measurements, by shop.
QCoro::Task<QList<OwnMeasurementShop>> readOwnMeasurements(MeasurementService &service,
                                                           RequestSession session) {
    const Json reply = co_await service.getMyMeasurements(std::move(session));
    QList<OwnMeasurementShop> read;
    // Entries that are no maps are skipped here, because OwnMeasurementShop::fromJson would turn
    // them into empty shops.
    for (const Json &entry : MeasurementProvider::ownMeasurementEntries(reply))
        if (entry.is_object())
            read.append(OwnMeasurementShop::fromJson(entry));
    co_return read;
}

// The same reply as a message attaches it, read with a service of its own.
QCoro::Task<std::optional<QList<SharedMeasurement>>> readShared(RequestSession session) {
    // A local of the coroutine, so it lives until the reply has come, whatever happens to the
    // holder meanwhile.
    MeasurementService service;
    const Json reply = co_await service.getMyMeasurements(std::move(session));
    co_return sharedMeasurements(reply);
}

// Reads each entry by itself, so one bad entry costs only itself: of three with a bad second, the
// first and third are returned in order. Other exceptions still pass through, and the raw list
// keeps the bad entry.
template <typename Record>
QList<Record> readableRecords(const Json &list) {
    QList<Record> records;
    for (const Json &entry : list) {
        try {
            records.append(Record::fromJson(entry));
        } catch (const ReplyShapeError &) {
            // left out
        }
    }
    return records;
}

} // namespace

// The entries as the service sent them: `types` belongs to the set last loaded and `values` to the
// customer last loaded. Each starts as an array, never null.
struct MeasurementProvider::Lists {
    Json sets = Json::array();
    Json types = Json::array();
    Json values = Json::array();
};

MeasurementProvider::MeasurementProvider(QObject *parent)
    : AccountScopedHolder(parent), lists_(std::make_unique<Lists>()) {}

// Clears the old error of the same side only, so a load of types leaves a general error standing.
void MeasurementProvider::startLoading(Side side) {
    if (side == Side::Types) {
        isLoadingTypes_ = true;
        typesError_.reset();
    } else {
        isLoading_ = true;
        errorMessage_.reset();
    }
    notifyListeners();
}

void MeasurementProvider::stopLoading(Side side) {
    if (side == Side::Types)
        isLoadingTypes_ = false;
    else
        isLoading_ = false;
    // Callers set the list and the error before this, so listeners see the finished state in one
    // go.
    notifyListeners();
}

// Does not notify; the caller does so once the list fits the error.
void MeasurementProvider::setError(const QString &text, Side side) {
    if (side == Side::Types)
        typesError_ = text;
    else
        errorMessage_ = text;
}

QCoro::Task<> MeasurementProvider::fetchMeasurementSets() {
    QCoro::Task<Called<Json>> reading = call([this](RequestSession session) {
        // The sets held stay visible during the load, unlike the types, which are emptied when
        // theirs starts.
        startLoading(Side::General);
        return service_.getMeasurementSets(std::move(session));
    });
    const Called<Json> read = co_await std::move(reading);
    if (read.dropped())
        co_return;
    if (read.value) {
        lists_->sets = *read.value;
    } else {
        setError(read.outcome.text, Side::General);
        // A failed load does not keep the old sets: listeners find an empty list along with the
        // error text.
        lists_->sets = Json::array();
    }
    stopLoading(Side::General);
}

// The shared path of the adds, updates and saves. `apply` gets the reply only on success, so a
// failed write leaves the lists as they were. Its text travels in the returned outcome and is not
// put into errorMessage_ or typesError_.
QCoro::Task<WriteOutcome> MeasurementProvider::write(std::function<QCoro::Task<Json>(RequestSession)> request,
                                                     std::function<void(Json)> apply) {
    QCoro::Task<Called<Json>> sending = call(std::move(request), writeRules());
    const Called<Json> sent = co_await std::move(sending);
    if (sent.ok()) {
        apply(*sent.value);
        notifyListeners();
    }
    co_return sent.outcome;
}

holder_call::Rules MeasurementProvider::writeRules() {
    return {.prefix = ExceptionPrefix::kept, .failureText = [](const std::exception &failure) {
                // The message of an AuthException is handed on word for word; other failures get
                // their text from failureText.
                if (const auto *refused = dynamic_cast<const AuthException *>(&failure))
                    return refused->message;
                return failureText(failure, ExceptionPrefix::kept);
            }};
}

QCoro::Task<WriteOutcome> MeasurementProvider::addMeasurementSet(QString name) {
    // The created set from the reply is put at the end, without loading the list again.
    return write(
        [this, name](RequestSession session) { return service_.createMeasurementSet(name, session); },
        [this](Json created) { lists_->sets.push_back(std::move(created)); });
}

QCoro::Task<WriteOutcome> MeasurementProvider::updateMeasurementSet(QString name, qint64 setId) {
    return write(
        [this, name, setId](RequestSession session) {
            return service_.updateMeasurementSet(name, setId, std::move(session));
        },
        [this, setId](Json updated) { replaceEntry(lists_->sets, setId, std::move(updated)); });
}

// Removes the entry before the service has answered. With ids 1, 2, 3 and a delete of 2, listeners
// see 1, 3 at once, and 1, 2, 3 again if the request fails. Success ends quietly; failure leaves
// the error text on the side and throws MeasurementDeleteFailure.
QCoro::Task<> MeasurementProvider::remove(Side side, std::function<QCoro::Task<>(RequestSession)> request,
                                          qint64 id, QString failedPrefix) {
    // Has to be a copy: listOf returns a reference to the live list, which the request below
    // overwrites.
    const Json before = listOf(side);
    QCoro::Task<Called<void>> sending = call([this, side, id, request](RequestSession session) {
        Json kept = Json::array();
        for (const Json &entry : listOf(side))
            if (!hasMeasurementId(entry, id))
                kept.push_back(entry);
        // Replaced and announced before the request is made, so the entry disappears without
        // waiting for the network.
        listOf(side) = std::move(kept);
        notifyListeners();
        return request(std::move(session));
    });
    const Called<void> sent = co_await std::move(sending);
    // Tested before success, as the members may not be touched from here on. A dropped delete that
    // failed ends as a cancelled request, one that did not fail returns normally.
    if (sent.dropped()) {
        // A holder gone, or a list that belongs to another account now: nothing to put back, and
        // nobody to tell.
        if (sent.failure)
            throw ApiRequestCancelled();
        co_return;
    }
    if (sent.ok())
        co_return;
    const QString text = errorTextOf(sent.failure);
    setError(text, side);
    // Error and list are both in place before the single notification, which in turn must come
    // before the throw.
    listOf(side) = before;
    notifyListeners();
    throw MeasurementDeleteFailure(failedPrefix + text);
}

QCoro::Task<> MeasurementProvider::deleteMeasurementSet(qint64 setId) {
    std::function<QCoro::Task<>(RequestSession)> request = [this, setId](RequestSession session) {
        return service_.deleteMeasurementSet(std::move(session), setId);
    };
    co_await remove(Side::General, std::move(request), setId, setDeleteFailedPrefix);
}

QCoro::Task<> MeasurementProvider::fetchMeasurementTypes(qint64 setId) {
    // A newer load or a clearing (also the one of a change of account) owns the slice once it counts
    // the generation up.
    QCoro::Task<Called<Json>> reading = call(
        [this, setId](RequestSession session) {
            // Emptied at the start so that the types of the set shown before never appear under
            // the new one.
            lists_->types = Json::array();
            startLoading(Side::Types);
            return service_.getMeasurementTypes(std::move(session), setId);
        },
        {.generation = &typesGeneration_});
    const Called<Json> read = co_await std::move(reading);
    // The loading flag is left alone too: it now belongs to the newer load, or the clearing has
    // already reset it.
    if (read.dropped())
        co_return;
    if (read.value) {
        lists_->types = *read.value;
    } else {
        setError(read.outcome.text, Side::Types);
        lists_->types = Json::array();
    }
    stopLoading(Side::Types);
}

QCoro::Task<WriteOutcome> MeasurementProvider::addMeasurementType(QString displayName, QString dataKey,
                                                                  qint64 setId) {
    return write(
        [this, displayName, dataKey, setId](RequestSession session) {
            return service_.createMeasurementType(displayName, dataKey, setId, std::move(session));
        },
        [this](Json created) { lists_->types.push_back(std::move(created)); });
}

QCoro::Task<WriteOutcome> MeasurementProvider::updateMeasurementType(QString displayName, QString dataKey,
                                                                     qint64 typeId) {
    return write(
        [this, displayName, dataKey, typeId](RequestSession session) {
            return service_.updateMeasurementType(displayName, dataKey, std::move(session), typeId);
        },
        [this, typeId](Json updated) { replaceEntry(lists_->types, typeId, std::move(updated)); });
}

// Works on the types list and reports through typesError_, where deleting a set uses the general
// error.
QCoro::Task<> MeasurementProvider::deleteMeasurementType(qint64 typeId) {
    std::function<QCoro::Task<>(RequestSession)> request = [this, typeId](RequestSession session) {
        return service_.deleteMeasurementType(std::move(session), typeId);
    };
    co_await remove(Side::Types, std::move(request), typeId, typeDeleteFailedPrefix);
}

// Resets the loading flag itself, because the load it drops returns before reaching stopLoading.
// It does not notify.
void MeasurementProvider::clearTypes() {
    ++typesGeneration_;
    isLoadingTypes_ = false;
    lists_->types = Json::array();
    typesError_.reset();
}

QCoro::Task<> MeasurementProvider::fetchCustomerMeasurements(qint64 customerId) {
    QCoro::Task<Called<Json>> reading = call(
        [this, customerId](RequestSession session) {
            isLoadingCustomerMeasurements_ = true;
            // The previous customer's values go before the new ones are asked for, so they are
            // never shown for the wrong person.
            lists_->values = Json::array();
            customerMeasurementsFailed_ = false;
            notifyListeners();
            return service_.getCustomerMeasurements(std::move(session), customerId);
        },
        {.generation = &customerGeneration_});
    const Called<Json> read = co_await std::move(reading);
    if (read.dropped())
        co_return;
    if (read.value)
        lists_->values = *read.value;
    else
        qDebug("Customer measurements fetch failed: %s", qUtf8Printable(whatOf(read.failure)));
    // Tells a failed load from a customer without values, as the list is empty in both cases. The
    // cause goes to the debug log only.
    customerMeasurementsFailed_ = !read.value;
    isLoadingCustomerMeasurements_ = false;
    notifyListeners();
}

QCoro::Task<WriteOutcome> MeasurementProvider::saveMeasurements(qint64 customerId,
                                                                QList<MeasurementValue> values) {
    // The body has the form {"measurements": [{"type_id": 7, "value": "42"}]}, with the value sent
    // as text even when it is a number.
    Json entries = Json::array();
    for (const MeasurementValue &entry : values)
        entries.push_back(Json{{"type_id", entry.typeId}, {"value", json::toStd(entry.value)}});
    Json body = Json::object();
    body["measurements"] = std::move(entries);
    // The values held (and any load of them still on its way) are from before the save: the slot is
    // emptied so that nobody shows or sends them again.
    return write(
        [this, customerId, body](RequestSession session) {
            return service_.saveCustomerMeasurements(customerId, body, std::move(session));
        },
        [this](Json) { clearCustomerMeasurements(); });
}

// Drops a load still on its way and empties the slot without notifying; after a save, write()
// notifies once this has run.
void MeasurementProvider::clearCustomerMeasurements() {
    ++customerGeneration_;
    isLoadingCustomerMeasurements_ = false;
    lists_->values = Json::array();
    customerMeasurementsFailed_ = false;
}

// Touches the general error only; typesError_ stays, and listeners are not told.
void MeasurementProvider::clearErrors() { errorMessage_.reset(); }

// A reply without a "status" counts as empty, even when it holds "data". Any status other than
// "success" throws, as does "data" that is neither null nor a list. The entries come back as a
// copy, independent of the reply.
Json MeasurementProvider::ownMeasurementEntries(const Json &reply) {
    const Json &status = json::field(reply, "status");
    if (status.is_null())
        return Json::array();
    if (!status.is_string() || status.get_ref<const std::string &>() != "success")
        throw ReplyShapeError("own measurements: the service answered without success");
    const Json &data = json::field(reply, "data");
    if (data.is_null())
        return Json::array();
    if (!data.is_array())
        throw ReplyShapeError("own measurements: \"data\" is not a list");
    return data;
}

QCoro::Task<> MeasurementProvider::fetchMyMeasurements() {
    QCoro::Task<Called<QList<OwnMeasurementShop>>> reading = call(
        [this](RequestSession session) {
            // Shares the loading flag and the error with the load of the sets, but has a
            // generation of its own.
            isLoading_ = true;
            errorMessage_.reset();
            notifyListeners();
            return readOwnMeasurements(service_, std::move(session));
        },
        {.generation = &ownGeneration_});
    const Called<QList<OwnMeasurementShop>> read = co_await std::move(reading);
    if (read.dropped())
        co_return;
    if (read.value) {
        ownMeasurements_ = *read.value;
    } else {
        qDebug("Own measurements fetch failed: %s", qUtf8Printable(whatOf(read.failure)));
        ownMeasurements_.clear();
        // Users get the fixed text whatever went wrong; the cause is only in the debug log.
        errorMessage_ = ownMeasurementsFailedText;
    }
    isLoading_ = false;
    notifyListeners();
}

bool MeasurementProvider::clearAccountData() {
    // Has to be worked out before the clearing below, which wipes everything it looks at. The
    // result tells the caller whether there was anything to clear; no notification is sent here.
    const bool held = !lists_->sets.empty() || !lists_->types.empty() || !lists_->values.empty() ||
                      errorMessage_ || typesError_ || isLoading_ || isLoadingTypes_ ||
                      isLoadingCustomerMeasurements_ || customerMeasurementsFailed_ ||
                      !ownMeasurements_.isEmpty();
    // Counting the generations up drops every load still on its way; the writes compare the epoch.
    clearTypes();
    clearCustomerMeasurements();
    ++ownGeneration_;
    ownMeasurements_.clear();
    isLoading_ = false;
    errorMessage_.reset();
    lists_->sets = Json::array();
    return held;
}

// Changes no member and notifies nobody. None is returned both when the read fails and when the
// reply itself yields none; only a failure is logged.
QCoro::Task<std::optional<QList<SharedMeasurement>>> MeasurementProvider::readSharedMeasurements() {
    QCoro::Task<Called<std::optional<QList<SharedMeasurement>>>> reading = call(&readShared);
    Called<std::optional<QList<SharedMeasurement>>> read = co_await std::move(reading);
    if (read.failure)
        qDebug("Shared measurements read failed: %s", qUtf8Printable(whatOf(read.failure)));
    co_return read.ok() ? std::move(*read.value) : std::nullopt;
}

// Defined here because deleting the lists needs the complete Lists type, which only this source
// file has.
MeasurementProvider::~MeasurementProvider() = default;

// This and the next two return the live list, so a later load or write changes what the reference
// shows; a caller who needs a fixed state must copy it.
const Json &MeasurementProvider::measurementSets() const { return lists_->sets; }

const Json &MeasurementProvider::measurementTypes() const { return lists_->types; }

const Json &MeasurementProvider::customerMeasurements() const { return lists_->values; }

// Covers the two sides that remove() works on; the customer's values have no side.
Json &MeasurementProvider::listOf(Side side) { return side == Side::Types ? lists_->types : lists_->sets; }

// Builds the records anew on each call, so the result is the caller's own and can be shorter than
// the raw list.
QList<MeasurementSet> MeasurementProvider::sets() const {
    return readableRecords<MeasurementSet>(lists_->sets);
}

QList<MeasurementType> MeasurementProvider::types() const {
    return readableRecords<MeasurementType>(lists_->types);
}

QList<CustomerMeasurement> MeasurementProvider::values() const {
    return readableRecords<CustomerMeasurement>(lists_->values);
}
