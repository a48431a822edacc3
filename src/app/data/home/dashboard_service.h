#pragma once

#include "core/json_fwd.h"
#include "data/request_session.h"

#include <QCoroTask>

#include <optional>

// The home's one service call, GET "/dashboard". Stateless; failures reach the caller.
class DashboardService {
public:
    // The figures and urgent orders of `branchId` (none: every branch the caller may see). Only a given
    // branch puts a query on the request. A reply that is not an object fails with ReplyShapeError.
    QCoro::Task<Json> getDashboardData(RequestSession session, std::optional<qint64> branchId);
};
