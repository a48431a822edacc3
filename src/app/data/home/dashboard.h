#pragma once

#include "core/json_fwd.h"
#include "core/optional_json.h"

#include <QList>
#include <QString>

#include <optional>

// The figures of GET "/dashboard" as the home shows them. Which of them the service fills depends
// on the caller's role; an absent figure reads as 0.
struct DashboardFigures {
    QString inProgressOrders; // counts: shown as sent
    QString readyForPickupOrders;
    QString totalCustomers;
    QString pendingTasks;   // production workers
    QString completedTasks; // production workers
    QString totalDueAmount; // "$" and two decimals
    QString totalEarned;    // production workers, "$" and two decimals

    static DashboardFigures fromJson(const Json &stats);
    static DashboardFigures absent(); // as read from no "stats" at all: every figure 0
};

// One entry of "upcoming_due_date_orders". The entry is also a whole order record, kept as sent for
// the order page it opens.
struct UrgentOrder {
    QString number;                      // the order number, else the id
    QString totalPrice;                  // "$" and two decimals
    std::optional<QString> customerName; // none: shown as the unknown customer
    QString status;                      // "Lama oga" when absent
    QString neededDate;                  // "yyyy-MM-dd[ ...]" as sent, "" when absent
    qint64 daysOverdue = 0;
    OptionalJson order;

    QString title() const { return QStringLiteral("#") + number; }
    const Json &orderMap() const; // the entry as sent; null when there is none
    static UrgentOrder fromJson(const Json &entry);
};

struct DashboardData {
    std::optional<DashboardFigures> figures; // none when the reply has no "stats" object
    QList<UrgentOrder> urgentOrders;

    static DashboardData fromJson(const Json &reply);
};
