#pragma once

#include "core/json_fwd.h"
#include "data/orders/order.h"

#include <QList>
#include <QString>

#include <optional>

// One order coming due, as the upcoming part of GET "/dashboard" lists it. Text values that are not
// text are read through their JSON form.
struct UpcomingOrder {
    qint64 id = 0;
    QString number; // "order_number", else "id", as text
    QString customerName;
    QString neededDate; // as the service wrote it
    QString status;
    std::optional<qint64> branchId;
    // The order the row opens; none when the service sent it in a shape that cannot be shown.
    std::optional<OrderGroup> order;

    // "#", the number, " · " and the customer's name.
    QString title() const;
    static UpcomingOrder fromJson(const Json &row);
    bool operator==(const UpcomingOrder &other) const {
        return id == other.id && number == other.number && customerName == other.customerName &&
               neededDate == other.neededDate && status == other.status && branchId == other.branchId;
    }
};

// One page of the orders coming due: "upcoming_due_date_orders" (none when absent) and the
// "upcoming_orders_pagination" map (page 1 of 1 with the rows counted when absent).
struct UpcomingOrders {
    QList<UpcomingOrder> rows;
    int currentPage = 1;
    int lastPage = 1;
    int total = 0;

    // ReplyShapeError when the reply is no map, the orders no list, the pagination no map or a page
    // number no whole number.
    static UpcomingOrders fromJson(const Json &reply);
};
