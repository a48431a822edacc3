/*
 * Turns the JSON objects of the report answers into typed rows, and the financial summary into
 * display texts. Each fromJson looks its keys up with json::field and passes the value to a reader
 * chosen by meaning: title, count, money or plain number. Rows come back with position still 0;
 * reportRows numbers them afterwards in answer order. A row reader has no way to report a bad row,
 * whereas the summary reader gives none when its outer object is missing.
 */
#include "data/reports/report_rows.h"

#include "core/json.h"
#include "core/money.h"
#include "core/report_values.h"

namespace {
// A text shown as a title: only a JSON string counts.
std::optional<QString> reportTitleText(const Json &value) {
    // This check must come before get_ref, which throws on a value that is not a string. A name
    // sent as the number 42 therefore gives none, not "42".
    if (!value.is_string())
        return std::nullopt;
    return json::toQString(value.get_ref<const std::string &>());
}
// A reportCountText shown as the service sent it; "0" when absent.
QString reportCountText(const Json &value) {
    // Null is caught first, because the fallback below would otherwise print it as JSON text
    // instead of "0".
    if (value.is_null())
        return QStringLiteral("0");
    // A value that optText cannot express is shown as its JSON text, so a count is never dropped.
    return json::optText(value).value_or(json::dumpText(value));
}
} // namespace

BestCustomerRow BestCustomerRow::fromJson(const Json &row) {
    BestCustomerRow read;
    read.customerName = reportTitleText(json::field(json::field(row, "customer"), "name"));
    read.totalOrders = reportCountText(json::field(row, "total_orders"));
    read.totalSpent = Money::ofJson(json::field(row, "total_spent"));
    return read;
}

DuePaymentRow DuePaymentRow::fromJson(const Json &row) {
    DuePaymentRow read;
    const Json &customer = json::field(row, "customer");
    read.customerName = reportTitleText(json::field(customer, "name"));
    read.customerPhone = reportTitleText(json::field(customer, "phone"));
    read.due = Money::ofJson(json::field(row, "due"));
    return read;
}

ExpenseCategoryRow ExpenseCategoryRow::fromJson(const Json &row) {
    ExpenseCategoryRow read;
    read.category = reportTitleText(json::field(row, "category"));
    read.totalAmount = Money::ofJson(json::field(row, "total_amount"));
    return read;
}

ProductionStatusRow ProductionStatusRow::fromJson(const Json &row) {
    ProductionStatusRow read;
    // Unlike a title, the status is not limited to JSON strings: whatever optText can express is
    // kept.
    const Json &status = json::field(row, "status");
    if (!status.is_null())
        read.status = json::optText(status);
    read.orderCount = reportCountText(json::field(row, "order_count"));
    return read;
}

TopProductRow TopProductRow::fromJson(const Json &row) {
    TopProductRow read;
    read.name = reportTitleText(json::field(row, "name"));
    read.totalQuantity = reportCountText(json::field(row, "total_quantity"));
    return read;
}

StockExpenseRow StockExpenseRow::fromJson(const Json &row) {
    StockExpenseRow read;
    read.name = reportTitleText(json::field(row, "name"));
    const Json &category = json::field(row, "category_name");
    if (!category.is_null())
        read.categoryName = json::optText(category);
    read.totalCostPerItem = reportNumber(json::field(row, "total_cost_per_item"));
    read.quantity = reportNumber(json::field(row, "quantity"));
    // The guard keeps a missing total apart from a real 0, since reportNumber alone would read
    // both as 0.
    if (json::has(row, "total_value"))
        read.totalValue = reportNumber(json::field(row, "total_value"));
    return read;
}

InventoryUsageRow InventoryUsageRow::fromJson(const Json &row) {
    InventoryUsageRow read;
    read.itemName = reportTitleText(json::field(row, "item_name"));
    const Json &category = json::field(row, "category_name");
    if (!category.is_null())
        read.categoryName = json::optText(category);
    read.unit = json::optText(json::field(row, "unit")).value_or(QString());
    read.currentStock = reportNumber(json::field(row, "current_stock"));
    read.totalQuantityUsed = reportNumber(json::field(row, "total_quantity_used"));
    return read;
}

std::optional<FinancialSummary> FinancialSummary::fromJson(const Json &answer) {
    const Json &summary = json::field(answer, "summary");
    // Only the outer object is checked; the groups below may be absent, and their amounts are then
    // read from a null value.
    if (!summary.is_object())
        return std::nullopt;
    const Json &revenue = json::field(summary, "revenue_breakdown");
    const Json &cogs = json::field(summary, "cost_of_goods_sold");
    const Json &net = json::field(summary, "net_profit");
    const Json &margin = json::field(summary, "profit_margin");
    FinancialSummary read;
    read.totalRevenue = reportMoney(json::field(summary, "total_revenue"));
    read.ordersRevenue = reportMoney(json::field(revenue, "orders_revenue"));
    read.fabricSalesRevenue = reportMoney(json::field(revenue, "fabric_sales_revenue"));
    read.otherPayments = reportMoney(json::field(revenue, "other_payments"));
    read.fabricCost = reportMoney(json::field(cogs, "fabric_cost"));
    read.laborCost = reportMoney(json::field(cogs, "labor_cost"));
    read.consumablesCost = reportMoney(json::field(cogs, "consumables_cost"));
    read.totalDirectCosts = reportMoney(json::field(cogs, "total_direct_costs"));
    read.grossProfit = reportMoney(json::field(summary, "gross_profit"));
    read.operationalExpenses = reportMoney(json::field(summary, "operational_expenses"));
    read.netProfit = reportMoney(net);
    // Compared as Money, not as the raw number, so the sign agrees with the rounded amount: -0.004
    // becomes 0 and gives false, -0.01 gives true. An unreadable profit counts as zero.
    read.netBelowZero = Money::fromJson(net).value_or(Money()) < Money();
    read.profitMargin = margin.is_null() ? QStringLiteral("null") : json::shownText(margin);
    return read;
}
