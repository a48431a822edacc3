#pragma once

#include "core/money.h"
#include "data/account/account_scoped.h"
#include "data/finance/financial_account.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

// The business's financial accounts that every payment dialog offers, and the money movements between
// them. Like every holder of business data, it empties with a change of account.
//
// The writes (a new account, a transfer, a withdrawal, a deposit) send their request, then read the
// whole list again without a branch, so that every balance shown comes from the service. A write the
// service refused fails outwards with its failure. A write the service applied succeeds even when the
// read after it fails: the accounts keep their former balances and `errorMessage()` says why. A write
// whose outcome is unknown (sent, and no answer came back) reads the accounts again and then fails
// outwards with an AuthException whose `outcomeUnknown` is set: the caller says so and never offers a
// plain retry.
class FinanceProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    static constexpr int accountsTimeoutMs = 15000;

    using AccountScopedHolder::AccountScopedHolder;

    const QList<FinancialAccount> &accounts() const { return accounts_; }
    // While any operation runs (a count: an overlapping read ending does not clear it early).
    bool isLoading() const { return loads_ > 0; }
    const std::optional<QString> &errorMessage() const { return errorMessage_; }

    // GET "/finance/accounts" (with "?branch_id=" when a branch is given) into `accounts()`; a failure
    // keeps the held list and sets `errorMessage()`. Never throws.
    QCoro::Task<> fetchAccounts(std::optional<qint64> branchId = std::nullopt);
    // The held accounts usable in `branchId`: those of that branch and the global ones, in the held
    // order; without a branch only the global ones.
    QList<FinancialAccount> getAccountsForBranch(std::optional<qint64> branchId) const;

    // `idempotencyKey`: the key of the user's action (empty: a fresh one).
    QCoro::Task<> createAccount(QString accountName, QString accountType,
                                std::optional<QString> accountNumber, std::optional<qint64> branchId,
                                Money initialBalance, QString idempotencyKey = {});
    QCoro::Task<> transferMoney(qint64 fromAccountId, qint64 toAccountId, QString description, Money amount,
                                QString idempotencyKey = {});
    QCoro::Task<> withdrawMoney(qint64 accountId, QString note, Money amount, QString idempotencyKey = {});
    QCoro::Task<> deposit(qint64 accountId, Money amount, QString note, QDateTime date,
                          QString idempotencyKey = {});

protected:
    bool clearAccountData() override;

private:
    using Send = std::function<QCoro::Task<>(RequestSession)>;
    QCoro::Task<> write(Send send);
    // Reads every account again; a failure is kept as `errorMessage()`. False when the holder went or
    // changed account meanwhile.
    QCoro::Task<bool> reread();
    void startLoading();
    void stopLoading();

    QList<FinancialAccount> accounts_;
    std::optional<QString> errorMessage_;
    int loads_ = 0;
};
