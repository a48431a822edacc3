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

#include <memory>
#include <optional>

// The register of running costs: the last loaded expense list, with the local changes of create,
// update and delete, and the error of the last failed operation. Like every holder of business data
// it empties with a change of account.
class ExpenseProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    // The start of the error of a load whose answer could not be read.
    static const QString unexpectedLoadText;

    using AccountScopedHolder::AccountScopedHolder;

    const QList<OperationalExpense> &expenses() const { return expenses_; }
    // {"general": message} or the service's field errors (field -> its messages); none after a
    // success. A load refused with field errors only also carries the refusal's text (its message and
    // field messages) as "general",
    // so that the register shows why it is empty.
    const OptionalJson &errors() const { return errors_; }
    // The "general" text of `errors()`, if any.
    std::optional<QString> generalError() const;
    // The last expense sent may have been recorded: no answer said how it ended (its text is the
    // general error, and the list was read again).
    bool outcomeUnknown() const { return outcomeUnknown_; }
    ExpenseService &service() { return service_; }

    // Loads the list of the branch (none: every branch the caller may see). Never throws: a failure
    // empties the list and sets `errors()`.
    QCoro::Task<> fetchExpenses(std::optional<qint64> branchId);
    // Records an expense; true when the service accepted it (also when its answer could not be read:
    // the expense is then not added locally and the caller reads the list again), false when it
    // refused it (`errors()`). Any other failure is thrown. The very same expense repeated after an
    // answer was lost carries the same Idempotency-Key.
    QCoro::Task<bool> createExpense(qint64 branchId, QString category, Money amount, QString expenseDate,
                                    qint64 financialAccountId, std::optional<QString> description);
    // Changes an expense (never its branch); the held expense with its id takes the answer in its
    // place. True when accepted, false when refused; any other failure is thrown.
    QCoro::Task<bool> updateExpense(qint64 expenseId, QString category, Money amount, QString expenseDate,
                                    std::optional<qint64> financialAccountId,
                                    std::optional<QString> description);
    // Deletes the expense and every held row with its id; a failure is thrown, the list unchanged.
    QCoro::Task<> deleteExpense(qint64 expenseId);

protected:
    bool clearAccountData() override;

private:
    // The read of fetchExpenses; false when it was dropped (the holder may be gone).
    QCoro::Task<bool> readExpenses(std::optional<qint64> branchId);
    void start();
    void recordFailure(const AuthException &failure);

    ExpenseService service_;
    std::shared_ptr<ActionKeys> keys_ = std::make_shared<ActionKeys>();
    OptionalJson errors_;
    QList<OperationalExpense> expenses_;
    std::optional<std::optional<qint64>> heldBranch_; // the branch of the list held, once read
    bool outcomeUnknown_ = false;
};
