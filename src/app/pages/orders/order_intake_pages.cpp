#include "pages/orders/order_intake_pages.h"

#include "pages/orders/add_order_item_screen.h"
#include "pages/orders/batch_orders_screen.h"
#include "pages/orders/create_order_screen.h"
#include "pages/orders/select_customer_screen.h"
#include "pages/orders/select_inventory_screen.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

void registerOrderIntakePages() {
    PageCatalogue::add<pages::SelectCustomer>(
        [](const pages::SelectCustomer &key) { return new SelectCustomerScreen(key.multiSelect); });
    PageCatalogue::add<pages::BatchOrders>([](const pages::BatchOrders &) { return new BatchOrdersScreen; });
    PageCatalogue::add<pages::AddOrderItem>(
        [](const pages::AddOrderItem &key) { return new AddOrderItemScreen(key.args); });
    PageCatalogue::add<pages::SelectInventory>(
        [](const pages::SelectInventory &key) { return new SelectInventoryScreen(key.args); });
    PageCatalogue::add<pages::CreateOrder>(
        [](const pages::CreateOrder &key) { return new CreateOrderScreen(key.args); });
}
