#include "data/customers/measurement_provider.h"

#include "core/error_text.h"
#include "core/json.h"

#include <QPointer>
#include <QtDebug>

#include <memory>

const QString MeasurementProvider::setDeleteFailedPrefix = QStringLiteral("Lama tirtiri karin qaybta: ");
const QString MeasurementProvider::typeDeleteFailedPrefix =
    QStringLiteral("Lama tirtiri karin nooca cabbirka: ");
const QString MeasurementProvider::ownMeasurementsFailedText =
    QStringLiteral("Cabbirrada lama soo rari karin. Dib u tijaabi.");

namespace {

// An entry of a list is matched by its "id" (a number equal to `id`).
bool hasMeasurementId(const Json &entry, qint64 id) {
    const Json &value = json::field(entry, "id");
    return value.is_number() && value == Json(id);
}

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

struct MeasurementProvider::Lists {
    Json sets = Json::array();
    Json types = Json::array();
    Json values = Json::array();
};

MeasurementProvider::MeasurementProvider(QObject *parent)
    : AccountScopedHolder(parent), lists_(std::make_unique<Lists>()) {}

void MeasurementProvider::startLoading(Side side) {
    if (side == Side::Types) {
        isLoadingTypes_ = true;
        typesError_.reset();
    } else {
        isLoading_ = true;
        errorMessage_.reset();
    }
    fieldErrors_.reset();
    notifyListeners();
}

void MeasurementProvider::stopLoading(Side side) {
    if (side == Side::Types)
        isLoadingTypes_ = false;
    else
        isLoading_ = false;
    notifyListeners();
}

void MeasurementProvider::setError(const QString &text, Side side, OptionalJson errors) {
    if (side == Side::Types)
        typesError_ = text;
    else
        errorMessage_ = text;
    fieldErrors_ = std::move(errors);
}

QCoro::Task<> MeasurementProvider::fetchMeasurementSets() {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    const QPointer<MeasurementProvider> self(this);
    const quint64 epoch = accountEpoch();
    startLoading(Side::General);
    std::optional<Json> reply;
    std::exception_ptr failure;
    try {
        reply = co_await service_.getMeasurementSets(std::move(token));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || accountEpoch() != epoch)
        co_return;
    if (failure) {
        setError(errorTextOf(failure), Side::General);
        lists_->sets = Json::array();
    } else {
        lists_->sets = std::move(*reply);
    }
    stopLoading(Side::General);
}

QCoro::Task<bool> MeasurementProvider::write(Side side, std::function<QCoro::Task<Json>()> request,
                                             std::function<void(Json)> apply) {
    const QPointer<MeasurementProvider> self(this);
    const quint64 epoch = accountEpoch();
    startLoading(side);
    std::optional<Json> reply;
    std::exception_ptr failure;
    try {
        reply = co_await request();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || accountEpoch() != epoch)
        co_return false;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const AuthException &e) {
            setError(e.message, side, e.errors);
        } catch (...) {
            setError(errorTextOf(failure), side);
        }
        stopLoading(side);
        co_return false;
    }
    apply(std::move(*reply));
    stopLoading(side);
    co_return true;
}

QCoro::Task<bool> MeasurementProvider::addMeasurementSet(QString name) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return false;
    QString token = *session;
    // Named locals: a temporary inside a co_await expression is not safe with GCC 12.
    std::function<QCoro::Task<Json>()> request = [this, name, token] {
        return service_.createMeasurementSet(name, token);
    };
    std::function<void(Json)> apply = [this](Json created) { lists_->sets.push_back(std::move(created)); };
    co_return co_await write(Side::General, std::move(request), std::move(apply));
}

QCoro::Task<bool> MeasurementProvider::updateMeasurementSet(QString name, qint64 setId) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return false;
    QString token = *session;
    std::function<QCoro::Task<Json>()> request = [this, name, setId, token] {
        return service_.updateMeasurementSet(name, setId, token);
    };
    std::function<void(Json)> apply = [this, setId](Json updated) {
        for (Json &entry : lists_->sets) {
            if (hasMeasurementId(entry, setId)) {
                entry = std::move(updated);
                break;
            }
        }
    };
    co_return co_await write(Side::General, std::move(request), std::move(apply));
}

