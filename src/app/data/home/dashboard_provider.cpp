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
    const std::optional<QString> token = sessionToken();
    if (disposed_ || !token)
        co_return;
    const quint64 number = ++requestNumber_;
    if (running_)
        running_->cancel();
    const std::shared_ptr<ApiCancellation> cancellation = ApiCancellation::create();
    running_ = cancellation;
    if (token != lastToken_ || branchId != lastBranchId_)
        setData(std::nullopt);
    lastToken_ = token;
    lastBranchId_ = branchId;
    stale_ = false; // a change sent from now on marks it again
    isLoading_ = true;
    errorMessage_.reset();
    notifyListeners();

    QPointer<DashboardProvider> self(this);
    std::optional<Json> reply;
    bool cancelled = false;
    try {
        reply = co_await service_.getDashboardData(token.value_or(QString()), branchId, cancellation);
    } catch (const ApiRequestCancelled &) {
        cancelled = true;
    } catch (...) {
        // Every other failure ends in the one fixed text below.
    }
    if (!self || self->disposed_ || self->requestNumber_ != number)
        co_return;
    if (reply)
        setData(DashboardData::fromJson(*reply));
    else if (!cancelled) {
        setData(std::nullopt);
        errorMessage_ = loadFailedText;
    }
    finishRequest();
}

void DashboardProvider::startEarlyRead(std::optional<qint64> branchId) {
    const std::optional<QString> token = sessionToken();
    if (disposed_ || !token)
        return;
    const bool same = requestNumber_ > 0 && token == lastToken_ && branchId == lastBranchId_;
    if (same && (isLoading_ || dashboardData_))
        return;
    fetchDashboardData(branchId); // held by the holder, like every read it runs
    earlyRead_ = requestNumber_;
}

bool DashboardProvider::takeEarlyRead(std::optional<qint64> branchId) {
    const bool taken = earlyRead_ != 0 && earlyRead_ == requestNumber_ && sessionToken() == lastToken_ &&
                       branchId == lastBranchId_;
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
