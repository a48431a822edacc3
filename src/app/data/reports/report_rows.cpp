#include "data/reports/report_rows.h"

#include "core/json.h"
#include "core/report_values.h"

namespace {
// A text shown as a title: only a JSON string counts.
std::optional<QString> reportTitleText(const Json &value) {
    if (!value.is_string())
        return std::nullopt;
    return json::toQString(value.get_ref<const std::string &>());
}
// A reportCountText shown as the service sent it; "0" when absent.
QString reportCountText(const Json &value) {
    if (value.is_null())
        return QStringLiteral("0");
    return json::optText(value).value_or(json::dumpText(value));
}
} // namespace

BestCustomerRow BestCustomerRow::fromJson(const Json &row) {
    BestCustomerRow read;
    read.customerName = reportTitleText(json::field(json::field(row, "customer"), "name"));
    read.totalOrders = reportCountText(json::field(row, "total_orders"));
    read.totalSpent = reportNumber(json::field(row, "total_spent"));
    return read;
}

DuePaymentRow DuePaymentRow::fromJson(const Json &row) {
    DuePaymentRow read;
    const Json &customer = json::field(row, "customer");
    read.customerName = reportTitleText(json::field(customer, "name"));
    read.customerPhone = reportTitleText(json::field(customer, "phone"));
    read.due = reportNumber(json::field(row, "due"));
    return read;
}

ExpenseCategoryRow ExpenseCategoryRow::fromJson(const Json &row) {
    ExpenseCategoryRow read;
    read.category = reportTitleText(json::field(row, "category"));
    read.totalAmount = reportNumber(json::field(row, "total_amount"));
    return read;
}

ProductionStatusRow ProductionStatusRow::fromJson(const Json &row) {
    ProductionStatusRow read;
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
