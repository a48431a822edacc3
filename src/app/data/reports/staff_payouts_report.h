#pragma once

#include "core/json_fwd.h"
#include "core/money.h"

#include <QList>
#include <QString>

#include <optional>

// One payout from a worker's wallet, as the payouts report sends it.
struct StaffPayoutRow {
    int position = 0;
    std::optional<QString> description;
    Money amount;
    QString expenseDay; // yyyy-MM-dd, or "—"
    std::optional<QString> paymentMethod;
    std::optional<QString> category;
};

// The answer of GET "/wallet/all-payouts": the summary's "total_payouts" and the "payouts".
struct StaffPayoutList {
    Money totalPayouts;
    QList<StaffPayoutRow> rows;

    static StaffPayoutList fromJson(const Json &answer);
};
