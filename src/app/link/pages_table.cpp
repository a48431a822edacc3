/*
 * Gathers the pages layer behind a table of two functions: one registers every subsystem's pages,
 * the other builds the account page that a WrapperChoice names. linkedPages hands out that table,
 * both to the pages module's exported entry and to programs that link the pages directly, so the
 * two routes behave alike.
 */
#include "link/pages_table.h"

#include "pages/account/account_keys.h"
#include "pages/account/complete_profile_screen.h"
#include "pages/account/login_screen.h"
#include "pages/account/re_verification_screen.h"
#include "pages/account/status_screen.h"
#include "pages/account/verification_notice_screens.h"
#include "pages/customers/customers_keys.h"
#include "pages/finance/finance_keys.h"
#include "pages/home/home_keys.h"
#include "pages/home/home_screen.h"
#include "pages/inventory/inventory_keys.h"
#include "pages/marketplace/customer_main_screen.h"
#include "pages/marketplace/marketplace_keys.h"
#include "pages/orders/orders_keys.h"
#include "pages/production/production_keys.h"
#include "pages/receipts/receipts_keys.h"
#include "pages/reports/reports_keys.h"
#include "pages/settings/settings_keys.h"
#include "pages/sms/sms_keys.h"
#include "pages/staff/staff_keys.h"
#include "shell/wrapper.h"

namespace {

// Each subsystem registers its pages from its own folder (pages/<subsystem>/<subsystem>_pages.cpp, one
// function each); they are called here in the order of the subsystems.
void registerPages() {
    // Makes a repeated call do nothing. The flag is set before the registrations run, so a call
    // made from within one of them returns at once too. It is a plain bool without a lock, so
    // calls must come from one thread.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerAccountPages();
    registerHomePages();
    registerCustomerPages();
    registerOrderPages();
    registerProductionPages();
    registerReceiptPages();
    registerInventoryPages();
    registerFinancePages();
    registerReportPages();
    registerSettingsPages();
    registerSmsPages();
    registerStaffPages();
    registerMarketplacePages();
}

// Creates a new page on each call and hands it `parent`; with a null parent the caller has to
// delete it. Only the rejected and status pages use the choice's text.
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
    // A page without a case here gives null, which callers must handle. This default also keeps
    // the compiler from warning when a new Page value has no case.
    default:
        return nullptr;
    }
}

} // namespace

const PagesModule &linkedPages() {
    // Built on the first call and kept until the program ends, so the reference, and the pointer
    // the module's entry makes from it, stay valid.
    static const PagesModule pages{&registerPages, &makeAccountPage};
    return pages;
}
