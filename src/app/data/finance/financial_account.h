#pragma once

#include "core/json_fwd.h"
#include "core/money.h"

#include <QList>
#include <QString>

#include <optional>

// One money holder of the business (a cash box, a mobile-money wallet, a bank account). Without a
// branch it is global: usable in every branch. The service keeps its balance.
struct FinancialAccount {
    qint64 id = 0;
    std::optional<qint64> branchId;
    QString accountName;
    QString accountType;
    std::optional<QString> accountNumber;
    Money currentBalance;
    bool isActive = false;

    // Reads one account map. "id" must be a JSON integer, "account_name" and "account_type" texts,
    // "current_balance" a number or numeric text within the amounts
    // Money holds, "business_id" a number or numeric text and
    // "branch_id" missing, null, a number or numeric text; "is_active" is true only for the number 1
    // or true. Throws ReplyShapeError when a rule is broken.
    static FinancialAccount fromJson(const Json &map);
    // Every element of a list reply; the first that breaks a rule fails the whole list.
    static QList<FinancialAccount> listFromJson(const Json &reply);

    bool operator==(const FinancialAccount &other) const = default;
};