QCoro::Task<> MeasurementProvider::remove(Side side, std::function<QCoro::Task<>()> request, qint64 id,
                                          QString failedPrefix) {
    const QPointer<MeasurementProvider> self(this);
    const quint64 epoch = accountEpoch();
    const Json before = listOf(side);
    Json kept = Json::array();
    for (const Json &entry : before)
        if (!hasMeasurementId(entry, id))
            kept.push_back(entry);
    listOf(side) = std::move(kept);
    notifyListeners();
    std::exception_ptr failure;
    try {
        co_await request();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (accountEpoch() != epoch) {
        // The list now belongs to another account: nothing to put back, and nobody to tell.
        if (failure)
            throw ApiRequestCancelled();
        co_return;
    }
    if (!failure)
        co_return;
    const QString text = errorTextOf(failure);
    setError(text, side);
    listOf(side) = before;
    notifyListeners();
    throw MeasurementDeleteFailure(failedPrefix + text);
}

QCoro::Task<> MeasurementProvider::deleteMeasurementSet(qint64 setId) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    std::function<QCoro::Task<>()> request = [this, token, setId] {
        return service_.deleteMeasurementSet(token, setId);
    };
    co_await remove(Side::General, std::move(request), setId, setDeleteFailedPrefix);
}

QCoro::Task<> MeasurementProvider::fetchMeasurementTypes(qint64 setId) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    const QPointer<MeasurementProvider> self(this);
    const int generation = ++typesGeneration_;
    lists_->types = Json::array();
    startLoading(Side::Types);
    std::optional<Json> reply;
    std::exception_ptr failure;
    try {
        reply = co_await service_.getMeasurementTypes(std::move(token), setId);
    } catch (...) {
        failure = std::current_exception();
    }
    // A newer load or a clearing (also the one of a change of account) owns the slice now.
    if (!self || typesGeneration_ != generation)
        co_return;
    if (failure) {
        setError(errorTextOf(failure), Side::Types);
        lists_->types = Json::array();
    } else {
        lists_->types = std::move(*reply);
    }
    stopLoading(Side::Types);
}

QCoro::Task<bool> MeasurementProvider::addMeasurementType(QString displayName, QString dataKey,
                                                          qint64 setId) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return false;
    QString token = *session;
    std::function<QCoro::Task<Json>()> request = [this, displayName, dataKey, setId, token] {
        return service_.createMeasurementType(displayName, dataKey, setId, token);
    };
    std::function<void(Json)> apply = [this](Json created) { lists_->types.push_back(std::move(created)); };
    co_return co_await write(Side::Types, std::move(request), std::move(apply));
}

QCoro::Task<bool> MeasurementProvider::updateMeasurementType(QString displayName, QString dataKey,
                                                             qint64 typeId) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return false;
    QString token = *session;
    std::function<QCoro::Task<Json>()> request = [this, displayName, dataKey, token, typeId] {
        return service_.updateMeasurementType(displayName, dataKey, token, typeId);
    };
    std::function<void(Json)> apply = [this, typeId](Json updated) {
        for (Json &entry : lists_->types) {
            if (hasMeasurementId(entry, typeId)) {
                entry = std::move(updated);
                break;
            }
        }
    };
    co_return co_await write(Side::Types, std::move(request), std::move(apply));
}

QCoro::Task<> MeasurementProvider::deleteMeasurementType(qint64 typeId) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    std::function<QCoro::Task<>()> request = [this, token, typeId] {
        return service_.deleteMeasurementType(token, typeId);
    };
    co_await remove(Side::Types, std::move(request), typeId, typeDeleteFailedPrefix);
}

void MeasurementProvider::clearTypes() {
    ++typesGeneration_;
    isLoadingTypes_ = false;
    lists_->types = Json::array();
    typesError_.reset();
}

QCoro::Task<> MeasurementProvider::fetchCustomerMeasurements(qint64 customerId) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    const QPointer<MeasurementProvider> self(this);
    const int generation = ++customerGeneration_;
    isLoadingCustomerMeasurements_ = true;
    lists_->values = Json::array();
    customerMeasurementsFailed_ = false;
    notifyListeners();
    std::optional<Json> reply;
    try {
        reply = co_await service_.getCustomerMeasurements(std::move(token), customerId);
    } catch (const std::exception &e) {
        qDebug("Customer measurements fetch failed: %s", e.what());
    } catch (...) {
        qDebug("Customer measurements fetch failed.");
    }
    if (!self || customerGeneration_ != generation)
        co_return;
    if (reply)
        lists_->values = std::move(*reply);
    customerMeasurementsFailed_ = !reply;
    isLoadingCustomerMeasurements_ = false;
    notifyListeners();
}

