/*
 * Ties the key type of each settings page to the widget that shows it; three pages need no
 * arguments, while the feedback page is built from its key's isCustomer.
 */
#include "pages/settings/settings_keys.h"

#include "pages/settings/feedback_screen.h"
#include "pages/settings/profile_screen.h"
#include "pages/settings/settings_screen.h"
#include "pages/settings/tax_rates_screen.h"
#include "ui/navigation/page_catalogue.h"

void registerSettingsPages() {
    PageCatalogue::add<pages::Settings, SettingsScreen>();
    PageCatalogue::add<pages::Profile, ProfileScreen>();
    PageCatalogue::add<pages::TaxRates, TaxRatesScreen>();
    PageCatalogue::add<pages::Feedback>([](const auto &key) { return new FeedbackScreen(key.isCustomer); });
}
