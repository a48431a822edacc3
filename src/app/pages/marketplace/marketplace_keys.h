#pragma once

#include "data/customers/measurement.h"
#include "data/marketplace/market_item.h"

#include <QList>
#include <QString>

// The page catalogue's keys of the marketplace pages (ui/navigation/page_catalogue.h), and the
// function that registers their pages (marketplace_pages.cpp, customer_history_pages.cpp,
// customer_profile_pages.cpp).

namespace pages {

// The customer shell's tabs after the home.
struct MyOrders {
    static constexpr const char *route = "MyOrdersScreen";
};
struct MyMeasurements {
    static constexpr const char *route = "MyMeasurementsScreen";
};
// One set of the customer's own measurements: the shop's name as its card shows it, the set's name
// and its values in order.
struct MeasurementDetail {
    static constexpr const char *route = "MeasurementDetailScreen";
    QString shopName;
    QString setName;
    QList<OwnMeasurement> measurements;
};
struct PaymentHistory {
    static constexpr const char *route = "PaymentHistoryScreen";
};
struct CartSheet {
    static constexpr const char *route = "CartBottomSheet";
};
struct MarketFavorites {
    static constexpr const char *route = "MarketFavoritesScreen";
};
struct CustomerSettings {
    static constexpr const char *route = "CustomerSettingsScreen";
};
struct VipTailors {
    static constexpr const char *route = "VipTailorsScreen";
};
struct TailorProfile {
    static constexpr const char *route = "TailorProfileScreen";
    TopTailor tailor;
};
struct CategoryItems {
    static constexpr const char *route = "CategoryItemsScreen";
    MarketCategory category;
};
// The workshop's own market items (the drawer's "Soo geli Dhar").
struct TailorItemsList {
    static constexpr const char *route = "TailorItemsListScreen";
};

} // namespace pages

void registerMarketplacePages();
void registerCustomerHistoryPages();
void registerCustomerProfilePages();
