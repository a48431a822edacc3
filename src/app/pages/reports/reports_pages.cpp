#include "pages/reports/reports_pages.h"

#include "pages/reports/cancelled_orders_report_screen.h"
#include "pages/reports/daily_statement_screen.h"
#include "pages/reports/finance_statement_screens.h"
#include "pages/reports/financial_summary_screen.h"
#include "pages/reports/inventory_usage_report_screen.h"
#include "pages/reports/list_report_screens.h"
#include "pages/reports/report_catalogue_screen.h"
#include "pages/reports/staff_payouts_report_screen.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

namespace {
// Registers `Page`, made without arguments, as the page of `Key`.
template <PageKey Key, class Page>
void addPage() {
    PageCatalogue::add<Key>([](const Key &) -> QWidget * { return new Page; });
}
} // namespace

void registerReportPages() {
    using namespace pages;
    addPage<BestCustomersReport, BestCustomersReportScreen>();
    addPage<DuePaymentsReport, DuePaymentsReportScreen>();
    addPage<ExpensesByCategoryReport, ExpensesByCategoryScreen>();
    addPage<ProductionStatusReport, ProductionStatusReportScreen>();
    addPage<TopProductsReport, TopProductsReportScreen>();
    addPage<StockExpensesReport, StockExpensesReportScreen>();
    addPage<StockPurchasesByCategory, StockPurchasesByCategoryScreen>();
    PageCatalogue::add<CategoryStockDetails>([](const CategoryStockDetails &key) {
        return new CategoryStockDetailsScreen(key.categoryName, key.items);
    });
    addPage<InventoryUsageReport, InventoryUsageReportScreen>();
    addPage<ReportsMain, ReportsMainScreen>();
    addPage<CancelledOrdersReport, CancelledOrdersReportScreen>();
    addPage<StaffPayoutsReport, StaffPayoutsReportScreen>();
    // The money statements.
    addPage<DailyStatementReport, DailyStatementScreen>();
    addPage<FinancialSummaryReport, FinancialSummaryScreen>();
    addPage<AccountStatementReport, AccountStatementScreen>();
    addPage<WithdrawalReport, WithdrawalReportScreen>();
}
