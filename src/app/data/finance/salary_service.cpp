/*
 * Makes the two salary requests, reads the salary replies and works out the dates that go with
 * them. Reading is lenient inside a row, where an unusable field falls back to an unset or default
 * value, but getEmployeesStatus insists on a list around the rows. The date helpers are plain
 * functions of their arguments; "today" is passed in, so their results do not depend on the clock.
 */
#include "data/finance/salary_service.h"

#include "core/api_client.h"
#include "core/json.h"
#include "core/service_reads.h"

#include <chrono>

SalaryStatusRow SalaryStatusRow::fromJson(const Json &row) {
    SalaryStatusRow read;
    const Json &id = json::field(row, "id");
    // The text "7" or the float 7.0 leaves id unset, and the row is still listed.
    if (id.is_number_integer())
        read.id = id.get<qint64>();
    const Json &name = json::field(row, "name");
    if (name.is_string())
        read.name = json::toQString(name.get<std::string>());
    read.fixedSalary = json::shownText(json::field(row, "fixed_salary"));
    const Json &branch = json::field(row, "branch_name");
    // Null is tested first so that a row without a branch stays distinct from one with a text to
    // show.
    if (!branch.is_null())
        read.branchName = json::shownText(branch);
    const Json &status = json::field(row, "status");
    // An exact, case-sensitive match: "paid", true or a missing status all read as unpaid.
    read.paid = status.is_string() && status.get<std::string>() == "Paid";
    return read;
}

namespace {
// Null or missing gives no value; anything else is kept in its shown form, so numbers are accepted
// as well as texts.
std::optional<QString> salaryOptionalText(const Json &row, const char *key) {
    const Json &value = json::field(row, key);
    if (value.is_null())
        return std::nullopt;
    return json::shownText(value);
}
} // namespace

PaidSalariesReport PaidSalariesReport::fromJson(const Json &report) {
    PaidSalariesReport read;
    const Json &summary = json::field(report, "summary");
    // Without the key, the "0" from the member's declaration stays.
    if (json::has(summary, "total_paid"))
        read.totalPaid = json::shownText(json::field(summary, "total_paid"));
    if (json::has(summary, "total_staff_paid"))
        read.totalStaffPaid = json::shownText(json::field(summary, "total_staff_paid"));
    const Json &data = json::field(report, "data");
    // Anything but a list leaves rows empty. The braces fill Row by position, so their order must
    // follow its members: name, date, account, branch, amount.
    if (data.is_array())
        for (const Json &row : data)
            read.rows.append({salaryOptionalText(row, "staff_name"), salaryOptionalText(row, "payment_date"),
                              salaryOptionalText(row, "financial_account"),
                              salaryOptionalText(row, "branch_name"),
                              json::shownText(json::field(row, "amount"))});
    return read;
}

// An invalid date gives an empty text.
QString salaryMonthText(QDate month) { return month.toString(QStringLiteral("MM-yyyy")); }

QDate salaryMonthStart(QDate day) { return QDate(day.year(), day.month(), 1); }

// daysInMonth() takes care of leap years: 10 February 2024 gives 29 February 2024.
QDate salaryMonthEnd(QDate day) { return QDate(day.year(), day.month(), day.daysInMonth()); }

// The day within `month` plays no part. With today at 14 March 2025, any day of March 2025 gives
// 14 March, and any day of February 2025 gives 28 February.
QDate initialSalaryPaymentDate(QDate month, QDate today) {
    if (month.year() == today.year() && month.month() == today.month())
        return today;
    return salaryMonthEnd(month);
}

QCoro::Task<QList<SalaryStatusRow>> SalaryService::getEmployeesStatus(RequestSession session, QString month,
                                                                      std::optional<qint64> branchId) {
    FormFields query;
    query.append({QStringLiteral("month"), month});
    if (branchId)
        query.append({QStringLiteral("branch_id"), QString::number(*branchId)});
    QString path = QStringLiteral("/salary-status");
    // 20 seconds, set for this read in particular.
    std::optional<std::chrono::milliseconds> timeout = std::chrono::milliseconds(20000);
    // The session's token and cancellation are moved out here, so the session can't be used for
    // another request below.
    const Json reply = co_await service::get(std::move(path), std::move(session.token), std::move(query),
                                             std::move(session.cancellation), timeout);
    // Must come before the loop: iterating a JSON object walks its values, which would turn an
    // error map into rows.
    if (!reply.is_array())
        throw ReplyShapeError("salary: the status answer is not a list");
    QList<SalaryStatusRow> rows;
    rows.reserve(static_cast<qsizetype>(reply.size()));
    for (const Json &row : reply)
        rows.append(SalaryStatusRow::fromJson(row));
    co_return rows;
}

QCoro::Task<> SalaryService::paySalary(RequestSession session, qint64 userId, QString month, qint64 accountId,
                                       QString paymentDate, QString idempotencyKey) {
    Json body = Json::object();
    // The two ids travel as JSON numbers, the month and the date as texts.
    body["user_id"] = userId;
    body["month"] = json::toStd(month);
    body["financial_account_id"] = accountId;
    body["payment_date"] = json::toStd(paymentDate);
    QString path = QStringLiteral("/pay-salary");
    // The reply is ignored, so finishing without an exception is the sign of success.
    co_await ApiClient::authPost(std::move(path), std::move(session.token), std::move(body),
                                 std::move(idempotencyKey));
}
