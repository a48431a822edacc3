#pragma once

#include "core/json_fwd.h"
#include "core/money.h"

#include <QList>
#include <QString>

#include <optional>

// The fixed pay of one production task ("Jarjarid", "Tolmo" or "Feynuus") on one product, for every
// branch or for one.
struct CommissionRate {
    static const QString allBranchesText; // "Dhammaan Laamaha"

    qint64 id = 0;
    std::optional<qint64> branchId; // none: every branch
    qint64 productId = 0;
    QString taskType;
    Money commissionAmount;
    std::optional<QString> productName;
    std::optional<QString> branchName;

    // "id", "product_id" and "business_id" must be integers when present, "branch_id" an integer or
    // null, "task_type" a text (ReplyShapeError otherwise). The amount is read from the text form of
    // "commission_amount" (0 when absent, null or no number); the names from the nested "product"
    // and "branch" maps, the branch's "Dhammaan Laamaha" when there is no "branch".
    static CommissionRate fromJson(const Json &map);

    // The names do not count.
    bool operator==(const CommissionRate &other) const {
        return id == other.id && productId == other.productId && taskType == other.taskType &&
               branchId == other.branchId && commissionAmount == other.commissionAmount;
    }
};
