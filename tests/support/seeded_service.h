#pragma once

#include "fake_service.h"
#include "route_table.h"
#include "seeded_state.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The stateful demo workshop that the run script and end-to-end page tests talk to. It grows with
// each part of the program, one route file per subsystem (see route_table.h); paths it does not know
// answer with a JSON 404.
namespace fake {

// Each seeds the demo data of its subsystem and adds the subsystem's routes.
void addAccountRoutes(RouteTable &routes, DemoState &state); // seeded_account.cpp
void addHomeRoutes(RouteTable &routes, DemoState &state);    // seeded_home.cpp
void addNotificationRoutes(RouteTable &routes, DemoState &state); // seeded_notifications.cpp
void addCustomerRoutes(RouteTable &routes, DemoState &state); // seeded_customers.cpp
void addOrderEntryRoutes(RouteTable &routes, DemoState &state); // seeded_order_entry.cpp
void addProductionRoutes(RouteTable &routes, DemoState &state); // seeded_production.cpp
void addMeasurementRoutes(RouteTable &routes, DemoState &state); // seeded_measurements.cpp
void addOrderRoutes(RouteTable &routes, DemoState &state);    // seeded_orders.cpp
// Page `page` of the orders of a branch (none: every branch) coming due, as GET "/dashboard" sends
// them: "upcoming_due_date_orders" and "upcoming_orders_pagination" (seeded_orders.cpp).
Json upcomingOrderPage(const DemoState &state, std::optional<qint64> branchId, int page);
// Sets an order's "due", "due_amount" (what is still owing, never below 0) and "days_overdue" from its
// "total_price" and "paid", whichever kind they are stored as (seeded_orders.cpp).
void settleOrderMoney(Json &order);
void addReceiptRoutes(RouteTable &routes, DemoState &state);  // seeded_receipts.cpp
void addFinanceRoutes(RouteTable &routes, DemoState &state);  // seeded_finance.cpp
// Every tax rate of the demo, as GET "/tax-rates" lists them without a branch (seeded_finance.cpp).
Json seededTaxRates();
// The demo's financial accounts as GET "/finance/accounts" lists them, their balances moved by the
// money booked on them (seeded_finance.cpp).
Json seededAccounts(const DemoState &state);
// Books `cents` (negative: paid out) on a financial account (seeded_finance.cpp).
void bookOnAccount(DemoState &state, qint64 accountId, qint64 cents);
void addExpenseRoutes(RouteTable &routes, DemoState &state); // seeded_expenses.cpp
void addWalletRoutes(RouteTable &routes, DemoState &state);  // seeded_wallets.cpp
void addSalaryRoutes(RouteTable &routes, DemoState &state);  // seeded_salaries.cpp
void addUserRoutes(RouteTable &routes, DemoState &state);    // seeded_users.cpp
void addCancelledOrderRoutes(RouteTable &routes, DemoState &state); // seeded_cancelled_orders.cpp
// GET "/wallet/balances" without "picker": the staff balances with their summary (seeded_wallets.cpp).
Response walletBalances(const DemoState &state, const Request &request, const Json &user);
// The day a wallet payout counts for: the payment day sent with it, else the day it was booked
// (seeded_wallets.cpp). Every report that shows payouts reads it from here.
Json walletPayoutDay(const Json &log);
void addWorkflowRoutes(RouteTable &routes, DemoState &state); // seeded_workflow.cpp
// The stock intake operation, checked whole and then applied (seeded_stock_intake.cpp).
Response applyStockIntake(DemoState &state, const Json &body, const Json &user);
void addInventoryRoutes(RouteTable &routes, DemoState &state); // seeded_inventory.cpp
void addCatalogueRoutes(RouteTable &routes, DemoState &state); // seeded_catalogues.cpp
void addSupplierRoutes(RouteTable &routes, DemoState &state); // seeded_suppliers.cpp
void addStockPurchaseRoutes(RouteTable &routes, DemoState &state); // seeded_stock_purchases.cpp
void addReportRoutes(RouteTable &routes, DemoState &state); // seeded_reports.cpp
void addFabricSaleRoutes(RouteTable &routes, DemoState &state); // seeded_fabric_sales.cpp
void addStatementRoutes(RouteTable &routes, DemoState &state); // seeded_statements.cpp
void addMarketplaceRoutes(RouteTable &routes, DemoState &state); // seeded_marketplace.cpp
void addSmsRoutes(RouteTable &routes, DemoState &state); // seeded_sms.cpp
void addCustomerHistoryRoutes(RouteTable &routes, DemoState &state); // seeded_customer_history.cpp

class SeededService {
public:
    // Every demo account signs in with this password; every one-time code is this one.
    static constexpr const char *demoPassword = "demo1234";
    static constexpr const char *demoCode = "123456";
    // Wrong passwords allowed before sign-in is refused for a while.
    static constexpr int allowedAttempts = 5;
    static constexpr int lockoutMinutes = 2;

