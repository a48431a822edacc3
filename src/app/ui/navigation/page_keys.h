#pragma once

#include "core/json.h"
#include "data/account/branch.h"
#include "data/customers/customer.h"
#include "data/customers/measurement.h"
#include "data/marketplace/market_item.h"
#include "data/orders/new_order_item.h"
#include "data/orders/order.h"
#include "data/orders/order_entry.h"

#include <QList>
#include <QString>

#include <optional>

// The keys of the pages in the page catalogue (ui/navigation/page_catalogue.h): one struct per page,
// holding what the page is opened with, so that a page of one subsystem opens another's without
// including it. `route` is the page's class name, the text that menus and notifications name it by.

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
    std::optional<OrderDraft> draft;
    bool returnDraft = false;
    bool lockCustomer = false;
};

namespace pages {

// ---- account
struct Registration {
    static constexpr const char *route = "RegistrationScreen";
};
struct OtpVerification {
    static constexpr const char *route = "OtpVerificationScreen";
    QString userName;
};
struct ForgotPassword {
    static constexpr const char *route = "ForgotPasswordScreen";
};
struct ResetPassword {
    static constexpr const char *route = "ResetPasswordScreen";
    QString phone;
};
struct VerificationRejected {
    static constexpr const char *route = "VerificationRejectedScreen";
    QString reason;
};
struct VerificationPending {
    static constexpr const char *route = "VerificationPendingScreen";
};
struct Status {
    static constexpr const char *route = "StatusScreen";
    QString message;
};
struct Suspended {
    static constexpr const char *route = "SuspendedScreen";
};
struct BranchList {
    static constexpr const char *route = "BranchListScreen";
};
struct AddEditBranch {
    static constexpr const char *route = "AddEditBranchScreen";
    std::optional<Branch> branch; // none: a new branch
};
// The page that shows the page of the account's state (sign-in, verification, home); registered by
// the composition root.
struct AccountRouter {
    static constexpr const char *route = "AccountRouter";
};
// The business settings hub (no page of its own yet).
struct Settings {
    static constexpr const char *route = "SettingsScreen";
};

// ---- home
struct Tutorials {
    static constexpr const char *route = "TutorialsScreen";
};

// ---- customers
struct CustomerList {
    static constexpr const char *route = "CustomerListScreen";
};
struct AddEditCustomer {
    static constexpr const char *route = "AddEditCustomerScreen";
    std::optional<Customer> customer; // none: a new customer
};
struct CustomerDetail {
    static constexpr const char *route = "CustomerDetailScreen";
    Customer customer;
};
struct CustomerMeasurement {
    static constexpr const char *route = "CustomerMeasurementScreen";
    Customer customer;
};
struct MeasurementSetList {
    static constexpr const char *route = "MeasurementSetListScreen";
};
struct MeasurementTypeList {
    static constexpr const char *route = "MeasurementTypeListScreen";
    MeasurementSet set;
};

// ---- orders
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
    static OrderDetail fromOrderMap(const Json &map);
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

// ---- production
struct QuickWork {
    static constexpr const char *route = "QuickWorkScreen";
};
// Not a page: the production card of one garment line, shown inside the order's page. `detailsOnly`
// leaves out the card's production actions.
struct ProductionItemCard {
    static constexpr const char *route = "ProductionItemCard";
    OrderItem item;
    qint64 branchId = 0;
    bool detailsOnly = false;
};

// ---- receipts
struct ReceiptArchive {
    static constexpr const char *route = "ReceiptArchiveScreen";
};
struct ReceiptPreview {
    static constexpr const char *route = "ReceiptPreviewScreen";
    OrderGroup receipt;
    QString businessName;
};

// ---- marketplace
struct ProductDetail {
    static constexpr const char *route = "ProductDetailScreen";
    MarketItem item;
};

} // namespace pages
