#pragma once

#include "fake_service.h"
#include "route_table.h"

#include <QDateTime>
#include <QHash>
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
