#pragma once

#include "data/customers/customer.h"
#include "data/orders/new_order_item.h"
#include "data/orders/order.h"
#include "data/orders/order_entry.h"

#include <QList>

#include <optional>

// What the pages of order intake are opened with (their PageArgs) and what their routes complete
// with, so that a page can open another by catalogue key without including it.

// "AddOrderItemScreen": the garment line to change (none adds a new one), whether photos may be
// picked (only while a new order is entered) and the branch of the order, whose materials the line
// may take. Its route completes with the NewOrderItem saved, or with nothing.
struct AddOrderItemArgs {
    std::optional<NewOrderItem> item;
    bool allowPhotos = true;
    std::optional<qint64> branchId;
};

// "SelectInventoryScreen": the materials already chosen with their quantities, and the branch whose
// materials are listed (given by whoever opens it, never read from another holder). Its route
// completes with the QList<NewOrderInventoryUsage> whose quantities are above zero, or with nothing.
struct SelectInventoryArgs {
    QList<NewOrderInventoryUsage> initialUsages;
    std::optional<qint64> branchId;
};

// "CreateOrderScreen": an order to edit, a customer preset for a new order, a draft to load instead
// of a fresh order, whether saving returns the draft (an OrderDraft) to the caller instead of sending
// the order, and whether the customer is locked. The page also accepts a plain OrderGroup (edit) or
// Customer (preset) as its arguments, or none (a new order).
struct CreateOrderArgs {
    std::optional<OrderGroup> order;
    std::optional<Customer> customer;
    std::optional<OrderDraft> draft;
    bool returnDraft = false;
    bool lockCustomer = false;
};
