/*
 * Turns each measurement operation into one HTTP request and hands back the decoded JSON after
 * checking its outer shape. Reads go through measurementRead, which fixes their timeout; creates,
 * updates and saves use ApiClient's post and put, and deletions pass the read timeout themselves.
 * Replies with content go through requireList or requireObject, so a caller may iterate or look up
 * fields without testing the outer type, but must still check the entries inside. Nothing is
 * caught here, so a failed request and a misshapen reply both surface where the caller awaits.
 */
#include "data/customers/measurement_service.h"

#include "core/json.h"
#include "core/service_reads.h"

#include <optional>
#include <string>

namespace {

QString measurementSetPath(qint64 id) { return QStringLiteral("/measurement-sets/%1").arg(id); }
QString measurementTypePath(qint64 id) { return QStringLiteral("/measurement-types/%1").arg(id); }

// Returns the very reference it was given, so the reply must outlive the result; the callers pass
// a local, which co_return copies out. An empty list passes, while null or a map throws with
// `what` at the front of the text.
const Json &requireList(const Json &reply, const char *what) {
    if (!reply.is_array())
        throw ReplyShapeError(std::string(what) + ": the reply is not a list");
    return reply;
}

// An empty map passes, a list or null throws. After a write this throw comes once the service has
// already answered, so it does not mean that nothing was stored.
const Json &requireObject(const Json &reply, const char *what) {
    if (!reply.is_object())
        throw ReplyShapeError(std::string(what) + ": the reply is not a map");
    return reply;
}

// An authenticated read without query or cancellation, waiting at most the service's read time.
QCoro::Task<Json> measurementRead(QString path, QString token) {
    FormFields none;
    // The null pointer leaves this read without a way to be cancelled: callers hand over the
    // session's token alone, not its cancellation.
    std::shared_ptr<ApiCancellation> uncancelled;
    std::optional<std::chrono::milliseconds> timeout = MeasurementService::readTimeout;
    co_return co_await service::get(std::move(path), std::move(token), std::move(none),
                                    std::move(uncancelled), timeout);
}

// The two names cross over: displayName "Waist" with dataKey "waist" gives {"name": "waist",
// "display_name": "Waist"}. Both are QString, so the compiler does not notice swapped arguments.
Json typeBody(const QString &displayName, const QString &dataKey) {
    return Json{{"name", json::toStd(dataKey)}, {"display_name", json::toStd(displayName)}};
}

} // namespace

QCoro::Task<Json> MeasurementService::getMeasurementSets(RequestSession session) {
    const Json reply =
        co_await measurementRead(QStringLiteral("/measurement-sets"), std::move(session.token));
    co_return requireList(reply, "measurement sets");
}

QCoro::Task<Json> MeasurementService::createMeasurementSet(QString name, RequestSession session) {
    // The doubled braces make a map with one key; single braces around the pair would make the
    // two-element list ["name", ...] instead.
    std::optional<Json> body = Json{{"name", json::toStd(name)}};
    const Json reply = co_await ApiClient::authPost(QStringLiteral("/measurement-sets"),
                                                    std::move(session.token), std::move(body));
    co_return requireObject(reply, "created measurement set");
}

QCoro::Task<Json> MeasurementService::updateMeasurementSet(QString name, qint64 setId,
                                                           RequestSession session) {
    Json body{{"name", json::toStd(name)}};
    const Json reply =
        co_await ApiClient::authPut(measurementSetPath(setId), std::move(session.token), std::move(body));
    co_return requireObject(reply, "updated measurement set");
}

// Whatever the client returns is discarded: finishing without an exception is the only sign that
// the deletion succeeded.
QCoro::Task<> MeasurementService::deleteMeasurementSet(RequestSession session, qint64 setId) {
    std::optional<std::chrono::milliseconds> timeout = readTimeout;
    co_await ApiClient::authDelete(measurementSetPath(setId), std::move(session.token), timeout);
}

QCoro::Task<Json> MeasurementService::getMeasurementTypes(RequestSession session, qint64 setId) {
    const Json reply = co_await measurementRead(measurementSetPath(setId) + QStringLiteral("/types"),
                                                std::move(session.token));
    co_return requireList(reply, "measurement types");
}

QCoro::Task<Json> MeasurementService::createMeasurementType(QString displayName, QString dataKey,
                                                            qint64 setId, RequestSession session) {
    std::optional<Json> body = typeBody(displayName, dataKey);
    // The set is named by the path alone, as in "/measurement-sets/7/types" for set 7; the body
    // does not repeat it.
    QString path = measurementSetPath(setId) + QStringLiteral("/types");
    const Json reply =
        co_await ApiClient::authPost(std::move(path), std::move(session.token), std::move(body));
    co_return requireObject(reply, "created measurement type");
}

// A type is addressed by its own id, so no set id is needed here, and the set it belongs to cannot
// be changed through this call.
QCoro::Task<Json> MeasurementService::updateMeasurementType(QString displayName, QString dataKey,
                                                            RequestSession session, qint64 typeId) {
    Json body = typeBody(displayName, dataKey);
    const Json reply =
        co_await ApiClient::authPut(measurementTypePath(typeId), std::move(session.token), std::move(body));
    co_return requireObject(reply, "updated measurement type");
}

QCoro::Task<> MeasurementService::deleteMeasurementType(RequestSession session, qint64 typeId) {
    std::optional<std::chrono::milliseconds> timeout = readTimeout;
    co_await ApiClient::authDelete(measurementTypePath(typeId), std::move(session.token), timeout);
}

QCoro::Task<Json> MeasurementService::getCustomerMeasurements(RequestSession session, qint64 customerId) {
    QString path = QStringLiteral("/customers/%1/measurements").arg(customerId);
    const Json reply = co_await measurementRead(std::move(path), std::move(session.token));
    co_return requireList(reply, "customer measurements");
}

QCoro::Task<Json> MeasurementService::saveCustomerMeasurements(qint64 customerId, Json body,
                                                               RequestSession session) {
    // The values in the body are not looked at before sending, so their form is the caller's duty;
    // only the outer shape of the reply is checked.
    std::optional<Json> sent = std::move(body);
    QString path = QStringLiteral("/customers/%1/measurements").arg(customerId);
    const Json reply =
        co_await ApiClient::authPost(std::move(path), std::move(session.token), std::move(sent));
    co_return requireObject(reply, "saved customer measurements");
}

// This read expects a map where the other reads expect a list. Only that is tested, so a map whose
// "status" tells of a refusal passes as well and has to be recognised by the caller.
QCoro::Task<Json> MeasurementService::getMyMeasurements(RequestSession session) {
    const Json reply =
        co_await measurementRead(QStringLiteral("/customer/measurements"), std::move(session.token));
    co_return requireObject(reply, "own measurements");
}
