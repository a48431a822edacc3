#pragma once

#include "core/api_errors.h"
#include "core/json_fwd.h"
#include "data/request_session.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// The money reports of the service: one authenticated GET each, 20 seconds at most, with the query
// "start_date", "end_date" (yyyy-MM-dd, prepared by the caller) and "branch_id" when a branch is
// given. Stateless; the client's failures pass through unchanged, and an answer that is not a JSON
// object fails with ReplyShapeError.
class FinanceReportService {
public:
    QCoro::Task<Json> getAccountStatement(qint64 accountId, std::optional<qint64> branchId, QString startDate,
                                          QString endDate, RequestSession session);
    QCoro::Task<Json> getWithdrawalReport(std::optional<qint64> branchId, QString startDate, QString endDate,
                                          RequestSession session);
};
