#pragma once

#include "core/api_errors.h"
#include "core/json_fwd.h"
#include "data/home/dashboard.h"
#include "data/home/dashboard_service.h"

#include "data/account/account_scoped.h"

#include <QCoroTask>

#include <memory>
#include <optional>

// The home's figures and urgent orders of the current branch (GET "/dashboard"). Only the newest
// request may change what it holds: a new load cancels the running one, and the answer of an older
// load is dropped.
class DashboardProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    // The one text of every failed load; the service's own message is never shown.
    static const QString loadFailedText;

    explicit DashboardProvider(QObject *parent = nullptr);
    ~DashboardProvider() override; // disposes

    const std::optional<DashboardData> &dashboardData() const { return dashboardData_; }
    // Counts up whenever the figures held change (a page redraws them only then).
    quint64 dataRevision() const { return dataRevision_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<QString> &errorMessage() const { return errorMessage_; }
    // Token and branch of the newest request (none before the first).
    const std::optional<QString> &requestedToken() const { return lastToken_; }
    // The newest request was made with the session's present token: its figures are this session's. (A
    // change of session empties the holder, the token of its newest request with it.)
    bool isForSession() const { return lastToken_.has_value(); }
    std::optional<qint64> requestedBranchId() const { return lastBranchId_; }
    bool isDisposed() const { return disposed_; }
    // The program has sent a change to the service since the figures were last asked for: they may be
    // out of date, and the home reads them again when it is next shown.
    bool isStale() const { return stale_; }
    void markStale() { stale_ = true; }

    // Loads the figures for the session's token and this branch (none: every branch the caller may
    // see); nothing without a session token; completes when the load has ended, however it ended; never
    // fails. Figures of another token or branch are cleared at once; with the same ones the old figures stay
    // while the new ones load.
    QCoro::Task<> fetchDashboardData(std::optional<qint64> branchId);

    // Starts the read of the figures for the session's token and this branch before any page asks for them:
    // the session has just become known and the home that shows them is still being built. Does nothing when
    // the newest read is already for them (running or landed). The read follows the rules of every other one:
    // a newer read cancels it and only the newest may land.
    void startEarlyRead(std::optional<qint64> branchId);
    // True, once, when the newest read is one startEarlyRead began for this session and branch: the home's
    // first load is then that read (running or landed) rather than a second request.
    bool takeEarlyRead(std::optional<qint64> branchId);

    // Ends the holder: nothing loads any more and no answer in flight is applied.
    void dispose();

    void notifyListeners();

protected:
    // Everything is dropped (and a load in flight abandoned) when the session's user or token changes.
    bool clearAccountData() override;

private:
    void finishRequest();
    void setData(std::optional<DashboardData> data);

    DashboardService service_;
    std::optional<DashboardData> dashboardData_;
    quint64 dataRevision_ = 0;
    bool isLoading_ = false;
    std::optional<QString> errorMessage_;
    std::optional<QString> lastToken_;
    std::optional<qint64> lastBranchId_;
    quint64 requestNumber_ = 0;
    quint64 earlyRead_ = 0; // the request number of the read startEarlyRead began, until taken
    bool disposed_ = false;
    bool stale_ = false;
    std::shared_ptr<ApiCancellation> running_;
};
