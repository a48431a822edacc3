/*
 * Builds the two money report requests and sends them through one shared reader. The public
 * methods only choose the path and return the reader's task, so query, time limit and shape check
 * are the same for both.
 */
#include "data/reports/finance_report_service.h"

#include "core/json_value.h"
#include "core/reply_shape_error.h"
#include "core/service_reads.h"

#include <chrono>

namespace {
using namespace std::chrono_literals;

// Takes its texts by value because the coroutine can outlive the caller's arguments.
QCoro::Task<Json> readFinanceReport(QString path, std::optional<qint64> branchId, QString startDate,
                                    QString endDate, RequestSession session) {
    FormFields query;
    // Both dates are sent even when empty; only the branch is left out when there is none.
    query.append({QStringLiteral("start_date"), startDate});
    query.append({QStringLiteral("end_date"), endDate});
    if (branchId)
        query.append({QStringLiteral("branch_id"), QString::number(*branchId)});
    const std::optional<std::chrono::milliseconds> timeout = 20s;
    Json answer = co_await service::get(std::move(path), std::move(session.token), std::move(query),
                                        std::move(session.cancellation), timeout);
    // Checked here so that callers can read fields from the answer without testing for a list or a
    // bare value first.
    if (!answer.is_object())
        throw ReplyShapeError("the report answer is not an object");
    co_return answer;
}
} // namespace

QCoro::Task<Json> FinanceReportService::getAccountStatement(qint64 accountId, std::optional<qint64> branchId,
                                                            QString startDate, QString endDate,
                                                            RequestSession session) {
    // Account 42 gives "/reports/account-statement/42"; the id goes in the path, not in the query.
    return readFinanceReport(QStringLiteral("/reports/account-statement/") + QString::number(accountId),
                             branchId, std::move(startDate), std::move(endDate), std::move(session));
}

QCoro::Task<Json> FinanceReportService::getWithdrawalReport(std::optional<qint64> branchId, QString startDate,
                                                            QString endDate, RequestSession session) {
    return readFinanceReport(QStringLiteral("/reports/withdrawals"), branchId, std::move(startDate),
                             std::move(endDate), std::move(session));
}
