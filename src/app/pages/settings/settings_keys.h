#pragma once

// The page catalogue's keys of the settings pages (ui/navigation/page_catalogue.h), and the
// function that registers their pages (settings_pages.cpp).

namespace pages {

// The business settings hub.
struct Settings {
    static constexpr const char *route = "SettingsScreen";
};
// The business profile of the signed-in workshop user.
struct Profile {
    static constexpr const char *route = "ProfileScreen";
};
// The owner's tax rates of the current branch.
struct TaxRates {
    static constexpr const char *route = "TaxRatesScreen";
};
// The feedback form of a workshop user (the settings hub's) or of a marketplace customer.
struct Feedback {
    static constexpr const char *route = "FeedbackScreen";
    bool isCustomer = false;
};

} // namespace pages

void registerSettingsPages();
