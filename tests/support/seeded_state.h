#pragma once

#include "fake_service.h"
#include "route_table.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace fake {

// The demo workshop's data, one instance per SeededService, reached by every route file. Each
// subsystem's file seeds the fields it owns when it adds its routes; a new subsystem adds its
// collections here under its own heading.
struct DemoState {
    // Accounts and sessions (seeded_account.cpp).
    QHash<QString, Json> users;            // by phone
    QHash<QString, QString> sessions;      // token -> phone
    QHash<QString, QString> passwords;     // phone -> password, where it is not the demo password
    QHash<QString, int> wrongAttempts;     // by user name, since the last sign-in or lock
    QHash<QString, QDateTime> lockedUntil; // by user name
    QHash<QString, QDateTime> suspendAt;   // signed-up accounts the service suspends at that time
    int signUpSuspensionSeconds = 8;       // after the sign-up of SeededService::suspendedSignUpPhone()
    Json branches = Json::array();
    int issuedTokens = 0;
    Json feedback = Json::array(); // the feedback bodies received, in order
    Json taxRates = Json::array(); // every branch's and every global tax rate (seeded_finance.cpp)
    qint64 lastTaxRateId = 0;

    // Notification devices (seeded_notifications.cpp): the last registration of each device, by id.
    QHash<QString, Json> notificationDevices;
    // Customers (seeded_customers.cpp): the records as the service sends them, newest last, and the
    // payments of their opening debts by customer id.
    Json customers = Json::array();
    qint64 lastCustomerId = 0;
    // The dashboard's figures follow the data (seeded_home.cpp): the customers seeded in each branch,
    // and the tasks each worker has completed since.
    QHash<qint64, int> seededBranchCustomers;
    QHash<qint64, int> completedTasksByWorker;
    QHash<qint64, Json> customerPayments;
    QHash<qint64, double> openingDebts; // the opening debt in all, by customer id
    // Orders entered through the order form (seeded_order_entry.cpp): the orders as the service sends
    // them, oldest first, and the photo parts each create carried ("name", "file_name",
    // "content_type", "size"), by order id.
    qint64 lastEnteredOrderId = 7000;
    QHash<qint64, Json> receivedOrderPhotos;
    // Production (seeded_production.cpp): the history rows of each order item by item id, and the
    // staff who can be assigned work (with their role and branch).
    QHash<qint64, Json> productionHistories;
    // The day of each production row (by row id) the worker figures count it on; a row not listed
    // was made today.
    QHash<qint64, QDate> productionTaskDays;
    // Production rows of pieces of no order (samples), shaped as the histories' rows.
    Json productionSamples = Json::array();
    // Staff records (seeded_users.cpp): the phones whose inline code was checked, until a member is
    // made with them.
    QSet<QString> verifiedStaffPhones;
    Json staff = Json::array();
    qint64 lastProductionRowId = 0;
    // Measurements (seeded_measurements.cpp): the business's sets, their types and the customers'
    // values, as the service sends them, and the last id given to each kind.
    Json measurementSets = Json::array();
    Json measurementTypes = Json::array();
    Json customerMeasurements = Json::array();
    qint64 lastMeasurementSetId = 0;
    qint64 lastMeasurementTypeId = 0;
    qint64 lastCustomerMeasurementId = 0;
    // Orders (seeded_orders.cpp): the records as the order endpoints send them.
    Json orders = Json::array();
    // Receipt archive (seeded_receipts.cpp): the entries kept of orders saved through batch orders,
    // newest first.
    Json workflowReceipts = Json::array();
    // Workflow operations (seeded_workflow.cpp): the open production tasks, the first result of every
    // applied operation by "path|operation id", each operation id that arrived, the planned faults of
    // the next deliveries by path, and the time until which resends of a dropped operation are dropped.
    Json workflowTasks = Json::array();
    qint64 lastWorkflowTaskId = 9000;
    qint64 lastWorkflowOrderId = 8000;
    QHash<QString, Response> workflowOutcomes;
    Json workflowOperations = Json::array();
    QHash<QString, QStringList> workflowFaults;
    // Product catalogue and stock (seeded_inventory.cpp): the business's products and the materials
    // of every branch, as the service sends them.
    Json products = Json::array();
    Json inventoryItems = Json::array();
    // Catalogues (seeded_catalogues.cpp): the item groups and the labour rates, as the service sends
    // them, and the last ids given out.
    Json inventoryCategories = Json::array();
    Json commissionRates = Json::array();
    qint64 lastCatalogueId = 5000;
    // Finance (seeded_finance.cpp, seeded_ledger.h): the accounts as GET "/finance/accounts" lists
    // them, each balance in cents by account id, and every movement of money in order.
    Json financeAccounts = Json::array();
    QHash<qint64, qint64> financeCents;
    Json financeLedger = Json::array();
    qint64 lastFinanceAccountId = 0;
    // Suppliers (seeded_suppliers.cpp): the records as the service sends them, sorted by name, and
    // each one's statement rows by supplier id.
    Json suppliers = Json::array();
    QHash<qint64, Json> supplierHistories;
    qint64 lastSupplierId = 0;
    // Stock purchases (seeded_stock_purchases.cpp): the purchases as GET "/stock-purchases" lists them,
    // newest first; an intake the service applies puts its purchase at the front.
    Json stockPurchases = Json::array();
    // Expenses (seeded_expenses.cpp): the records as the service sends them, newest first.
    Json expenses = Json::array();
    qint64 lastExpenseId = 0;
    // Worker wallets (seeded_wallets.cpp): each worker's balance in cents and log rows, by staff id.
    QHash<qint64, qint64> walletCents;
    QHash<qint64, Json> walletLogs;
    qint64 lastWalletLogId = 0;
    // Fixed salaries (seeded_salaries.cpp): the salary of each member of staff paid monthly, in cents
    // by staff id, and the salaries paid ({"user_id", "month", "cents", "account_id", "payment_date"}).
    QHash<qint64, qint64> fixedSalaryCents;
    Json salaryPayments = Json::array();
    // Reports (seeded_reports.cpp): the stock purchase lines that the reports sum (the expenses are the
    // register's), and the planned faults of the next report requests by report name.
    Json stockPurchaseLines = Json::array();
    QHash<QString, QStringList> reportFaults;
    // Fabric sales (seeded_fabric_sales.cpp): every sale as the history sends it, oldest first; the
    // reports of money in may count them.
    Json fabricSales = Json::array();
    qint64 lastFabricSaleId = 0;
    // Marketplace (seeded_marketplace.cpp): the items of other workshops on the market, the demo
    // workshop's own items (the "active" ones are on the market too), the top tailors and the reviews
    // of each business by business id.
    Json marketItems = Json::array();
    Json shopItems = Json::array();
    Json topTailors = Json::array();
    QHash<qint64, Json> marketReviews;
    qint64 lastMarketItemId = 0;

