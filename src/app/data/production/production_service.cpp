/*
 * Builds the requests of the production paths, checks the kind of each reply that is used, and
 * pairs task types with worker roles. Writes are JSON posts through ApiClient::authPost, reads go
 * through service::get with a limit of 20 seconds. Nothing is kept between calls, so each request
 * takes its token from the session it is given. A failure leaves as an exception for the caller's
 * await.
 */
#include "data/production/production_service.h"

#include "core/api_client.h"
#include "core/json.h"
#include "core/service_reads.h"
#include "data/account/auth_provider.h"

namespace production_task {

const QList<QString> &all() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const QList<QString> types{cutting, sewing, finishing};
    return types;
}

// The match is exact, so a different spelling or letter case gives the empty role.
QString roleFor(const QString &taskType) {
    if (taskType == cutting)
        return QStringLiteral("cutter");
    if (taskType == sewing)
        return QStringLiteral("tailor");
    if (taskType == finishing)
        return QStringLiteral("finisher");
    return {};
}

// Searches through roleFor(), so the pairs are written down once. For "tailor", cutting gives
// "cutter" and is passed over, then sewing matches and is returned. A new task type has to be
// added to both all() and roleFor() to be found here.
QString taskTypeOfRole(const QString &role) {
    for (const QString &type : all())
        if (roleFor(type) == role)
            return type;
    return {};
}

} // namespace production_task

namespace {

// Runs once the post has been answered, so this failure does not show that the service left the
// write undone. `what` only names the call in the message.
Json productionReplyMap(Json reply, const char *what) {
    if (!reply.is_object())
        throw ReplyShapeError(std::string("production: the reply of ") + what + " is not a map");
    return reply;
}

} // namespace

QCoro::Task<Json> ProductionService::assignTask(RequestSession session, qint64 itemId, QString taskType,
                                                qint64 workerId, qint64 quantity) {
    Json body = Json::object();
    body["assigned_to_user_id"] = workerId;
    body["dalab_id"] = itemId;
    body["task_type"] = json::toStd(taskType);
    // Ids and quantity go out as JSON numbers, the task type as text.
    body["assigned_qty"] = quantity;
    QString path = QStringLiteral("/production/assign");
    Json reply = co_await ApiClient::authPost(std::move(path), std::move(session.token), std::move(body));
    co_return productionReplyMap(std::move(reply), "assign");
}

QCoro::Task<Json> ProductionService::completeTask(RequestSession session, qint64 itemId, QString taskType) {
    Json body = Json::object();
    body["dalab_id"] = itemId;
    body["task_type"] = json::toStd(taskType);
    QString path = QStringLiteral("/production/complete");
    Json reply = co_await ApiClient::authPost(std::move(path), std::move(session.token), std::move(body));
    co_return productionReplyMap(std::move(reply), "complete");
}

QCoro::Task<> ProductionService::revertTaskCompletion(RequestSession session, qint64 itemId,
                                                      QString taskType) {
    Json body = Json::object();
    body["dalab_id"] = itemId;
    body["task_type"] = json::toStd(taskType);
    QString path = QStringLiteral("/production/revert");
    // The reply is ignored: whatever its kind, the undo counts as done unless the post throws.
    co_await ApiClient::authPost(std::move(path), std::move(session.token), std::move(body));
}

QCoro::Task<QList<ProductionHistoryRow>> ProductionService::getProductionHistory(const AuthProvider *session,
                                                                                 qint64 itemId) {
    // Without a token this throws before any request is made. The pointer is not used after this
    // line, so the wait below does not depend on it.
    RequestSession asked(requireSessionToken(session));
    co_return co_await getProductionHistory(asked, itemId);
}

QCoro::Task<QList<ProductionHistoryRow>> ProductionService::getProductionHistory(RequestSession session,
                                                                                 qint64 itemId) {
    QString path = QStringLiteral("/production/history/%1").arg(itemId);
    FormFields query;
    std::optional<std::chrono::milliseconds> timeout = readTimeout;
    Json reply =
        co_await service::get(std::move(path), std::move(session.token), std::move(query), nullptr, timeout);
    // Needed because listFromJson() turns anything but a list into no rows, which would pass off a
    // wrong reply as an empty history.
    if (!reply.is_array())
        throw ReplyShapeError("production: the history is not a list");
    co_return ProductionHistoryRow::listFromJson(reply);
}

QCoro::Task<Json> ProductionService::getWorkerDailyStats(RequestSession session, qint64 userId,
                                                         QString startDate, QString endDate) {
    QString path = QStringLiteral("/production/worker-stats");
    FormFields query;
    query.append({QStringLiteral("user_id"), QString::number(userId)});
    // The dates go out as given; neither their format nor their order is checked here.
    query.append({QStringLiteral("start_date"), startDate});
    query.append({QStringLiteral("end_date"), endDate});
    std::optional<std::chrono::milliseconds> timeout = readTimeout;
    Json reply =
        co_await service::get(std::move(path), std::move(session.token), std::move(query), nullptr, timeout);
    // Only the outer kind is checked, so whoever reads the figures must allow for missing keys.
    if (!reply.is_object())
        throw ReplyShapeError("production: the worker figures are not a map");
    co_return reply;
}
