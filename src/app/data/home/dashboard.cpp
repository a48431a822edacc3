/*
 * Turns the dashboard reply into values the home can show: DashboardData::fromJson splits the
 * reply, giving its stats to the figures and each order entry to UrgentOrder. Numbers are
 * formatted to text at this point, so a page only has to display them. A missing order status or
 * days overdue gets a default.
 */
#include "data/home/dashboard.h"

#include "core/format.h"
#include "core/json.h"

DashboardFigures DashboardFigures::fromJson(const Json &stats) {
    DashboardFigures figures;
    figures.inProgressOrders = format::figure(json::field(stats, "in_progress_orders_count"));
    figures.readyForPickupOrders = format::figure(json::field(stats, "ready_for_pickup_orders_count"));
    figures.totalCustomers = format::figure(json::field(stats, "total_customers_count"));
    figures.pendingTasks = format::figure(json::field(stats, "pending_tasks_count"));
    figures.completedTasks = format::figure(json::field(stats, "completed_tasks_count"));
    figures.totalDueAmount = format::money(json::field(stats, "total_due_amount"));
    figures.totalEarned = format::money(json::field(stats, "total_earned"));
    return figures;
}

// Reads a null Json, so the zero figures go through the same formatting as sent ones.
DashboardFigures DashboardFigures::absent() { return fromJson(Json()); }

const Json &UrgentOrder::orderMap() const {
    // A static null gives the returned reference something that outlives the call when no order is
    // held.
    static const Json none;
    return order ? *order : none;
}

UrgentOrder UrgentOrder::fromJson(const Json &entry) {
    UrgentOrder order;
    const Json &number = json::field(entry, "order_number");
    // With a null order_number and an id of 42 the title becomes #42.
    order.number = json::text(number.is_null() ? json::field(entry, "id") : number);
    order.totalPrice = format::money(json::field(entry, "total_price"));
    order.customerName = json::optText(json::field(json::field(entry, "customer"), "name"));
    order.status = json::optText(json::field(entry, "status")).value_or(QStringLiteral("Lama oga"));
    order.neededDate = json::text(entry, "needed_date");
    order.daysOverdue = json::integer(entry, "days_overdue", 0);
    order.order = entry;
    return order;
}

DashboardData DashboardData::fromJson(const Json &reply) {
    DashboardData data;
    const Json &stats = json::field(reply, "stats");
    // Anything but an object leaves figures unset, which differs from figures that are all zero.
    if (stats.is_object())
        data.figures = DashboardFigures::fromJson(stats);
    const Json &orders = json::field(reply, "upcoming_due_date_orders");
    if (orders.is_array())
        for (const Json &entry : orders)
            data.urgentOrders.append(UrgentOrder::fromJson(entry));
    return data;
}
