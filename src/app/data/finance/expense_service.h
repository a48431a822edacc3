#pragma once

#include "core/json_fwd.h"
#include "core/money.h"

#include <QString>

#include "data/request_session.h"

#include <QCoroTask>

#include <chrono>
#include <optional>

// The calls of "/operational-expenses". Stateless; failures of the client (AuthException) pass
// through unchanged.
class ExpenseService {
public:
    static constexpr std::chrono::milliseconds readTimeout{15000};

    // GET "/operational-expenses", with "branch_id" only when a branch is given (no query at all
    // otherwise). The reply must be a list (ReplyShapeError otherwise).
    QCoro::Task<Json> getExpenses(RequestSession session, std::optional<qint64> branchId);
    // POST "/operational-expenses" {"branch_id", "category", "amount", "expense_date",
    // "financial_account_id", "description" (null when none: the key is always sent)}. The reply must
    // be a map.
    QCoro::Task<Json> createExpense(RequestSession session, qint64 branchId, QString category, Money amount,
                                    QString expenseDate, qint64 financialAccountId,
                                    std::optional<QString> description, QString idempotencyKey = {});
    // PUT "/operational-expenses/<id>" with `fields`, its "financialAccountId" renamed
    // "financial_account_id" (same place in the order) and any "paymentMethod" left out. The reply
    // must be a map.
    QCoro::Task<Json> updateExpense(RequestSession session, qint64 expenseId, Json fields);
    // DELETE "/operational-expenses/<id>"; an answer body is ignored.
    QCoro::Task<> deleteExpense(RequestSession session, qint64 expenseId);
};
