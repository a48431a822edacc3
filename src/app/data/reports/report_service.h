#pragma once

#include "core/api_errors.h"
#include "core/json_fwd.h"
#include "data/request_session.h"

#include <QCoroTask>
#include <QString>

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

    QCoro::Task<Json> getFinancialSummary(RequestSession session, Filter filter);
    QCoro::Task<Json> getStockExpenses(RequestSession session, Filter filter);
    QCoro::Task<Json> getBestCustomers(RequestSession session, Filter filter);
    QCoro::Task<Json> getDuePayments(RequestSession session, Filter filter);
    QCoro::Task<Json> getExpensesByCategory(RequestSession session, Filter filter);
    QCoro::Task<Json> getProductionStatus(RequestSession session, Filter filter);
    QCoro::Task<Json> getTopProducts(RequestSession session, Filter filter);
    // "search_query" goes out as typed (blanks too) when the text is not empty.
    QCoro::Task<Json> getInventoryUsage(RequestSession session, Filter filter, QString search);
    QCoro::Task<Json> getDailyStatement(std::optional<qint64> branchId, QString startDate, QString endDate,
                                        RequestSession session);
    QCoro::Task<Json> getCancelledOrdersReport(RequestSession session, Filter filter, int page,
                                               QString search);
    QCoro::Task<Json> getAllStaffPayouts(RequestSession session, Filter filter);
    QCoro::Task<Json> getFixedSalaryReport(RequestSession session, std::optional<qint64> branchId,
                                           QString startDate, QString endDate);
};
