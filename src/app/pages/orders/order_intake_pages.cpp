/*
 * Ties the page keys of the order wizard to the screens they open, so that callers can make a page
 * from its key without including the screen's header.
 */
#include "pages/orders/orders_keys.h"

#include "pages/orders/add_order_item_screen.h"
#include "pages/orders/batch_orders_screen.h"
#include "pages/orders/create_order_screen.h"
#include "pages/orders/select_customer_screen.h"
#include "pages/orders/select_inventory_screen.h"
#include "ui/navigation/page_catalogue.h"

void registerOrderIntakePages() {
    PageCatalogue::add<pages::SelectCustomer>(
        [](const auto &key) { return new SelectCustomerScreen(key.multiSelect); });
    PageCatalogue::add<pages::BatchOrders, BatchOrdersScreen>();
    PageCatalogue::add<pages::AddOrderItem>([](const auto &key) { return new AddOrderItemScreen(key.args); });
    PageCatalogue::add<pages::SelectInventory>(
        [](const auto &key) { return new SelectInventoryScreen(key.args); });
    // The order list opens this with a default-made key, so args then holds just its defaults.
    PageCatalogue::add<pages::CreateOrder>([](const auto &key) { return new CreateOrderScreen(key.args); });
}
