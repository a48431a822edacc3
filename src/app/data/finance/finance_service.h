#pragma once

#include "core/api_client.h"
#include "core/json_fwd.h"
#include "core/money.h"
#include "data/finance/financial_account.h"
#include "data/request_session.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// The calls of the finance endpoints. Stateless. The calls other than GET take the key of the user's
// action ("Idempotency-Key"; empty: a fresh one), kept by the form for the user's own repeat.
class FinanceService {
public:
    static constexpr int accountsTimeoutMs = 15000;

    // GET "/finance/accounts", with "?branch_id=" glued to the path for a branch.
    static QCoro::Task<QList<FinancialAccount>> getAccounts(RequestSession session,
                                                            std::optional<qint64> branchId);
    // POST "/finance/accounts": {"account_name", "account_type", "account_number", "initial_balance",
    // "branch_id"} (null number and branch when none). The reply must be a map.
    static QCoro::Task<Json> createAccount(RequestSession session, QString accountName, QString accountType,
                                           std::optional<QString> accountNumber,
                                           std::optional<qint64> branchId, Money initialBalance,
                                           QString idempotencyKey = {});
    // POST "/finance/transfer": {"from_account_id", "to_account_id", "amount", "description"}.
    static QCoro::Task<Json> transferMoney(RequestSession session, qint64 fromAccountId, qint64 toAccountId,
                                           QString description, Money amount, QString idempotencyKey = {});
    // POST "/finance/withdraw": {"financial_account_id", "amount", "note"}.
    static QCoro::Task<Json> ownerWithdraw(RequestSession session, qint64 accountId, QString note,
                                           Money amount, QString idempotencyKey = {});
    // POST "/wallet/deposit": {"account_id", "amount", "note", "date"}, the date as
    // "yyyy-MM-dd HH:mm:ss"; the answer is not read.
    static QCoro::Task<> deposit(RequestSession session, qint64 accountId, Money amount, QString note,
                                 QDateTime date, QString idempotencyKey = {});

    // The text a deposit's date is sent as.
    static QString depositDateText(const QDateTime &date);
};
