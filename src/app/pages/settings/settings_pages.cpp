#include "pages/settings/settings_pages.h"

#include "pages/settings/feedback_screen.h"
#include "pages/settings/profile_screen.h"
#include "pages/settings/settings_screen.h"
#include "pages/settings/tax_rates_screen.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

void registerSettingsPages() {
    PageCatalogue::add<pages::Settings>([](const pages::Settings &) { return new SettingsScreen; });
    PageCatalogue::add<pages::Profile>([](const pages::Profile &) { return new ProfileScreen; });
    PageCatalogue::add<pages::TaxRates>([](const pages::TaxRates &) { return new TaxRatesScreen; });
    PageCatalogue::add<pages::Feedback>(
        [](const pages::Feedback &key) { return new FeedbackScreen(key.isCustomer); });
}
