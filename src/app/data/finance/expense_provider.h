#pragma once

#include "core/action_keys.h"
#include "core/json_fwd.h"
#include "core/money.h"
#include "core/optional_json.h"
#include "data/account/account_scoped.h"
#include "data/finance/expense_service.h"
#include "data/finance/operational_expense.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>

// The register of running costs: the last loaded expense list, with the local changes of create,
// update and delete, and the error of the last failed load. Like every holder of business data
// it empties with a change of account.
class ExpenseProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    // The start of the error of a load whose answer could not be read.
    static const QString unexpectedLoadText;

    using AccountScopedHolder::AccountScopedHolder;

    const QList<OperationalExpense> &expenses() const { return expenses_; }
    // The error of the last failed load: {"general": message} or the service's field errors (field ->
    // its messages); none after a success. A load refused with field errors only also carries the
    // refusal's text (its message and field messages) as "general", so that the register shows why it
    // is empty.
    const OptionalJson &errors() const { return errors_; }
    // The "general" text of `errors()`, if any.
    std::optional<QString> generalError() const { return generalOf(errors_); }
    // The "general" text of such a map of errors, if any.
    static std::optional<QString> generalOf(const OptionalJson &errors);
    // A failed write's errors as the service gave them: its field errors (field -> its messages), else
    // {"general": its message}; {"general": the unknown-outcome text} when no answer said how it
    // ended. None for a failure that is no answer of the service.
    static OptionalJson errorsOf(std::exception_ptr failure);
    ExpenseService &service() { return service_; }

    // Loads the list of the branch (none: every branch the caller may see). Never throws: a failure
    // empties the list and sets `errors()`.
    QCoro::Task<> fetchExpenses(std::optional<qint64> branchId);
    // Records an expense; never throws, and keeps its outcome out of `errors()`. Saved when the service
    // accepted it (also when its answer could not be read: the expense is then not added locally);
    // failed with the service's "general" text (or "Cilad ayaa dhacday.") when refused; unknown when
    // no answer said how it ended (the list is then read again). The failure itself comes with it.
    // The very same expense repeated after an answer was lost carries the same Idempotency-Key.
    QCoro::Task<Called<void>> createExpense(qint64 branchId, QString category, Money amount,
                                            QString expenseDate, qint64 financialAccountId,
                                            std::optional<QString> description);
    // Changes an expense (never its branch); the held expense with its id takes the answer in its
    // place. Its outcome as createExpense's (the list is not read again).
    QCoro::Task<Called<void>> updateExpense(qint64 expenseId, QString category, Money amount,
                                            QString expenseDate, std::optional<qint64> financialAccountId,
                                            std::optional<QString> description);
    // Deletes the expense and every held row with its id; a failure is thrown, the list unchanged.
    QCoro::Task<> deleteExpense(qint64 expenseId);

protected:
    bool clearAccountData() override;

private:
    // The read of fetchExpenses; false when it was dropped (the holder may be gone).
    QCoro::Task<bool> readExpenses(std::optional<qint64> branchId);
    void start();
    // A write's call as the form tells it: the outcome's text made from the failure.
    static Called<void> writeEnd(const Called<Json> &sent);

    ExpenseService service_;
    std::shared_ptr<ActionKeys> keys_ = std::make_shared<ActionKeys>();
    OptionalJson errors_;
    QList<OperationalExpense> expenses_;
    std::optional<std::optional<qint64>> heldBranch_; // the branch of the list held, once read
};
