/*
 * Ties the SmsDashboard key to the SmsDashboardScreen widget in the catalogue.
 */
#include "pages/sms/sms_keys.h"

#include "pages/sms/sms_dashboard_screen.h"
#include "ui/navigation/page_catalogue.h"

void registerSmsPages() { PageCatalogue::add<pages::SmsDashboard, SmsDashboardScreen>(); }
