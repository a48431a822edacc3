#pragma once

// Puts the pages of the stock in the page catalogue: the warehouse "InventoryHubScreen",
// the suppliers' "SupplierListScreen", "AddEditSupplierScreen" and "SupplierDetailScreen",
// "InventoryCategoryListScreen", "AddEditInventoryCategoryScreen" (an InventoryCategory to rename,
// nothing to create one),
// "ProductListScreen" and "AddEditProductScreen" (a Product to edit, nothing to create one). While the
// settings hub is a placeholder, it shows buttons on to the products and the item groups.
void registerInventoryPages();
