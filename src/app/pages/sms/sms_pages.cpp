#include "pages/sms/sms_pages.h"

#include "pages/sms/sms_dashboard_screen.h"
#include "ui/navigation/page_catalogue.h"

void registerSmsPages() {
    PageCatalogue::add<pages::SmsDashboard>(
        [](const pages::SmsDashboard &) { return new SmsDashboardScreen; });
}
