#include "link/pages_table.h"

#include "pages/account/account_pages.h"
#include "pages/account/complete_profile_screen.h"
#include "pages/account/login_screen.h"
#include "pages/account/re_verification_screen.h"
#include "pages/account/status_screen.h"
#include "pages/account/verification_notice_screens.h"
#include "pages/customers/customers_pages.h"
#include "pages/finance/finance_pages.h"
#include "pages/home/home_pages.h"
#include "pages/home/home_screen.h"
#include "pages/inventory/inventory_pages.h"
#include "pages/marketplace/customer_history_pages.h"
#include "pages/marketplace/customer_main_screen.h"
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
#include "shell/wrapper.h"

namespace {

// Each subsystem's pages/<subsystem>/<subsystem>_pages.h declares its registration function; they are
// called here in the order of the subsystems.
void registerPages() {
    static bool registered = false;
    if (registered)
        return;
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

QWidget *makeAccountPage(const WrapperChoice &choice, QWidget *parent) {
    using Page = WrapperChoice::Page;
    switch (choice.page) {
    case Page::Login:
        return new LoginScreen(parent);
    case Page::Home:
        return new HomeScreen(parent);
    case Page::CustomerMain:
        return new CustomerMainScreen(parent);
    case Page::VerificationRejected:
        return new VerificationRejectedScreen(choice.text, parent);
    case Page::VerificationPending:
        return new VerificationPendingScreen(parent);
    case Page::CompleteProfile:
        return new CompleteProfileScreen(parent);
    case Page::ReVerification:
        return new ReVerificationScreen(parent);
    case Page::Status:
        return new StatusScreen(choice.text, parent);
    default:
        return nullptr;
    }
}

} // namespace

const PagesModule &linkedPages() {
    static const PagesModule pages{&registerPages, &makeAccountPage};
    return pages;
}
