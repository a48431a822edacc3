#include "data/home/dashboard_service.h"

#include "core/api_client.h"

QCoro::Task<Json> DashboardService::getDashboardData(QString token, std::optional<qint64> branchId,
                                                     std::shared_ptr<ApiCancellation> cancellation) {
    ApiClient::GetOptions options;
    options.cancellation = std::move(cancellation);
    if (branchId)
        options.queryParams.append({QStringLiteral("branch_id"), QString::number(*branchId)});
    Json reply =
        co_await ApiClient::authGet(QStringLiteral("/dashboard"), std::move(token), std::move(options));
    if (!reply.is_object())
        throw ReplyShapeError("the dashboard reply is not an object");
    co_return reply;
}
