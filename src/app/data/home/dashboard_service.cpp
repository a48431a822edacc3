#include "data/home/dashboard_service.h"

#include "core/json_value.h"
#include "core/reply_shape_error.h"
#include "core/service_reads.h"

QCoro::Task<Json> DashboardService::getDashboardData(QString token, std::optional<qint64> branchId,
                                                     std::shared_ptr<ApiCancellation> cancellation) {
    FormFields query;
    if (branchId)
        query.append({QStringLiteral("branch_id"), QString::number(*branchId)});
    Json reply = co_await service::get(QStringLiteral("/dashboard"), std::move(token), std::move(query),
                                             std::move(cancellation));
    if (!reply.is_object())
        throw ReplyShapeError("the dashboard reply is not an object");
    co_return reply;
}
