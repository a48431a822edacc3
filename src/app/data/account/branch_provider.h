#pragma once

#include "data/account/account_scoped.h"
#include "data/account/branch.h"
#include "data/account/branch_service.h"
#include "data/write_outcome.h"

#include <functional>
#include <optional>

// The business's branch list for the branch pages and the branch pickers and filters of the business
// pages. Its operations never throw: a read's failure ends in `error`, a write returns its outcome.
class BranchProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    explicit BranchProvider(QObject *parent = nullptr);

    const QList<Branch> &branches() const { return branches_; }
    bool isLoading() const { return isLoading_; }
    // The failure of the read running or last ended; none while a read runs.
    const std::optional<QString> &error() const { return error_; }
    // The failure of the last read of the list (none once a read succeeds), kept while the next runs.
    const std::optional<QString> &loadError() const { return loadError_; }

    QCoro::Task<> fetchBranches();
    // A creation or change, then the whole list read again: saved when the service accepted the
    // change, whatever the read gave. A refusal is told as one line, its field messages in it.
    QCoro::Task<WriteOutcome> createBranch(Json body);
    QCoro::Task<WriteOutcome> updateBranch(qint64 id, Json body);
    // The branch leaves the list at once, and comes back in its place when the service refuses.
    QCoro::Task<WriteOutcome> deleteBranch(qint64 id);

protected:
    bool clearAccountData() override;

private:
    QCoro::Task<WriteOutcome> changeBranches(std::function<QCoro::Task<Branch>(RequestSession)> send);

    BranchService service_;
    QList<Branch> branches_;
    bool isLoading_ = false;
    std::optional<QString> error_;
    std::optional<QString> loadError_;
};
