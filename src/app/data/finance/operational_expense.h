#pragma once

#include "core/json_fwd.h"
#include "core/money.h"

#include <QList>
#include <QString>

#include <optional>

// The branch an expense names.
struct ExpenseBranch {
    QString name; // "Laan La Waayay" when the service sent none

    // "id" must be an integer when present (its value is not kept); ReplyShapeError otherwise.
    static ExpenseBranch fromJson(const Json &map);
};

// The staff member who recorded an expense.
struct ExpenseUser {
    QString fullName; // "Shaqaale La Waayay" when the service sent none

    static ExpenseUser fromJson(const Json &map);
};

// A running cost of one branch, paid out of one of the business's financial accounts. The texts are
// kept as the service sent them; the pages translate the category and the method for display and
// read the dates.
struct OperationalExpense {
    qint64 id = 0;
    qint64 branchId = 0;
    QString category = QStringLiteral("Aan la aqoon");
    Money amount;
    std::optional<QString> description;
    QString expenseDate;
    QString paymentMethod = QStringLiteral("Merchant");
    QString createdAt;
    std::optional<ExpenseUser> user;
    std::optional<ExpenseBranch> branch;
    std::optional<qint64> financialAccountId;

    // Reads one expense map. "id", "branch_id" and "created_by_user_id" must be integers when present,
    // "category", "expense_date", "payment_method" and "created_at" texts, "description" a text or
    // null, "user" and "branch" maps or null. "amount" is read from its text form (a number or numeric
    // text; anything else gives 0); "financial_account_id" likewise as a whole number ("3" and 3 give
    // 3, "3.0" breaks the rule). Throws ReplyShapeError when a rule is broken.
    static OperationalExpense fromJson(const Json &map);
    // Every element of a list reply; the first that breaks a rule fails the whole list.
    static QList<OperationalExpense> listFromJson(const Json &reply);
};
