#include "data/reports/report_provider.h"

#include "core/error_text.h"
#include "core/json_reply.h"
#include "core/json_value.h"
#include "data/account/auth_provider.h"
#include "data/reports/report_rows_json.h"

const QString ReportProvider::noTokenText = QStringLiteral("Token lama helin.");

namespace {
ReportService::Filter reportFilterOf(const std::optional<ReportRange> &range,
                                     std::optional<qint64> branchId) {
    ReportService::Filter filter;
    filter.branchId = branchId;
    if (range) {
        filter.startDate = range->startDate;
        filter.endDate = range->endDate;
    }
    return filter;
}

template <auto Method>
auto reportServiceCall() {
    return [](ReportService &service, QString token, ReportService::Filter filter,
              std::shared_ptr<ApiCancellation> cancel) {
        return (service.*Method)(std::move(token), filter, std::move(cancel));
    };
}
} // namespace

struct ReportProvider::Loaded {
    bool ownerGone = false;
    std::optional<Json> answer;
    Outcome error;
};

ReportProvider::ReportProvider(AuthProvider *auth, QObject *parent) : QObject(parent), auth_(auth) {
    if (auth)
        connect(auth, &AuthProvider::changed, this, &ReportProvider::onAuthChanged);
}

ReportProvider::~ReportProvider() { life_->cancel(); }

AuthProvider *ReportProvider::auth() const { return auth_; }

void ReportProvider::onAuthChanged() {
    if (auth_ && auth_->status() == AuthStatus::Unauthenticated)
        clearReportData();
}

void ReportProvider::clearReportData() {
    financialSummary_ = std::nullopt;
    inventoryUsage_.reset();
    productionStatus_.reset();
    duePayments_.reset();
    expensesByCategory_.reset();
    stockExpenses_.reset();
    bestCustomers_.reset();
    topProducts_.reset();
    errorMessage_.reset();
    notifyListeners();
}

QCoro::Task<ReportProvider::Loaded> ReportProvider::load(Call call, std::optional<ReportRange> range,
                                                         bool allBranches, std::optional<qint64> branchId) {
    const std::optional<QString> token = auth_ ? auth_->token() : std::nullopt;
    if (!token || token->isEmpty()) {
        errorMessage_ = noTokenText;
        notifyListeners();
        Loaded none;
        none.error = noTokenText;
        co_return none;
    }
    std::optional<qint64> branch = branchId ? branchId : auth_->selectedBranchId();
    if (allBranches && auth_->roleText() == QStringLiteral("owner"))
        branch.reset();
    isLoading_ = true;
    errorMessage_.reset();
    notifyListeners();

    QPointer<ReportProvider> self(this);
    const std::shared_ptr<ApiCancellation> life = life_;
    Loaded loaded;
    std::exception_ptr failure;
    try {
        loaded.answer = co_await call(service_, *token, reportFilterOf(range, branch), life);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || life->isCancelled()) {
        loaded.ownerGone = true;
        loaded.answer.reset();
        co_return loaded;
    }
    isLoading_ = false;
    if (failure) {
        errorMessage_ = failureText(failure, ExceptionPrefix::everyWithAuth);
        loaded.error = errorMessage_;
    }
    co_return loaded;
}

template <typename Row>
QCoro::Task<ReportProvider::Outcome>
ReportProvider::loadList(Call call, std::optional<ReportSlot<Row>> ReportProvider::*slot,
                         std::optional<ReportRange> range) {
    Loaded loaded = co_await load(std::move(call), range);
    if (loaded.ownerGone)
        co_return std::nullopt;
    if (loaded.answer) {
        this->*slot = ReportSlot<Row>{reportRows<Row>(*loaded.answer), range};
        json::releaseInBackground(std::move(*loaded.answer));
    } else {
        (this->*slot).reset();
    }
    notifyListeners();
    co_return loaded.error;
}

QCoro::Task<ReportProvider::Outcome> ReportProvider::loadObject(Call call, OptionalJson ReportProvider::*slot,
                                                                ReportRange range, bool allBranches,
                                                                std::optional<qint64> branchId) {
    const Loaded loaded = co_await load(std::move(call), range, allBranches, branchId);
    if (loaded.ownerGone)
        co_return std::nullopt;
    this->*slot = loaded.answer;
    notifyListeners();
    co_return loaded.error;
}

