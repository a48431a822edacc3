#include "pages/marketplace/marketplace_pages.h"

#include "pages/marketplace/cart_bottom_sheet.h"
#include "pages/marketplace/category_items_screen.h"
#include "pages/marketplace/product_detail_screen.h"
#include "pages/marketplace/shop_items_screens.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

void registerMarketplacePages() {
    PageCatalogue::add<pages::ProductDetail>(
        [](const pages::ProductDetail &key) { return new ProductDetailScreen(key.item); });
    PageCatalogue::add<pages::CartSheet>([](const pages::CartSheet &) { return new CartBottomSheet; });
    PageCatalogue::add<pages::CategoryItems>(
        [](const pages::CategoryItems &key) { return new CategoryItemsScreen(key.category); });
    PageCatalogue::add<pages::TailorItemsList>(
        [](const pages::TailorItemsList &) { return new TailorItemsListScreen; });
}
