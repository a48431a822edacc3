#include "data/reports/finance_report_provider.h"

#include "core/error_text.h"
#include "core/json_reply.h"
#include "core/json_value.h"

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
    QCoro::Task<Called<Json>> sentTask = call(
        [this, accountId, branchId, startDate, endDate](RequestSession session) {
            errorMessage_.reset();
            accountStatement_.reset();
            notifyListeners();
            return service_.getAccountStatement(accountId, branchId, startDate, endDate, std::move(session));
        },
        {.cancellation = life_});
    Called<Json> sent = co_await std::move(sentTask);
    if (sent.dropped())
        co_return std::nullopt;
    if (sent.value) {
        accountStatement_ = AccountStatement::fromJson(*sent.value);
        json::releaseInBackground(Json(std::move(*sent.value)));
    } else {
        errorMessage_ = sent.outcome.text;
    }
    notifyListeners();
    co_return sent.ok() ? std::nullopt : errorMessage_;
}

QCoro::Task<std::optional<QString>>
FinanceReportProvider::fetchWithdrawalReport(std::optional<qint64> branchId, QString startDate,
                                             QString endDate) {
    QCoro::Task<Called<Json>> sentTask = call(
        [this, branchId, startDate, endDate](RequestSession session) {
            errorMessage_.reset();
            notifyListeners();
            return service_.getWithdrawalReport(branchId, startDate, endDate, std::move(session));
        },
        {.cancellation = life_});
    Called<Json> sent = co_await std::move(sentTask);
    if (sent.dropped())
        co_return std::nullopt;
    if (sent.value) {
        withdrawalReport_ = WithdrawalList::fromJson(*sent.value);
        json::releaseInBackground(Json(std::move(*sent.value)));
    } else {
        errorMessage_ = sent.outcome.text;
    }
    notifyListeners();
    co_return sent.ok() ? std::nullopt : errorMessage_;
}
