#include "pages/marketplace/marketplace_pages.h"

#include "pages/marketplace/cart_bottom_sheet.h"
#include "pages/marketplace/market_favorites_screen.h"
#include "pages/marketplace/product_detail_screen.h"
#include "pages/marketplace/tailor_profile_screen.h"
#include "pages/marketplace/vip_tailors_screen.h"
#include "pages/marketplace/category_items_screen.h"
#include "pages/marketplace/product_detail_screen.h"
#include "pages/marketplace/shop_items_screens.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

void registerMarketplacePages() {
    PageCatalogue::add<pages::ProductDetail>(
        [](const pages::ProductDetail &key) { return new ProductDetailScreen(key.item); });
    PageCatalogue::add<pages::CartSheet>([](const pages::CartSheet &) { return new CartBottomSheet; });
    PageCatalogue::add<pages::MarketFavorites>(
        [](const pages::MarketFavorites &) { return new MarketFavoritesScreen; });
    PageCatalogue::add<pages::VipTailors>([](const pages::VipTailors &) { return new VipTailorsScreen; });
    PageCatalogue::add<pages::TailorProfile>(
        [](const pages::TailorProfile &key) { return new TailorProfileScreen(key.tailor); });
    PageCatalogue::add<pages::CategoryItems>(
        [](const pages::CategoryItems &key) { return new CategoryItemsScreen(key.category); });
    PageCatalogue::add<pages::TailorItemsList>(
        [](const pages::TailorItemsList &) { return new TailorItemsListScreen; });
}
