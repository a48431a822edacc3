/*
 * Ties each page key of the stock to the screen opened for it. A screen that needs nothing from
 * its key is named as the second type; the others come from a function that hands the key's record
 * to the constructor.
 */
#include "pages/inventory/inventory_keys.h"

#include "pages/inventory/fabric_sale_screen.h"
#include "pages/inventory/inventory_hub_screen.h"
#include "pages/inventory/item_group_screens.h"
#include "pages/inventory/product_screens.h"
#include "pages/inventory/stock_intake_screen.h"
#include "pages/inventory/supplier_screens.h"
#include "ui/navigation/page_catalogue.h"

void registerInventoryPages() {
    PageCatalogue::add<pages::InventoryHub, InventoryHubScreen>();
    PageCatalogue::add<pages::SupplierList, SupplierListScreen>();
    PageCatalogue::add<pages::AddEditSupplier>(
        [](const auto &key) { return new AddEditSupplierScreen(key.supplier); });
    PageCatalogue::add<pages::SupplierDetail>(
        [](const auto &key) { return new SupplierDetailScreen(key.supplier); });
    PageCatalogue::add<pages::InventoryCategoryList, InventoryCategoryListScreen>();
    // The form's mode is decided here: a group in the key opens it for renaming, an empty
    // key.category for creating, as the constructor takes an optional.
    PageCatalogue::add<pages::AddEditInventoryCategory>(
        [](const auto &key) { return new AddEditInventoryCategoryScreen(key.category); });
    PageCatalogue::add<pages::FabricSales, FabricSaleScreen>();
    PageCatalogue::add<pages::ProductList, ProductListScreen>();
    PageCatalogue::add<pages::AddEditProduct>(
        [](const auto &key) { return new AddEditProductScreen(key.product); });
    PageCatalogue::add<pages::StockIntake, StockIntakeScreen>();
}