    explicit SeededService(FakeService &service);
    SeededService(const SeededService &) = delete;
    SeededService &operator=(const SeededService &) = delete;

    // The demo accounts' user names (country code and number, no plus sign).
    static QString ownerPhone() { return QStringLiteral("252610000001"); }
    static QString workerPhone() { return QStringLiteral("252610000002"); }
    static QString customerPhone() { return QStringLiteral("252610000003"); }
    // Accounts in the states that keep their user on an access page.
    static QString pendingPhone() { return QStringLiteral("252610000004"); }
    static QString rejectedPhone() { return QStringLiteral("252610000005"); }
    static QString suspendedPhone() { return QStringLiteral("252610000006"); }
    static QString incompletePhone() { return QStringLiteral("252610000007"); }
    static QString noSignboardPhone() { return QStringLiteral("252610000008"); }
    static QString unverifiedManagerPhone() { return QStringLiteral("252610000009"); }
    static QString failedTwicePhone() { return QStringLiteral("252610000010"); }
    // The branch manager of the owner's verified workshop, in its first branch.
    static QString branchManagerPhone() { return QStringLiteral("252610000015"); }
    // A new number whose sign-up succeeds and whose account the service suspends a few seconds later
    // (while its code page is open).
    static QString suspendedSignUpPhone() { return QStringLiteral("252619999999"); }
    // Payer numbers of an SMS bundle purchase that the mobile-money side gets wrong: refused without
    // a message; booked and never answered; booked and its connection dropped.
    static QString smsRefusedPayerPhone() { return QStringLiteral("252617770001"); }
    static QString smsHeldPayerPhone() { return QStringLiteral("252617770002"); }
    static QString smsDroppedPayerPhone() { return QStringLiteral("252617770003"); }
    // How long after that sign-up the suspension comes (8 seconds unless a test changes it).
    void setSignUpSuspensionSeconds(int seconds) { state_.signUpSuspensionSeconds = seconds; }

    const Json &userByPhone(const QString &phone) const;
    const RouteTable &routes() const { return routes_; }
    const DemoState &state() const { return state_; }
    // For tests that set the demo up beyond what its routes offer.
    DemoState &state() { return state_; }

private:
    Response answer(const Request &request);

    FakeService &service_;
    DemoState state_;
    RouteTable routes_;
    // Demo faults: POST "/demo/answer-faults" (public) with {"method", "path", "faults": ["drop" |
    // "timeout" | "500" | "not_json" | "not_object" | "refuse" | "ok", ...]} plans how the next answers
    // to that method and exact path go wrong. "drop", "timeout" (no answer), "500" (a server error),
    // "not_json" (a 200 page of HTML) and "not_object" (a 200 with a list) apply the request first, as
    // a service whose answer is lost or spoiled on the way would; "refuse" answers 422 without applying
    // it.
    QHash<QString, QStringList> answerFaults_;
    // The answers already given to requests other than GET, by method, path and "Idempotency-Key": a
    // repeat of one action is answered again without being applied twice.
    QHash<QString, Response> replays_;
};

} // namespace fake
