#pragma once

// The page catalogue's keys of the SMS pages (ui/navigation/page_catalogue.h), and the
// function that registers their pages (sms_pages.cpp).

namespace pages {

// The SMS centre, opened from the drawer without arguments.
struct SmsDashboard {
    static constexpr const char *route = "SmsDashboardScreen";
};

} // namespace pages

void registerSmsPages();
