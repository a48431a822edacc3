#pragma once

#include "core/json_fwd.h"
#include "data/production/production_history.h"
#include "data/request_session.h"

#include <QString>

#include <QCoroTask>

#include <chrono>

// The production task types: the Somali word is both the value sent and the text shown (through
// appText), and each is done by workers of one role.
namespace production_task {
inline constexpr QLatin1StringView cutting{"Jarjarid"};
inline constexpr QLatin1StringView sewing{"Tolmo"};
inline constexpr QLatin1StringView finishing{"Feynuus"};
// The worker's name on the history row holding a task's quantity not yet given to anyone.
inline constexpr QLatin1StringView unassignedWorker{"Lama Xilsaarin"};
// The three task types in the order they are offered.
const QList<QString> &all();
// The role whose workers do `taskType` ("cutter", "tailor", "finisher"); empty for anything else.
QString roleFor(const QString &taskType);
// The task type of a worker's role; empty for every role that is not a production worker's.
QString taskTypeOfRole(const QString &role);
} // namespace production_task

// The calls of the service's production paths. Stateless. Failures reach the caller as the client
// raises them (AuthException), and a reply of the wrong kind fails with ReplyShapeError.
class AuthProvider;

class ProductionService {
public:
    static constexpr std::chrono::milliseconds readTimeout{20000};

    // POST "/production/assign" {"assigned_to_user_id", "dalab_id", "task_type", "assigned_qty"}: the
    // reply map.
    QCoro::Task<Json> assignTask(RequestSession session, qint64 itemId, QString taskType, qint64 workerId,
                                 qint64 quantity);
    // POST "/production/complete" {"dalab_id", "task_type"}: the reply map.
    QCoro::Task<Json> completeTask(RequestSession session, qint64 itemId, QString taskType);
    // POST "/production/revert" {"dalab_id", "task_type"}.
    QCoro::Task<> revertTaskCompletion(RequestSession session, qint64 itemId, QString taskType);
    // GET "/production/history/{itemId}": the item's history rows, which must come as a list.
    QCoro::Task<QList<ProductionHistoryRow>> getProductionHistory(RequestSession session, qint64 itemId);
    // The same with the token of `session` (AuthException 401 without one).
    QCoro::Task<QList<ProductionHistoryRow>> getProductionHistory(const AuthProvider *session, qint64 itemId);
    // GET "/production/worker-stats" with "user_id", "start_date" and "end_date" (yyyy-MM-dd), all
    // three always: the reply map.
    QCoro::Task<Json> getWorkerDailyStats(RequestSession session, qint64 userId, QString startDate,
                                          QString endDate);
};
