/*
 * Ties page keys to the screens that show them, so a page can be made from its key alone. Keys
 * that carry data use a lambda that hands the data to the screen's constructor; the others name
 * just the screen type.
 */
#include "pages/marketplace/marketplace_keys.h"

#include "pages/marketplace/cart_bottom_sheet.h"
#include "pages/marketplace/category_items_screen.h"
#include "pages/marketplace/market_favorites_screen.h"
#include "pages/marketplace/product_detail_screen.h"
#include "pages/marketplace/shop_items_screens.h"
#include "pages/marketplace/tailor_profile_screen.h"
#include "pages/marketplace/vip_tailors_screen.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

void registerMarketplacePages() {
    PageCatalogue::add<pages::ProductDetail>(
        [](const auto &key) { return new ProductDetailScreen(key.item); });
    PageCatalogue::add<pages::CartSheet, CartBottomSheet>();
    PageCatalogue::add<pages::MarketFavorites, MarketFavoritesScreen>();
    PageCatalogue::add<pages::VipTailors, VipTailorsScreen>();
    PageCatalogue::add<pages::TailorProfile>(
        [](const auto &key) { return new TailorProfileScreen(key.tailor); });
    PageCatalogue::add<pages::CategoryItems>(
        [](const auto &key) { return new CategoryItemsScreen(key.category); });
    PageCatalogue::add<pages::TailorItemsList, TailorItemsListScreen>();
    // The customer history and profile pages are registered from here too, so one call covers all
    // three groups.
    registerCustomerHistoryPages();
    registerCustomerProfilePages();
}
