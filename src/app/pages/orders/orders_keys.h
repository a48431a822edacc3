#pragma once

#include "core/json_fwd.h"
#include "core/optional_json.h"
#include "data/customers/customer.h"
#include "data/orders/new_order_item.h"
#include "data/orders/order.h"

#include <QList>

#include <optional>

// The page catalogue's keys of the order pages and order intake (ui/navigation/page_catalogue.h), and the
// function that registers their pages (orders_pages.cpp, order_intake_pages.cpp).

// What the pages of order intake are opened with and what their routes complete with.

// The garment line to change (none adds a new one), whether photos may be picked (only while a new
// order is entered) and the branch of the order, whose materials the line may take. The route
// completes with the NewOrderItem saved, or with nothing.
struct AddOrderItemArgs {
    std::optional<NewOrderItem> item;
    bool allowPhotos = true;
    std::optional<qint64> branchId;
};

// The materials already chosen with their quantities, and the branch whose materials are listed (given
// by whoever opens it, never read from another holder). The route completes with the
// QList<NewOrderInventoryUsage> whose quantities are above zero, or with nothing.
struct SelectInventoryArgs {
    QList<NewOrderInventoryUsage> initialUsages;
    std::optional<qint64> branchId;
};

// An order to edit, a customer preset for a new order, a draft to load instead of a fresh order,
// whether saving returns the draft (an OrderDraft) to the caller instead of sending the order, and
// whether the customer is locked. Nothing set: a new order.
struct CreateOrderArgs {
    std::optional<OrderGroup> order;
    std::optional<Customer> customer;
    OptionalJson draft; // an OrderDraft
    bool returnDraft = false;
    bool lockCustomer = false;
};

namespace pages {

struct OrderList {
    static constexpr const char *route = "OrderListScreen";
};
struct UpcomingOrders {
    static constexpr const char *route = "UpcomingOrdersScreen";
};
struct DebtorsList {
    static constexpr const char *route = "DebtorsListScreen";
};
struct OrderDetail {
    static constexpr const char *route = "OrderDetailScreen";
    OrderGroup order;

    // The order's map as the service sent it; a map of an odd shape gives the order's id alone (the
    // page reads the order itself).
    static OrderDetail fromOrderMap(const Json &map) { return {OrderGroup::fromJsonOrId(map)}; }
};
struct SelectCustomer {
    static constexpr const char *route = "SelectCustomerScreen";
    bool multiSelect = false;
};
struct BatchOrders {
    static constexpr const char *route = "BatchOrdersScreen";
};
struct AddOrderItem {
    static constexpr const char *route = "AddOrderItemScreen";
    AddOrderItemArgs args;
};
struct SelectInventory {
    static constexpr const char *route = "SelectInventoryScreen";
    SelectInventoryArgs args;
};
struct CreateOrder {
    static constexpr const char *route = "CreateOrderScreen";
    CreateOrderArgs args;
};

} // namespace pages

void registerOrderPages();
void registerOrderIntakePages();