    // The marketplace customer's own orders and payments (seeded_customer_history.cpp): the demo
    // workshop's customer record of each marketplace account (its orders there are the workshop's
    // own), the orders of the other shops with their payments ("total_cents", "amount_cents"), and the
    // planned faults of the next answers by "orders" or "payments".
    QHash<qint64, qint64> marketCustomerRecords;
    Json marketOrders = Json::array();
    QHash<QString, QStringList> customerHistoryFaults;

    // SMS (seeded_sms.cpp): the sender names, the bundles on sale and the purchases (newest first) as
    // the service sends them, the parts of each sender-name request ("sender_name", "file_name",
    // "size") and the body of each bulk send and reminder run.
    Json smsSenderNames = Json::array();
    Json smsPackages = Json::array();
    Json smsPurchases = Json::array();
    Json smsSenderRequests = Json::array();
    Json smsSends = Json::array();
    qint64 lastSmsId = 0;
    // The answer of each bundle purchase booked, by its "Idempotency-Key": a purchase paid again with
    // the key of one already booked (whose answer was lost) is answered with it and not booked twice.
    Json smsPurchaseAnswers = Json::object();
    // The answer of each bulk send and reminder run applied, by route and "Idempotency-Key" (a repeat
    // is answered with it, not sent again), and the planned faults of the next ones by "send-bulk" or
    // "send-reminders".
    QHash<QString, Response> smsSendAnswers;
    QHash<QString, QStringList> smsFaults;

    // The account behind the request's bearer token, if any.
    std::optional<Caller> callerOf(const Request &request) const {
        const QByteArray authorization = request.header("Authorization");
        if (!authorization.startsWith("Bearer "))
            return std::nullopt;
        const QString token = QString::fromUtf8(authorization.mid(7));
        const auto session = sessions.constFind(token);
        if (session == sessions.constEnd())
            return std::nullopt;
        const auto user = users.constFind(*session);
        if (user == users.constEnd())
            return std::nullopt;
        return Caller{token, *session, *user};
    }
};

} // namespace fake
