#pragma once

#include "core/json_fwd.h"
#include "core/money.h"

#include <QList>
#include <QString>

#include <optional>

// The rows of the list reports, read loosely from the service's objects: an absent key or a null
// gives none (a title) or 0 (an amount in whole cents, a quantity as reportNumber reads it).
// `position` is the row's place in the answer, from 0: it identifies the row in a list view. Rows
// compare field by field, so that a reload hands the list model only the rows that changed.

// The dates a report was loaded for (yyyy-MM-dd); none: all time.
struct ReportRange {
    QString startDate;
    QString endDate;
    bool operator==(const ReportRange &) const = default;
};

struct BestCustomerRow {
    qint64 position = 0;
    std::optional<QString> customerName; // "customer"."name" when a text
    QString totalOrders;                 // "total_orders" in its own text form, "0" when absent
    Money totalSpent;
    bool operator==(const BestCustomerRow &) const = default;
    static BestCustomerRow fromJson(const Json &row);
};

struct DuePaymentRow {
    qint64 position = 0;
    std::optional<QString> customerName;
    std::optional<QString> customerPhone;
    Money due;
    bool operator==(const DuePaymentRow &) const = default;
    static DuePaymentRow fromJson(const Json &row);
};

struct ExpenseCategoryRow {
    qint64 position = 0;
    std::optional<QString> category;
    Money totalAmount;
    bool operator==(const ExpenseCategoryRow &) const = default;
    static ExpenseCategoryRow fromJson(const Json &row);
};

struct ProductionStatusRow {
    qint64 position = 0;
    std::optional<QString> status; // in its text form
    QString orderCount;
    bool operator==(const ProductionStatusRow &) const = default;
    static ProductionStatusRow fromJson(const Json &row);
};

struct TopProductRow {
    qint64 position = 0;
    std::optional<QString> name;
    QString totalQuantity;
    bool operator==(const TopProductRow &) const = default;
    static TopProductRow fromJson(const Json &row);
};

// A stock purchase line of the stock-expenses report (also grouped by item group).
struct StockExpenseRow {
    qint64 position = 0;
    std::optional<QString> name;
    std::optional<QString> categoryName; // in its text form, as sent (untrimmed)
    double totalCostPerItem = 0;
    double quantity = 0;
    std::optional<double> totalValue; // none when absent or null
    bool operator==(const StockExpenseRow &) const = default;
    static StockExpenseRow fromJson(const Json &row);
};

struct InventoryUsageRow {
    qint64 position = 0;
    std::optional<QString> itemName;
    std::optional<QString> categoryName;
    QString unit; // empty when absent
    double currentStock = 0;
    double totalQuantityUsed = 0;
    bool operator==(const InventoryUsageRow &) const = default;
    static InventoryUsageRow fromJson(const Json &row);
};

// The profit and loss of a range as the financial summary shows it: each amount as reportMoney shows
// it, and the margin as the service wrote it (a text as it is, anything else as its JSON text).
struct FinancialSummary {
    QString totalRevenue;
    QString ordersRevenue;
    QString fabricSalesRevenue;
    QString otherPayments;
    QString fabricCost;
    QString laborCost;
    QString consumablesCost;
    QString totalDirectCosts;
    QString grossProfit;
    QString operationalExpenses;
    QString netProfit;
    bool netBelowZero = false; // below zero as shown, to the cent: -0.004 is no loss
    QString profitMargin;

    // The answer's "summary"; none when the answer holds no map there.
    static std::optional<FinancialSummary> fromJson(const Json &answer);
};
