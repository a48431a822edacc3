#pragma once

#include "core/api_errors.h"
#include "core/json_fwd.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

// The report calls of the service: one authenticated GET each, with a time-out of 20 seconds. Query
// entries go out in a fixed order and a request with nothing to ask has no query at all. Stateless;
// the client's failures reach the caller unchanged, and an answer of the wrong kind (an object where
// a list is expected) fails with ReplyShapeError.
class ReportService {
public:
    struct Filter {
        std::optional<qint64> branchId;
        std::optional<QString> startDate; // yyyy-MM-dd
        std::optional<QString> endDate;
    };
    using Cancellation = std::shared_ptr<ApiCancellation>;

    QCoro::Task<Json> getFinancialSummary(QString token, Filter filter, Cancellation cancel = nullptr);
    QCoro::Task<Json> getStockExpenses(QString token, Filter filter, Cancellation cancel = nullptr);
    QCoro::Task<Json> getBestCustomers(QString token, Filter filter, Cancellation cancel = nullptr);
    QCoro::Task<Json> getDuePayments(QString token, Filter filter, Cancellation cancel = nullptr);
    QCoro::Task<Json> getExpensesByCategory(QString token, Filter filter, Cancellation cancel = nullptr);
    QCoro::Task<Json> getProductionStatus(QString token, Filter filter, Cancellation cancel = nullptr);
    QCoro::Task<Json> getTopProducts(QString token, Filter filter, Cancellation cancel = nullptr);
    // "search_query" goes out as typed (blanks too) when the text is not empty.
    QCoro::Task<Json> getInventoryUsage(QString token, Filter filter, QString search,
                                        Cancellation cancel = nullptr);
    QCoro::Task<Json> getDailyStatement(std::optional<qint64> branchId, QString startDate, QString endDate,
                                        QString token, Cancellation cancel = nullptr);
    QCoro::Task<Json> getCancelledOrdersReport(QString token, Filter filter, int page, QString search,
                                               Cancellation cancel = nullptr);
    QCoro::Task<Json> getAllStaffPayouts(QString token, Filter filter, Cancellation cancel = nullptr);
    QCoro::Task<Json> getFixedSalaryReport(QString token, std::optional<qint64> branchId, QString startDate,
                                           QString endDate, Cancellation cancel = nullptr);
};
