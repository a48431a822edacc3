#include "pages/inventory/inventory_pages.h"

#include "pages/inventory/fabric_sale_screen.h"
#include "pages/inventory/inventory_hub_screen.h"
#include "pages/inventory/item_group_screens.h"
#include "pages/inventory/product_screens.h"
#include "pages/inventory/stock_intake_screen.h"
#include "pages/inventory/supplier_screens.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

void registerInventoryPages() {
    PageCatalogue::add<pages::InventoryHub>(
        [](const pages::InventoryHub &) { return new InventoryHubScreen; });
    PageCatalogue::add<pages::SupplierList>(
        [](const pages::SupplierList &) { return new SupplierListScreen; });
    PageCatalogue::add<pages::AddEditSupplier>(
        [](const pages::AddEditSupplier &key) { return new AddEditSupplierScreen(key.supplier); });
    PageCatalogue::add<pages::SupplierDetail>(
        [](const pages::SupplierDetail &key) { return new SupplierDetailScreen(key.supplier); });
    PageCatalogue::add<pages::InventoryCategoryList>(
        [](const pages::InventoryCategoryList &) { return new InventoryCategoryListScreen; });
    PageCatalogue::add<pages::AddEditInventoryCategory>([](const pages::AddEditInventoryCategory &key) {
        return new AddEditInventoryCategoryScreen(key.category);
    });
    PageCatalogue::add<pages::FabricSales>([](const pages::FabricSales &) { return new FabricSaleScreen; });
    PageCatalogue::add<pages::ProductList>([](const pages::ProductList &) { return new ProductListScreen; });
    PageCatalogue::add<pages::AddEditProduct>(
        [](const pages::AddEditProduct &key) { return new AddEditProductScreen(key.product); });
    PageCatalogue::add<pages::StockIntake>([](const pages::StockIntake &) { return new StockIntakeScreen; });
}
