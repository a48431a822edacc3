#pragma once

#include "core/api_errors.h"
#include "core/json_fwd.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

// The money reports of the service: one authenticated GET each, 20 seconds at most, with the query
// "start_date", "end_date" (yyyy-MM-dd, prepared by the caller) and "branch_id" when a branch is
// given. Stateless; the client's failures pass through unchanged, and an answer that is not a JSON
// object fails with ReplyShapeError.
class FinanceReportService {
public:
    using Cancellation = std::shared_ptr<ApiCancellation>;

    QCoro::Task<Json> getAccountStatement(qint64 accountId, std::optional<qint64> branchId, QString startDate,
                                          QString endDate, QString token, Cancellation cancel = nullptr);
    QCoro::Task<Json> getWithdrawalReport(std::optional<qint64> branchId, QString startDate, QString endDate,
                                          QString token, Cancellation cancel = nullptr);
};
