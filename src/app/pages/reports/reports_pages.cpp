#include "pages/reports/reports_pages.h"

#include "pages/reports/daily_statement_screen.h"
#include "pages/reports/finance_statement_screens.h"
#include "pages/reports/financial_summary_screen.h"
#include "pages/reports/cancelled_orders_report_screen.h"
#include "pages/reports/inventory_usage_report_screen.h"
#include "pages/reports/list_report_screens.h"
#include "pages/reports/report_catalogue_screen.h"
#include "pages/reports/staff_payouts_report_screen.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

namespace {
// The money statements.
void registerStatementPages() {
    using namespace pages;
    PageCatalogue::add<DailyStatementReport>(
        [](const DailyStatementReport &) { return new DailyStatementScreen; });
    PageCatalogue::add<FinancialSummaryReport>(
        [](const FinancialSummaryReport &) { return new FinancialSummaryScreen; });
    PageCatalogue::add<AccountStatementReport>(
        [](const AccountStatementReport &) { return new AccountStatementScreen; });
    PageCatalogue::add<WithdrawalReport>([](const WithdrawalReport &) { return new WithdrawalReportScreen; });
}
} // namespace

void registerReportPages() {
    using namespace pages;
    PageCatalogue::add<BestCustomersReport>(
        [](const BestCustomersReport &) { return new BestCustomersReportScreen; });
    PageCatalogue::add<DuePaymentsReport>(
        [](const DuePaymentsReport &) { return new DuePaymentsReportScreen; });
    PageCatalogue::add<ExpensesByCategoryReport>(
        [](const ExpensesByCategoryReport &) { return new ExpensesByCategoryScreen; });
    PageCatalogue::add<ProductionStatusReport>(
        [](const ProductionStatusReport &) { return new ProductionStatusReportScreen; });
    PageCatalogue::add<TopProductsReport>(
        [](const TopProductsReport &) { return new TopProductsReportScreen; });
    PageCatalogue::add<StockExpensesReport>(
        [](const StockExpensesReport &) { return new StockExpensesReportScreen; });
    PageCatalogue::add<StockPurchasesByCategory>(
        [](const StockPurchasesByCategory &) { return new StockPurchasesByCategoryScreen; });
    PageCatalogue::add<CategoryStockDetails>([](const CategoryStockDetails &key) {
        return new CategoryStockDetailsScreen(key.categoryName, key.items);
    });
    PageCatalogue::add<InventoryUsageReport>(
        [](const InventoryUsageReport &) { return new InventoryUsageReportScreen; });
    PageCatalogue::add<ReportsMain>([](const ReportsMain &) { return new ReportsMainScreen; });
    PageCatalogue::add<CancelledOrdersReport>(
        [](const CancelledOrdersReport &) { return new CancelledOrdersReportScreen; });
    PageCatalogue::add<StaffPayoutsReport>(
        [](const StaffPayoutsReport &) { return new StaffPayoutsReportScreen; });
    registerStatementPages();
}
