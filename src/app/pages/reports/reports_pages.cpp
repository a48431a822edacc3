/*
 * Fills the page catalogue by pairing each report key type with the screen class that shows it.
 * Keys without data use the two-type form of `add`, while the key with data brings a function that
 * builds its screen from the key's fields. The screen headers are included here, so code that just
 * names a key doesn't depend on the screen classes.
 */
#include "pages/reports/reports_keys.h"

#include "pages/reports/cancelled_orders_report_screen.h"
#include "pages/reports/daily_statement_screen.h"
#include "pages/reports/finance_statement_screens.h"
#include "pages/reports/financial_summary_screen.h"
#include "pages/reports/inventory_usage_report_screen.h"
#include "pages/reports/list_report_screens.h"
#include "pages/reports/report_catalogue_screen.h"
#include "pages/reports/staff_payouts_report_screen.h"
#include "ui/navigation/page_catalogue.h"

void registerReportPages() {
    using namespace pages;
    PageCatalogue::add<BestCustomersReport, BestCustomersReportScreen>();
    PageCatalogue::add<DuePaymentsReport, DuePaymentsReportScreen>();
    PageCatalogue::add<ExpensesByCategoryReport, ExpensesByCategoryScreen>();
    PageCatalogue::add<ProductionStatusReport, ProductionStatusReportScreen>();
    PageCatalogue::add<TopProductsReport, TopProductsReportScreen>();
    PageCatalogue::add<StockExpensesReport, StockExpensesReportScreen>();
    PageCatalogue::add<StockPurchasesByCategory, StockPurchasesByCategoryScreen>();
    // The screen needs the group and its rows at construction, so the two-type form, which names
    // no values, can't serve here. No parent is passed: the caller of this function receives the
    // new screen and must give it an owner.
    PageCatalogue::add<CategoryStockDetails>([](const CategoryStockDetails &key) {
        return new CategoryStockDetailsScreen(key.categoryName, key.items);
    });
    PageCatalogue::add<InventoryUsageReport, InventoryUsageReportScreen>();
    PageCatalogue::add<ReportsMain, ReportsMainScreen>();
    PageCatalogue::add<CancelledOrdersReport, CancelledOrdersReportScreen>();
    PageCatalogue::add<StaffPayoutsReport, StaffPayoutsReportScreen>();
    // The money statements.
    PageCatalogue::add<DailyStatementReport, DailyStatementScreen>();
    PageCatalogue::add<FinancialSummaryReport, FinancialSummaryScreen>();
    PageCatalogue::add<AccountStatementReport, AccountStatementScreen>();
    PageCatalogue::add<WithdrawalReport, WithdrawalReportScreen>();
}
