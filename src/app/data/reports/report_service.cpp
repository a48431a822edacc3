/*
 * Builds the path and query of each report request and sends it through one shared coroutine,
 * which also checks the kind of the answer. Reports under "/reports/" that take a plain filter go
 * through namedReport; those with another path or query order build their query themselves and
 * call readReport directly. The methods are not coroutines: they prepare the arguments and return
 * the task of readReport, whose frame then owns them.
 */
#include "data/reports/report_service.h"

#include "core/json_value.h"
#include "core/reply_shape_error.h"
#include "core/service_reads.h"

#include <chrono>

namespace {
using namespace std::chrono_literals;

// The top-level JSON kind a report must have; readReport rejects an answer of the other kind.
enum class ReportKind { object, list };

// Appends the entry only when a value is present. A present but empty text still goes out, as an
// entry with an empty value.
void addReportQuery(FormFields &query, const char *key, const std::optional<QString> &value) {
    if (value)
        query.append({QString::fromLatin1(key), *value});
}
// The same rule for numbers, written in decimal: 7 goes out as "7", and none adds no entry.
void addReportQuery(FormFields &query, const char *key, const std::optional<qint64> &value) {
    if (value)
        query.append({QString::fromLatin1(key), QString::number(*value)});
}

// "branch_id", "start_date", "end_date", each when given.
FormFields reportFilterQuery(const ReportService::Filter &filter) {
    FormFields query;
    addReportQuery(query, "branch_id", filter.branchId);
    addReportQuery(query, "start_date", filter.startDate);
    addReportQuery(query, "end_date", filter.endDate);
    return query;
}

// The parameters are taken by value because the coroutine outlives its caller's locals while it
// waits for the reply; references could dangle after the first suspension.
QCoro::Task<Json> readReport(QString path, RequestSession session, FormFields query, ReportKind kind) {
    const std::optional<std::chrono::milliseconds> timeout = 20s;
    // The session is given up here: its token and cancellation are moved into the request, so
    // neither may be read after this line. A failure of the request leaves through co_await,
    // before the kind checks.
    Json answer = co_await service::get(std::move(path), std::move(session.token), std::move(query),
                                        std::move(session.cancellation), timeout);
    // Without this check reportRows would turn a wrong answer into an empty list, which looks the
    // same as a report with nothing found.
    if (kind == ReportKind::list && !answer.is_array())
        throw ReplyShapeError("the report answer is not a list");
    if (kind == ReportKind::object && !answer.is_object())
        throw ReplyShapeError("the report answer is not an object");
    co_return answer;
}

// Joins the name to "/reports/" and puts the extra entries after the filter's. With branch 3, no
// dates and the search "abc", the query is branch_id=3, then search_query=abc.
QCoro::Task<Json> namedReport(QString name, RequestSession session, ReportService::Filter filter,
                              ReportKind kind, FormFields extra = {}) {
    FormFields query = reportFilterQuery(filter);
    query.append(extra);
    return readReport(QStringLiteral("/reports/") + name, std::move(session), std::move(query), kind);
}
} // namespace

// The answer must be an object, since FinancialSummary::fromJson looks for "summary" inside it.
QCoro::Task<Json> ReportService::getFinancialSummary(RequestSession session, Filter filter) {
    return namedReport(QStringLiteral("profit-analysis"), std::move(session), filter, ReportKind::object);
}
QCoro::Task<Json> ReportService::getStockExpenses(RequestSession session, Filter filter) {
    return namedReport(QStringLiteral("stock-expenses"), std::move(session), filter, ReportKind::list);
}
QCoro::Task<Json> ReportService::getBestCustomers(RequestSession session, Filter filter) {
    return namedReport(QStringLiteral("best-customers"), std::move(session), filter, ReportKind::list);
}
QCoro::Task<Json> ReportService::getDuePayments(RequestSession session, Filter filter) {
    return namedReport(QStringLiteral("due-payments"), std::move(session), filter, ReportKind::list);
}
QCoro::Task<Json> ReportService::getExpensesByCategory(RequestSession session, Filter filter) {
    return namedReport(QStringLiteral("expenses-by-category"), std::move(session), filter, ReportKind::list);
}
QCoro::Task<Json> ReportService::getProductionStatus(RequestSession session, Filter filter) {
    return namedReport(QStringLiteral("production-status"), std::move(session), filter, ReportKind::list);
}
QCoro::Task<Json> ReportService::getTopProducts(RequestSession session, Filter filter) {
    return namedReport(QStringLiteral("top-products"), std::move(session), filter, ReportKind::list);
}

QCoro::Task<Json> ReportService::getInventoryUsage(RequestSession session, Filter filter, QString search) {
    FormFields extra;
    if (!search.isEmpty())
        extra.append({QStringLiteral("search_query"), search});
    return namedReport(QStringLiteral("inventory-usage"), std::move(session), filter, ReportKind::list,
                       extra);
}

// The dates are plain texts here, so both entries always go out, even when empty; only the branch
// is optional, and it comes last.
QCoro::Task<Json> ReportService::getDailyStatement(std::optional<qint64> branchId, QString startDate,
                                                   QString endDate, RequestSession session) {
    FormFields query;
    query.append({QStringLiteral("start_date"), startDate});
    query.append({QStringLiteral("end_date"), endDate});
    addReportQuery(query, "branch_id", branchId);
    return readReport(QStringLiteral("/reports/daily-statement"), std::move(session), std::move(query),
                      ReportKind::object);
}

// The page leads the query, followed by the filter and then the search, so namedReport, which
// starts with the filter, does not fit. The page number is sent as given.
QCoro::Task<Json> ReportService::getCancelledOrdersReport(RequestSession session, Filter filter, int page,
                                                          QString search) {
    FormFields query;
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append(reportFilterQuery(filter));
    if (!search.isEmpty())
        query.append({QStringLiteral("search_query"), search});
    return readReport(QStringLiteral("/reports/cancelled-orders"), std::move(session), std::move(query),
                      ReportKind::object);
}

// This path lies outside "/reports/", so it bypasses namedReport but keeps the same filter query.
// A filter with no branch sends no "branch_id".
QCoro::Task<Json> ReportService::getAllStaffPayouts(RequestSession session, Filter filter) {
    return readReport(QStringLiteral("/wallet/all-payouts"), std::move(session), reportFilterQuery(filter),
                      ReportKind::object);
}

// The branch comes first here, unlike in the daily statement, and both dates are always sent.
QCoro::Task<Json> ReportService::getFixedSalaryReport(RequestSession session, std::optional<qint64> branchId,
                                                      QString startDate, QString endDate) {
    FormFields query;
    addReportQuery(query, "branch_id", branchId);
    query.append({QStringLiteral("start_date"), startDate});
    query.append({QStringLiteral("end_date"), endDate});
    return readReport(QStringLiteral("/fixed-salary"), std::move(session), std::move(query),
                      ReportKind::object);
}
