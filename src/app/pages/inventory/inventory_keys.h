#pragma once

#include "data/inventory/inventory_item.h"
#include "data/inventory/product.h"
#include "data/inventory/supplier.h"

#include <optional>

// The page catalogue's keys of the stock, catalogue and supplier pages (ui/navigation/page_catalogue.h), and
// the function that registers their pages (inventory_pages.cpp).

namespace pages {

// The stock intake form; its route completes with true after a confirmed intake.
struct StockIntake {
    static constexpr const char *route = "StockIntakeScreen";
};
struct InventoryCategoryList {
    static constexpr const char *route = "InventoryCategoryListScreen";
};
struct AddEditInventoryCategory {
    static constexpr const char *route = "AddEditInventoryCategoryScreen";
    std::optional<InventoryCategory> category; // none: a new group
};
struct FabricSales {
    static constexpr const char *route = "FabricSaleScreen";
};
struct ProductList {
    static constexpr const char *route = "ProductListScreen";
};
struct AddEditProduct {
    static constexpr const char *route = "AddEditProductScreen";
    std::optional<Product> product; // none: a new product
};
struct InventoryHub {
    static constexpr const char *route = "InventoryHubScreen";
};
struct SupplierList {
    static constexpr const char *route = "SupplierListScreen";
};
struct AddEditSupplier {
    static constexpr const char *route = "AddEditSupplierScreen";
    std::optional<Supplier> supplier; // none: a new supplier
};
struct SupplierDetail {
    static constexpr const char *route = "SupplierDetailScreen";
    Supplier supplier;
};

} // namespace pages

void registerInventoryPages();
