#pragma once

#include "core/api_errors.h"
#include "core/json_fwd.h"
#include "data/account/account_scoped.h"
#include "data/reports/finance_report_service.h"
#include "data/reports/statement_reports.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

// The money reports state holder: the last answer of the account statement and of the withdrawals
// report, read into their records, and the text of the last failed load of either. There is no
// loading flag: each page keeps its own. The operations never fail: each gives its caller the error
// text of its own call (none after a success or when the answer was dropped), which is what the page
// shows, since another page's load may have set `errorMessage` since.
//
// Like every holder of business data it empties with a change of account (user or token), so that one
// account's money never shows to the next; a reply of the earlier account is dropped.
class FinanceReportProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    using AccountScopedHolder::AccountScopedHolder;
    ~FinanceReportProvider() override;

    const std::optional<QString> &errorMessage() const { return errorMessage_; }
    const std::optional<AccountStatement> &accountStatement() const { return accountStatement_; }
    const std::optional<WithdrawalList> &withdrawalReport() const { return withdrawalReport_; }

    // Empties the held statement and the error first; a failure leaves the statement empty.
    QCoro::Task<std::optional<QString>> fetchAccountStatement(qint64 accountId,
                                                              std::optional<qint64> branchId,
                                                              QString startDate, QString endDate);
    // Clears the error first; the earlier answer stays until a load succeeds.
    QCoro::Task<std::optional<QString>> fetchWithdrawalReport(std::optional<qint64> branchId,
                                                              QString startDate, QString endDate);

protected:
    bool clearAccountData() override;

private:
    // One report read into `held` through the holder's call: the error goes first (and the held report
    // too when `emptyFirst`), then the reply's record or the failure's text. `read(session)` gives the
    // task of the GET.
    template <typename Report, typename Read>
    QCoro::Task<std::optional<QString>> fetchInto(std::optional<Report> FinanceReportProvider::*held,
                                                  bool emptyFirst, Read read);

    FinanceReportService service_;
    std::shared_ptr<ApiCancellation> life_ = ApiCancellation::create();
    std::optional<QString> errorMessage_;
    std::optional<AccountStatement> accountStatement_;
    std::optional<WithdrawalList> withdrawalReport_;
};
