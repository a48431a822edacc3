#pragma once

#include "data/account/branch.h"
#include "data/account/branch_service.h"

#include "data/account/account_scoped.h"

#include <functional>
#include <optional>

// The business's branch list for the branch pages and the branch pickers and filters of the business
// pages. Its operations never throw: failures end in `error`.
class BranchProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    explicit BranchProvider(QObject *parent = nullptr);

    const QList<Branch> &branches() const { return branches_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<QString> &error() const { return error_; }
    // The failure of the last read of the list (none once a read succeeds); a failed change sets
    // `error` only, so that the list pages do not take it for a failed read.
    const std::optional<QString> &loadError() const { return loadError_; }

    QCoro::Task<> fetchBranches();
    QCoro::Task<bool> createBranch(Json body);
    QCoro::Task<bool> updateBranch(qint64 id, Json body);
    QCoro::Task<> deleteBranch(qint64 id);

protected:
    bool clearAccountData() override;

private:
    QCoro::Task<bool> changeBranches(std::function<QCoro::Task<Branch>()> send);

    BranchService service_;
    QList<Branch> branches_;
    bool isLoading_ = false;
    std::optional<QString> error_;
    std::optional<QString> loadError_;
};
