/*
 * Registers the holders of stock, groups, purchases, products, fabric sales and suppliers as
 * account-scoped, one line each, so a further holder of this area needs its own line here.
 */
#include "data/holder_tables.h"

#include "data/inventory/fabric_sale_provider.h"
#include "data/inventory/inventory_category_provider.h"
#include "data/inventory/inventory_provider.h"
#include "data/inventory/product_provider.h"
#include "data/inventory/stock_purchase_provider.h"
#include "data/inventory/supplier_provider.h"

void addInventoryHolders(Registry &registry) {
    addAccountScoped<InventoryProvider>(registry);
    addAccountScoped<InventoryCategoryProvider>(registry);
    addAccountScoped<StockPurchaseProvider>(registry);
    addAccountScoped<ProductProvider>(registry);
    addAccountScoped<FabricSaleProvider>(registry);
    addAccountScoped<SupplierProvider>(registry);
}
