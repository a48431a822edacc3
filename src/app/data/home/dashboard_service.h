#pragma once

#include "core/api_errors.h"
#include "core/json_fwd.h"

#include <QCoroTask>

#include <memory>
#include <optional>

// The home's one service call, GET "/dashboard". Stateless; failures reach the caller.
class DashboardService {
public:
    // The figures and urgent orders of `branchId` (none: every branch the caller may see). Only a given
    // branch puts a query on the request. A reply that is not an object fails with ReplyShapeError.
    QCoro::Task<Json> getDashboardData(QString token, std::optional<qint64> branchId,
                                       std::shared_ptr<ApiCancellation> cancellation);
};
