#pragma once

#include "data/account/account_scoped.h"
#include "data/finance/financial_account.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// The business's financial accounts that every payment dialog offers. Like every holder of business
// data, it empties with a change of account.
class FinanceProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    static constexpr int accountsTimeoutMs = 15000;

    using AccountScopedHolder::AccountScopedHolder;

    const QList<FinancialAccount> &accounts() const { return accounts_; }
    bool isLoading() const { return loads_ > 0; }
    const std::optional<QString> &errorMessage() const { return errorMessage_; }

    // GET "/finance/accounts" (with "?branch_id=" when a branch is given) into `accounts()`; a failure
    // keeps the held list and sets `errorMessage()`. Never throws.
    QCoro::Task<> fetchAccounts(QString token, std::optional<qint64> branchId = std::nullopt);
    // The held accounts usable in `branchId`: those of that branch and the global ones, in the held
    // order; without a branch only the global ones.
    QList<FinancialAccount> getAccountsForBranch(std::optional<qint64> branchId) const;

protected:
    bool clearAccountData() override;

private:
    QList<FinancialAccount> accounts_;
    std::optional<QString> errorMessage_;
    int loads_ = 0;
};
