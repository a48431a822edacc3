#include "data/home/dashboard_provider.h"

#include "core/data_changes.h"
#include "core/json_value.h"

const QString DashboardProvider::loadFailedText =
    QStringLiteral("Dashboard-ka lama soo rari karin. Dib u tijaabi.");

DashboardProvider::DashboardProvider(QObject *parent) : AccountScopedHolder(parent) {
    connect(&DataChanges::instance(), &DataChanges::written, this, &DashboardProvider::markStale);
}

DashboardProvider::~DashboardProvider() { dispose(); }

void DashboardProvider::notifyListeners() {
    if (!disposed_)
        AccountScopedHolder::notifyListeners();
}

QCoro::Task<> DashboardProvider::fetchDashboardData(std::optional<qint64> branchId) {
    if (disposed_)
        co_return;
    // A newer read, a change of account or the end of the holder counts the request number up: the
    // answer of this one is then dropped, and a newer read cancels this one.
    const std::shared_ptr<ApiCancellation> cancellation = ApiCancellation::create();
    // Named locals: GCC 12 destroys a temporary inside a co_await expression twice.
    auto work = [this, branchId, cancellation](RequestSession session) {
        if (running_)
            running_->cancel();
        running_ = cancellation;
        if (session.token != lastToken_ || branchId != lastBranchId_)
            setData(std::nullopt);
        lastToken_ = session.token;
        lastBranchId_ = branchId;
        stale_ = false; // a change sent from now on marks it again
        isLoading_ = true;
        errorMessage_.reset();
        notifyListeners();
        return service_.getDashboardData(std::move(session), branchId);
    };
    holder_call::Rules rules{.cancellation = cancellation, .generation = &requestNumber_};
    QCoro::Task<Called<Json>> reading = call(std::move(work), std::move(rules));
    const Called<Json> read = co_await std::move(reading);
    if (read.dropped())
        co_return;
    if (read.value) {
        setData(DashboardData::fromJson(*read.value));
    } else {
        // Every failure ends in the one fixed text.
        setData(std::nullopt);
        errorMessage_ = loadFailedText;
    }
    finishRequest();
}

void DashboardProvider::startEarlyRead(std::optional<qint64> branchId) {
    if (disposed_)
        return;
    const bool same = requestNumber_ > 0 && lastToken_ && branchId == lastBranchId_;
    if (same && (isLoading_ || dashboardData_))
        return;
    const quint64 before = requestNumber_;
    fetchDashboardData(branchId); // held by the holder, like every read it runs
    if (requestNumber_ != before)
        earlyRead_ = requestNumber_;
}

bool DashboardProvider::takeEarlyRead(std::optional<qint64> branchId) {
    const bool taken =
        earlyRead_ != 0 && earlyRead_ == requestNumber_ && lastToken_ && branchId == lastBranchId_;
    earlyRead_ = 0;
    return taken;
}

void DashboardProvider::setData(std::optional<DashboardData> data) {
    if (!data && !dashboardData_)
        return;
    dashboardData_ = std::move(data);
    ++dataRevision_;
}

void DashboardProvider::finishRequest() {
    running_.reset();
    isLoading_ = false;
    notifyListeners();
}

void DashboardProvider::dispose() {
    if (disposed_)
        return;
    disposed_ = true;
    ++requestNumber_;
    if (running_)
        running_->cancel();
    running_.reset();
    unbindSession();
}

bool DashboardProvider::clearAccountData() {
    if (disposed_)
        return false;
    const bool hadState = dashboardData_ || errorMessage_ || isLoading_;
    ++requestNumber_;
    earlyRead_ = 0;
    if (running_)
        running_->cancel();
    running_.reset();
    setData(std::nullopt);
    errorMessage_.reset();
    isLoading_ = false;
    lastToken_.reset();
    lastBranchId_.reset();
    stale_ = false;
    return hadState;
}
