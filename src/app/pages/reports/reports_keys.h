/*
 * Gives the report pages their key types for the page catalogue: the type picks the page at
 * compile time, and its `route` string names the page at run time. Apart from
 * `CategoryStockDetails`, which carries its page's content inside the key, the keys hold no data.
 * Each key here has its matching line in `registerReportPages`, and a new key needs one too.
 */
#pragma once

#include "data/reports/report_rows.h"

#include <QList>
#include <QString>

// The page catalogue's keys of the report pages (ui/navigation/page_catalogue.h), and the
// function that registers their pages (reports_pages.cpp).

namespace pages {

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
    // Held by value: the key keeps its rows even if the list they were taken from changes or goes
    // away. QList shares its storage until one side writes, so the copy is cheap.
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

} // namespace pages

void registerReportPages();
