#include "pages/settings/settings_pages.h"

#include "pages/settings/feedback_screen.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

void registerSettingsPages() {
    PageCatalogue::add<pages::Feedback>(
        [](const pages::Feedback &key) { return new FeedbackScreen(key.isCustomer); });
}
