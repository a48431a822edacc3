/*
 * Sends the dashboard request and checks only the outer shape of its answer; reading the fields is
 * left to the caller.
 */
#include "data/home/dashboard_service.h"

#include "core/json_value.h"
#include "core/reply_shape_error.h"
#include "core/service_reads.h"

QCoro::Task<Json> DashboardService::getDashboardData(RequestSession session, std::optional<qint64> branchId) {
    FormFields query;
    if (branchId)
        query.append({QStringLiteral("branch_id"), QString::number(*branchId)});
    Json reply = co_await service::get(QStringLiteral("/dashboard"), std::move(session.token),
                                       std::move(query), std::move(session.cancellation));
    // A list or null is refused here, before any key is looked up.
    if (!reply.is_object())
        throw ReplyShapeError("the dashboard reply is not an object");
    co_return reply;
}
