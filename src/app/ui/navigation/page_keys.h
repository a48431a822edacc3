#pragma once

#include "core/json_fwd.h"
#include "core/optional_json.h"
#include "data/account/branch.h"
#include "data/customers/customer.h"
#include "data/customers/measurement.h"
#include "data/inventory/inventory_item.h"
#include "data/inventory/product.h"
#include "data/inventory/supplier.h"
#include "data/finance/operational_expense.h"
#include "data/marketplace/market_item.h"
#include "data/orders/new_order_item.h"
#include "data/orders/order.h"
#include "data/orders/order_entry.h"
#include "data/reports/report_rows.h"
#include "data/settings/user.h"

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
    OptionalJson draft; // an OrderDraft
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
// The business settings hub.
struct Settings {
    static constexpr const char *route = "SettingsScreen";
};
// The business profile of the signed-in workshop user.
struct Profile {
    static constexpr const char *route = "ProfileScreen";
};
// The owner's tax rates of the current branch.
struct TaxRates {
    static constexpr const char *route = "TaxRatesScreen";
};
// The feedback form of a workshop user (the settings hub's) or of a marketplace customer.
struct Feedback {
    static constexpr const char *route = "FeedbackScreen";
    bool isCustomer = false;
};

// ---- staff
struct StaffList {
    static constexpr const char *route = "StaffListScreen";
};
// The staff form; none: a new member of staff.
struct AddEditUser {
    static constexpr const char *route = "AddEditUserScreen";
    std::optional<User> user;
};
struct StaffStatement {
    static constexpr const char *route = "StaffStatementScreen";
    qint64 staffUserId = 0;
    QString staffName;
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
// The stock intake form; its route completes with true after a confirmed intake.
struct StockIntake {
    static constexpr const char *route = "StockIntakeScreen";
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

// ---- inventory catalogues
struct InventoryCategoryList {
    static constexpr const char *route = "InventoryCategoryListScreen";
};
struct AddEditInventoryCategory {
    static constexpr const char *route = "AddEditInventoryCategoryScreen";
    std::optional<InventoryCategory> category; // none: a new group
};
struct FabricSales {
    static constexpr const char *route = "FabricSaleScreen";
};
struct ProductList {
    static constexpr const char *route = "ProductListScreen";
};
struct AddEditProduct {
    static constexpr const char *route = "AddEditProductScreen";
    std::optional<Product> product; // none: a new product
};

// ---- warehouse and suppliers
struct InventoryHub {
    static constexpr const char *route = "InventoryHubScreen";
};
struct SupplierList {
    static constexpr const char *route = "SupplierListScreen";
};
struct AddEditSupplier {
    static constexpr const char *route = "AddEditSupplierScreen";
    std::optional<Supplier> supplier; // none: a new supplier
};
struct SupplierDetail {
    static constexpr const char *route = "SupplierDetailScreen";
    Supplier supplier;
};
// The debt payment of a supplier (MakePaymentDialog): the one money dialog in the supplier mode of the
// money movement form, shown by the caller with DialogFrame::show (not closed by a click outside). It
// closes itself with true after a payment and with nothing when cancelled.
struct SupplierPayment {
    static constexpr const char *route = "MakePaymentDialog";
    Supplier supplier;
};

// ---- finance
struct CommissionList {
    static constexpr const char *route = "CommissionListScreen";
};
struct AddCommission {
    static constexpr const char *route = "AddCommissionScreen";
};
struct FinancialAccounts {
    static constexpr const char *route = "FinancialAccountsScreen";
};
struct TransferMoney {
    static constexpr const char *route = "TransferMoneyScreen";
};
struct OwnerWithdrawal {
    static constexpr const char *route = "OwnerWithdrawalScreen";
};
struct CreateAccount {
    static constexpr const char *route = "CreateAccountScreen";
};
struct ExpenseList {
    static constexpr const char *route = "ExpenseListScreen";
};
// The route completes when the form closes, saved or not.
struct CreateExpense {
    static constexpr const char *route = "CreateExpenseScreen";
    std::optional<OperationalExpense> expense; // none: a new expense
};
struct Payroll {
    static constexpr const char *route = "PayrollScreen";
};
struct ExpenseDetail {
    static constexpr const char *route = "ExpenseDetailScreen";
    OperationalExpense expense;
};

// ---- reports
struct ReportsMain {
    static constexpr const char *route = "ReportsMainScreen";
};
struct BestCustomersReport {
    static constexpr const char *route = "BestCustomersReportScreen";
};
struct DuePaymentsReport {
    static constexpr const char *route = "DuePaymentsReportScreen";
};
struct ExpensesByCategoryReport {
    static constexpr const char *route = "ExpensesByCategoryScreen";
};
struct ProductionStatusReport {
    static constexpr const char *route = "ProductionStatusReportScreen";
};
struct TopProductsReport {
    static constexpr const char *route = "TopProductsReportScreen";
};
struct StockExpensesReport {
    static constexpr const char *route = "StockExpensesReportScreen";
};
struct StockPurchasesByCategory {
    static constexpr const char *route = "StockPurchasesByCategoryScreen";
};
// One item group of the stock purchases: its key as grouped (untranslated) and its rows.
struct CategoryStockDetails {
    static constexpr const char *route = "CategoryStockDetailsScreen";
    QString categoryName;
    QList<StockExpenseRow> items;
};
struct InventoryUsageReport {
    static constexpr const char *route = "InventoryUsageReportScreen";
};
struct DailyStatementReport {
    static constexpr const char *route = "DailyStatementScreen";
};
struct FinancialSummaryReport {
    static constexpr const char *route = "FinancialSummaryScreen";
};
struct AccountStatementReport {
    static constexpr const char *route = "AccountStatementScreen";
};
struct WithdrawalReport {
    static constexpr const char *route = "WithdrawalReportScreen";
};
struct StaffPayoutsReport {
    static constexpr const char *route = "StaffPayoutsReportScreen";
};
struct CancelledOrdersReport {
    static constexpr const char *route = "CancelledOrdersReportScreen";
};

// ---- marketplace
struct ProductDetail {
    static constexpr const char *route = "ProductDetailScreen";
    MarketItem item;
};
// The customer shell's tabs after the home.
struct MyOrders {
    static constexpr const char *route = "MyOrdersScreen";
};
struct MyMeasurements {
    static constexpr const char *route = "MyMeasurementsScreen";
};
// One set of the customer's own measurements: the shop's name as its card shows it, the set's name
// and its values in order.
struct MeasurementDetail {
    static constexpr const char *route = "MeasurementDetailScreen";
    QString shopName;
    QString setName;
    QList<OwnMeasurement> measurements;
};
struct PaymentHistory {
    static constexpr const char *route = "PaymentHistoryScreen";
};
struct CartSheet {
    static constexpr const char *route = "CartBottomSheet";
};
struct MarketFavorites {
    static constexpr const char *route = "MarketFavoritesScreen";
};
struct CustomerSettings {
    static constexpr const char *route = "CustomerSettingsScreen";
};
struct VipTailors {
    static constexpr const char *route = "VipTailorsScreen";
};
struct TailorProfile {
    static constexpr const char *route = "TailorProfileScreen";
    TopTailor tailor;
};
struct CategoryItems {
    static constexpr const char *route = "CategoryItemsScreen";
    MarketCategory category;
};
// The workshop's own market items (the drawer's "Soo geli Dhar").
struct TailorItemsList {
    static constexpr const char *route = "TailorItemsListScreen";
};

} // namespace pages
