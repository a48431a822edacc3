#include "data/reports/report_service.h"

#include "core/json_value.h"
#include "core/reply_shape_error.h"
#include "core/service_reads.h"

#include <chrono>

namespace {
using namespace std::chrono_literals;

enum class ReportKind { object, list };

void addReportQuery(FormFields &query, const char *key, const std::optional<QString> &value) {
    if (value)
        query.append({QString::fromLatin1(key), *value});
}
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

QCoro::Task<Json> readReport(QString path, QString token, FormFields query, ReportKind kind,
                             std::shared_ptr<ApiCancellation> cancellation) {
    const std::optional<std::chrono::milliseconds> timeout = 20s;
    Json answer = co_await service::get(std::move(path), std::move(token), std::move(query),
                                        std::move(cancellation), timeout);
    if (kind == ReportKind::list && !answer.is_array())
        throw ReplyShapeError("the report answer is not a list");
    if (kind == ReportKind::object && !answer.is_object())
        throw ReplyShapeError("the report answer is not an object");
    co_return answer;
}

QCoro::Task<Json> namedReport(QString name, QString token, ReportService::Filter filter, ReportKind kind,
                              std::shared_ptr<ApiCancellation> cancellation, FormFields extra = {}) {
    FormFields query = reportFilterQuery(filter);
    query.append(extra);
    return readReport(QStringLiteral("/reports/") + name, std::move(token), std::move(query), kind,
                      std::move(cancellation));
}
} // namespace

QCoro::Task<Json> ReportService::getFinancialSummary(QString token, Filter filter, Cancellation cancel) {
    return namedReport(QStringLiteral("profit-analysis"), std::move(token), filter, ReportKind::object,
                       cancel);
}
QCoro::Task<Json> ReportService::getStockExpenses(QString token, Filter filter, Cancellation cancel) {
    return namedReport(QStringLiteral("stock-expenses"), std::move(token), filter, ReportKind::list, cancel);
}
QCoro::Task<Json> ReportService::getBestCustomers(QString token, Filter filter, Cancellation cancel) {
    return namedReport(QStringLiteral("best-customers"), std::move(token), filter, ReportKind::list, cancel);
}
QCoro::Task<Json> ReportService::getDuePayments(QString token, Filter filter, Cancellation cancel) {
    return namedReport(QStringLiteral("due-payments"), std::move(token), filter, ReportKind::list, cancel);
}
QCoro::Task<Json> ReportService::getExpensesByCategory(QString token, Filter filter, Cancellation cancel) {
    return namedReport(QStringLiteral("expenses-by-category"), std::move(token), filter, ReportKind::list,
                       cancel);
}
QCoro::Task<Json> ReportService::getProductionStatus(QString token, Filter filter, Cancellation cancel) {
    return namedReport(QStringLiteral("production-status"), std::move(token), filter, ReportKind::list,
                       cancel);
}
QCoro::Task<Json> ReportService::getTopProducts(QString token, Filter filter, Cancellation cancel) {
    return namedReport(QStringLiteral("top-products"), std::move(token), filter, ReportKind::list, cancel);
}

QCoro::Task<Json> ReportService::getInventoryUsage(QString token, Filter filter, QString search,
                                                   Cancellation cancel) {
    FormFields extra;
    if (!search.isEmpty())
        extra.append({QStringLiteral("search_query"), search});
    return namedReport(QStringLiteral("inventory-usage"), std::move(token), filter, ReportKind::list, cancel,
                       extra);
}

QCoro::Task<Json> ReportService::getDailyStatement(std::optional<qint64> branchId, QString startDate,
                                                   QString endDate, QString token, Cancellation cancel) {
    FormFields query;
    query.append({QStringLiteral("start_date"), startDate});
    query.append({QStringLiteral("end_date"), endDate});
    addReportQuery(query, "branch_id", branchId);
    return readReport(QStringLiteral("/reports/daily-statement"), std::move(token), std::move(query),
                      ReportKind::object, std::move(cancel));
}

QCoro::Task<Json> ReportService::getCancelledOrdersReport(QString token, Filter filter, int page,
                                                          QString search, Cancellation cancel) {
    FormFields query;
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append(reportFilterQuery(filter));
    if (!search.isEmpty())
        query.append({QStringLiteral("search_query"), search});
    return readReport(QStringLiteral("/reports/cancelled-orders"), std::move(token), std::move(query),
                      ReportKind::object, std::move(cancel));
}

QCoro::Task<Json> ReportService::getAllStaffPayouts(QString token, Filter filter, Cancellation cancel) {
    return readReport(QStringLiteral("/wallet/all-payouts"), std::move(token), reportFilterQuery(filter),
                      ReportKind::object, std::move(cancel));
}

QCoro::Task<Json> ReportService::getFixedSalaryReport(QString token, std::optional<qint64> branchId,
                                                      QString startDate, QString endDate,
                                                      Cancellation cancel) {
    FormFields query;
    addReportQuery(query, "branch_id", branchId);
    query.append({QStringLiteral("start_date"), startDate});
    query.append({QStringLiteral("end_date"), endDate});
    return readReport(QStringLiteral("/fixed-salary"), std::move(token), std::move(query), ReportKind::object,
                      std::move(cancel));
}
