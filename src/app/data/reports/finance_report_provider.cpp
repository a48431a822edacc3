#include "data/reports/finance_report_provider.h"

#include "core/error_text.h"
#include "core/json_reply.h"
#include "core/json_value.h"

#include <QPointer>

FinanceReportProvider::~FinanceReportProvider() { life_->cancel(); }

bool FinanceReportProvider::clearAccountData() {
    life_->cancel();
    life_ = ApiCancellation::create();
    const bool held = errorMessage_ || accountStatement_ || withdrawalReport_;
    errorMessage_.reset();
    accountStatement_.reset();
    withdrawalReport_.reset();
    return held;
}

QCoro::Task<std::optional<QString>>
FinanceReportProvider::fetchAccountStatement(qint64 accountId, std::optional<qint64> branchId,
                                             QString startDate, QString endDate) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return std::nullopt;
    QString token = *session;
    errorMessage_.reset();
    accountStatement_.reset();
    notifyListeners();
    QPointer<FinanceReportProvider> self(this);
    const quint64 epoch = accountEpoch();
    const std::shared_ptr<ApiCancellation> life = life_;
    std::optional<Json> answer;
    std::exception_ptr failure;
    try {
        answer = co_await service_.getAccountStatement(accountId, branchId, startDate, endDate, token, life);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || life->isCancelled() || epoch != accountEpoch())
        co_return std::nullopt;
    if (answer) {
        accountStatement_ = AccountStatement::fromJson(*answer);
        json::releaseInBackground(std::move(*answer));
    } else {
        errorMessage_ = failureText(failure, ExceptionPrefix::every);
    }
    notifyListeners();
    co_return answer ? std::nullopt : errorMessage_;
}

QCoro::Task<std::optional<QString>>
FinanceReportProvider::fetchWithdrawalReport(std::optional<qint64> branchId, QString startDate,
                                             QString endDate) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return std::nullopt;
    QString token = *session;
    errorMessage_.reset();
    notifyListeners();
    QPointer<FinanceReportProvider> self(this);
    const quint64 epoch = accountEpoch();
    const std::shared_ptr<ApiCancellation> life = life_;
    std::optional<Json> answer;
    std::exception_ptr failure;
    try {
        answer = co_await service_.getWithdrawalReport(branchId, startDate, endDate, token, life);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || life->isCancelled() || epoch != accountEpoch())
        co_return std::nullopt;
    if (answer) {
        withdrawalReport_ = WithdrawalList::fromJson(*answer);
        json::releaseInBackground(std::move(*answer));
    } else {
        errorMessage_ = failureText(failure, ExceptionPrefix::every);
    }
    notifyListeners();
    co_return answer ? std::nullopt : errorMessage_;
}
