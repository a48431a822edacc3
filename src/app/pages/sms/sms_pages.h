#pragma once

namespace pages {
// The SMS centre, opened from the drawer without arguments.
struct SmsDashboard {
    static constexpr const char *route = "SmsDashboardScreen";
};
} // namespace pages

// Registers the SMS centre's pages in the page catalogue.
void registerSmsPages();
