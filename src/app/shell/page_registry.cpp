/*
 * Fills the page catalogue by calling each subsystem's registration function in turn, account
 * pages first and customer profile pages last. A flag local to the function lets the first call do
 * the work and turns later ones into no-ops.
 */
#include "shell/page_registry.h"

#include "pages/account/account_pages.h"
#include "pages/customers/customers_pages.h"
#include "pages/finance/finance_pages.h"
#include "pages/home/home_pages.h"
#include "pages/inventory/inventory_pages.h"
#include "pages/marketplace/customer_history_pages.h"
#include "pages/marketplace/customer_profile_pages.h"
#include "pages/marketplace/marketplace_pages.h"
#include "pages/orders/order_intake_pages.h"
#include "pages/orders/orders_pages.h"
#include "pages/production/production_pages.h"
#include "pages/receipts/receipts_pages.h"
#include "pages/reports/reports_pages.h"
#include "pages/settings/settings_pages.h"
#include "pages/sms/sms_pages.h"
#include "pages/staff/staff_pages.h"

// Each subsystem's pages/<subsystem>/<subsystem>_pages.h declares its registration function; they are
// called here in the order of the subsystems.
void registerPages() {
    static bool registered = false;
    if (registered)
        return;
    // Set before the calls, so a registration function that led back here would return at once. If
    // one threw, the flag would stay set and the rest would not be tried again.
    registered = true;
    registerAccountPages();
    registerHomePages();
    registerCustomerPages();
    registerOrderPages();
    registerOrderIntakePages();
    registerProductionPages();
    registerReceiptPages();
    registerInventoryPages();
    registerFinancePages();
    registerReportPages();
    registerSettingsPages();
    registerSmsPages();
    registerStaffPages();
    registerMarketplacePages();
    registerCustomerHistoryPages();
    registerCustomerProfilePages();
}