QCoro::Task<bool> MeasurementProvider::saveMeasurements(qint64 customerId, QList<MeasurementValue> values) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return false;
    QString token = *session;
    Json entries = Json::array();
    for (const MeasurementValue &entry : values)
        entries.push_back(Json{{"type_id", entry.typeId}, {"value", json::toStd(entry.value)}});
    Json body = Json::object();
    body["measurements"] = std::move(entries);
    std::function<QCoro::Task<Json>()> request = [this, customerId, body, token] {
        return service_.saveCustomerMeasurements(customerId, body, token);
    };
    // The values held (and any load of them still on its way) are from before the save: the slot is
    // emptied so that nobody shows or sends them again.
    std::function<void(Json)> apply = [this](Json) { clearCustomerMeasurements(); };
    co_return co_await write(Side::General, std::move(request), std::move(apply));
}

void MeasurementProvider::clearCustomerMeasurements() {
    ++customerGeneration_;
    isLoadingCustomerMeasurements_ = false;
    lists_->values = Json::array();
    customerMeasurementsFailed_ = false;
}

void MeasurementProvider::clearErrors() {
    fieldErrors_.reset();
    errorMessage_.reset();
}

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
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    const QPointer<MeasurementProvider> self(this);
    const int generation = ++ownGeneration_;
    isLoading_ = true;
    errorMessage_.reset();
    notifyListeners();
    std::optional<QList<OwnMeasurementShop>> shops;
    try {
        const Json reply = co_await service_.getMyMeasurements(std::move(token));
        QList<OwnMeasurementShop> read;
        for (const Json &entry : ownMeasurementEntries(reply))
            if (entry.is_object())
                read.append(OwnMeasurementShop::fromJson(entry));
        shops = std::move(read);
    } catch (const std::exception &e) {
        qDebug("Own measurements fetch failed: %s", e.what());
    } catch (...) {
        qDebug("Own measurements fetch failed.");
    }
    if (!self || ownGeneration_ != generation)
        co_return;
    if (shops) {
        ownMeasurements_ = std::move(*shops);
    } else {
        ownMeasurements_.clear();
        errorMessage_ = ownMeasurementsFailedText;
    }
    isLoading_ = false;
    notifyListeners();
}

bool MeasurementProvider::clearAccountData() {
    const bool held = !lists_->sets.empty() || !lists_->types.empty() || !lists_->values.empty() ||
                      errorMessage_ || typesError_ || fieldErrors_ || isLoading_ || isLoadingTypes_ ||
                      isLoadingCustomerMeasurements_ || customerMeasurementsFailed_ ||
                      !ownMeasurements_.isEmpty();
    // Counting the generations up drops every load still on its way; the writes compare the epoch.
    clearTypes();
    clearCustomerMeasurements();
    ++ownGeneration_;
    ownMeasurements_.clear();
    isLoading_ = false;
    errorMessage_.reset();
    fieldErrors_.reset();
    lists_->sets = Json::array();
    return held;
}

QCoro::Task<std::optional<QList<SharedMeasurement>>> MeasurementProvider::readSharedMeasurements() {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return std::nullopt;
    QString token = *session;
    const QPointer<MeasurementProvider> self(this);
    const quint64 epoch = accountEpoch();
    std::optional<QList<SharedMeasurement>> values;
    try {
        MeasurementService service;
        const Json reply = co_await service.getMyMeasurements(std::move(token));
        values = sharedMeasurements(reply);
    } catch (const std::exception &e) {
        qDebug("Shared measurements read failed: %s", e.what());
    } catch (...) {
        qDebug("Shared measurements read failed.");
    }
    if (!self || accountEpoch() != epoch)
        co_return std::nullopt;
    co_return values;
}

MeasurementProvider::~MeasurementProvider() = default;

bool MeasurementProvider::hasFieldErrors() const { return fieldErrors_ && !fieldErrors_->empty(); }

const Json &MeasurementProvider::measurementSets() const { return lists_->sets; }

const Json &MeasurementProvider::measurementTypes() const { return lists_->types; }

const Json &MeasurementProvider::customerMeasurements() const { return lists_->values; }

Json &MeasurementProvider::listOf(Side side) { return side == Side::Types ? lists_->types : lists_->sets; }

QList<MeasurementSet> MeasurementProvider::sets() const {
    return readableRecords<MeasurementSet>(lists_->sets);
}

QList<MeasurementType> MeasurementProvider::types() const {
    return readableRecords<MeasurementType>(lists_->types);
}

QList<CustomerMeasurement> MeasurementProvider::values() const {
    return readableRecords<CustomerMeasurement>(lists_->values);
}