QCoro::Task<ReportProvider::Outcome> ReportProvider::fetchStockExpenses(std::optional<ReportRange> range) {
    return loadList(reportServiceCall<&ReportService::getStockExpenses>(), &ReportProvider::stockExpenses_,
                    range);
}
QCoro::Task<ReportProvider::Outcome> ReportProvider::fetchBestCustomers(std::optional<ReportRange> range) {
    return loadList(reportServiceCall<&ReportService::getBestCustomers>(), &ReportProvider::bestCustomers_,
                    range);
}
QCoro::Task<ReportProvider::Outcome> ReportProvider::fetchDuePayments(std::optional<ReportRange> range) {
    return loadList(reportServiceCall<&ReportService::getDuePayments>(), &ReportProvider::duePayments_,
                    range);
}
QCoro::Task<ReportProvider::Outcome>
ReportProvider::fetchExpensesByCategory(std::optional<ReportRange> range) {
    return loadList(reportServiceCall<&ReportService::getExpensesByCategory>(),
                    &ReportProvider::expensesByCategory_, range);
}
QCoro::Task<ReportProvider::Outcome> ReportProvider::fetchProductionStatus(std::optional<ReportRange> range) {
    return loadList(reportServiceCall<&ReportService::getProductionStatus>(),
                    &ReportProvider::productionStatus_, range);
}
QCoro::Task<ReportProvider::Outcome> ReportProvider::fetchTopProducts(std::optional<ReportRange> range) {
    return loadList(reportServiceCall<&ReportService::getTopProducts>(), &ReportProvider::topProducts_,
                    range);
}
QCoro::Task<ReportProvider::Outcome> ReportProvider::fetchFinancialSummary(ReportRange range) {
    const Loaded loaded = co_await load(reportServiceCall<&ReportService::getFinancialSummary>(), range);
    if (loaded.ownerGone)
        co_return std::nullopt;
    financialSummary_ = loaded.answer ? FinancialSummary::fromJson(*loaded.answer) : std::nullopt;
    notifyListeners();
    co_return loaded.error;
}
QCoro::Task<ReportProvider::Outcome>
ReportProvider::fetchAllStaffPayouts(bool allBranches, std::optional<qint64> branchId, ReportRange range) {
    return loadObject(reportServiceCall<&ReportService::getAllStaffPayouts>(), &ReportProvider::staffPayouts_,
                      range, allBranches, branchId);
}

QCoro::Task<ReportProvider::Outcome> ReportProvider::fetchDailyStatement(std::optional<qint64> branchId,
                                                                         QString startDate, QString endDate) {
    const std::optional<QString> session = auth_ ? auth_->token() : std::nullopt;
    if (!session || session->isEmpty())
        co_return std::nullopt;
    const QString token = *session;
    isLoading_ = true;
    errorMessage_.reset();
    notifyListeners();
    QPointer<ReportProvider> self(this);
    const std::shared_ptr<ApiCancellation> life = life_;
    std::optional<Json> answer;
    std::exception_ptr failure;
    try {
        answer = co_await service_.getDailyStatement(branchId, startDate, endDate, token, life);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || life->isCancelled())
        co_return std::nullopt;
    if (answer)
        dailyStatement_ = DailyStatement::fromJson(*answer);
    else
        dailyStatement_.reset();
    Outcome outcome;
    if (failure)
        outcome = failureText(failure, ExceptionPrefix::kept);
    errorMessage_ = outcome;
    isLoading_ = false;
    notifyListeners();
    co_return outcome;
}

QCoro::Task<ReportProvider::Outcome> ReportProvider::fetchFixedSalaryReport(std::optional<qint64> branchId,
                                                                            QString startDate,
                                                                            QString endDate,
                                                                            bool allBranches) {
    const std::optional<QString> token = auth_ ? auth_->token() : std::nullopt;
    if (!token || token->isEmpty())
        co_return std::nullopt;
    std::optional<qint64> branch = branchId ? branchId : auth_->selectedBranchId();
    if (allBranches && auth_->roleText() == QStringLiteral("owner"))
        branch.reset();
    isLoading_ = true;
    errorMessage_.reset();
    notifyListeners();
    QPointer<ReportProvider> self(this);
    const std::shared_ptr<ApiCancellation> life = life_;
    std::optional<Json> answer;
    std::exception_ptr failure;
    try {
        answer = co_await service_.getFixedSalaryReport(*token, branch, startDate, endDate, life);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || life->isCancelled())
        co_return std::nullopt;
    Outcome outcome;
    if (answer)
        fixedSalaryReport_ = answer;
    else
        outcome = errorMessage_ = failureText(failure, ExceptionPrefix::everyWithAuth);
    isLoading_ = false;
    notifyListeners();
    co_return outcome;
}

QCoro::Task<ReportProvider::Outcome> ReportProvider::fetchInventoryUsage(std::optional<ReportRange> range,
                                                                         QString search) {
    const std::optional<QString> token = auth_ ? auth_->token() : std::nullopt;
    if (!token || token->isEmpty())
        co_return std::nullopt;
    const ReportService::Filter filter = reportFilterOf(range, auth_->selectedBranchId());
    isLoading_ = true;
    errorMessage_.reset();
    notifyListeners();
    QPointer<ReportProvider> self(this);
    const std::shared_ptr<ApiCancellation> life = life_;
    std::optional<Json> answer;
    std::exception_ptr failure;
    try {
        answer = co_await service_.getInventoryUsage(*token, filter, search, life);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || life->isCancelled())
        co_return std::nullopt;
    Outcome outcome;
    if (answer)
        inventoryUsage_ = ReportSlot<InventoryUsageRow>{reportRows<InventoryUsageRow>(*answer), range};
    else
        outcome = errorMessage_ = failureText(failure, ExceptionPrefix::everyWithAuth);
    isLoading_ = false;
    notifyListeners();
    co_return outcome;
}
