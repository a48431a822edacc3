#pragma once

#include "core/json_fwd.h"
#include "core/money.h"
#include "core/service_reads.h"

#include <QString>

#include <optional>

// The records of GET "/debtors-list": an order with money owing (DebtorRow), the total of the debt
// (DebtorsSummary) and one page of them (DebtorsPage). Reading never fails on odd values: a value
// that is not text is read through its JSON form ("12", "12.0"), and a number that cannot be read
// gives 0.
struct DebtorRow {
    qint64 id = 0; // 0 when "id" is no whole number
    QString customerName; // empty when the order has no customer map or no name
    QString customerPhone;
    Money dueAmount;
    qint64 daysOverdue = 0;
    // "payment_due_date" as the service wrote it; none when it is missing.
    std::optional<QString> dueDate;

    static DebtorRow fromJson(const Json &row);
    bool operator==(const DebtorRow &other) const = default;
};

// The figures over the list, each as the service wrote it.
struct DebtorsSummary {
    QString currency;
    QString totalOutstanding;
    QString count;

    static DebtorsSummary fromJson(const Json &summary);
};

// One page: the rows and paging of the reply's "debtors" map (no rows when its "data" is no list),
// and its "summary" (none when that is no map).
struct DebtorsPage {
    Page<DebtorRow> page;
    std::optional<DebtorsSummary> summary;

    // ReplyShapeError when the reply holds no "debtors" map.
    static DebtorsPage fromJson(const Json &reply, int askedPage);
};
