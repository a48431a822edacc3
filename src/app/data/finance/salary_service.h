#pragma once

#include "core/api_errors.h"
#include "core/json_fwd.h"

#include "data/request_session.h"
#include <QDate>
#include <QList>

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

// One member of staff with a fixed monthly salary and whether this month's is paid, as the service
// sends it ("id", "name", "fixed_salary", "branch_name", "status").
struct SalaryStatusRow {
    std::optional<qint64> id;          // only a whole number can be paid
    std::optional<QString> name;       // only a text
    QString fixedSalary;               // the amount in its text form ("500", "450.50")
    std::optional<QString> branchName; // none when null
    bool paid = false;                 // "status" is "Paid"

    static SalaryStatusRow fromJson(const Json &row);
};

// The salaries paid over a range, as the report of fixed salaries sends them: "summary" with
// "total_paid" and "total_staff_paid" (0 when missing), and the rows of "data".
struct PaidSalariesReport {
    struct Row {
        std::optional<QString> staffName;
        std::optional<QString> paymentDate;
        std::optional<QString> financialAccount;
        std::optional<QString> branchName;
        QString amount; // its text form
    };
    QString totalPaid = QStringLiteral("0");
    QString totalStaffPaid = QStringLiteral("0");
    QList<Row> rows;

    static PaidSalariesReport fromJson(const Json &report);
};

// The salary month as the service names it: MM-yyyy ("01-2025").
QString salaryMonthText(QDate month);
// The first and the last day of the month of `day`.
QDate salaryMonthStart(QDate day);
QDate salaryMonthEnd(QDate day);
// The day a payment of the salary of `month` starts at: `today` when the month is today's month, else
// the month's last day (a month in the future too).
QDate initialSalaryPaymentDate(QDate month, QDate today);

// The two salary calls of the service; stateless. The client's failures reach the caller unchanged.
class SalaryService {
public:
    // GET "/salary-status" with "month" and then "branch_id" when a branch is given. The answer must
    // be a list (ReplyShapeError otherwise).
    QCoro::Task<QList<SalaryStatusRow>> getEmployeesStatus(RequestSession session, QString month,
                                                           std::optional<qint64> branchId);
    // POST "/pay-salary" {"user_id", "month", "financial_account_id", "payment_date"} with the
    // action's Idempotency-Key; the answer is not read.
    QCoro::Task<> paySalary(RequestSession session, qint64 userId, QString month, qint64 accountId,
                            QString paymentDate, QString idempotencyKey = {});
};
