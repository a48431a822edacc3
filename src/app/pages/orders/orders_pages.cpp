/*
 * Ties each order page's key to the widget that shows it, then has the order intake pages
 * registered too.
 */
#include "pages/orders/orders_keys.h"

#include "pages/orders/debtors_list_screen.h"
#include "pages/orders/order_detail_screen.h"
#include "pages/orders/order_list_screen.h"
#include "pages/orders/upcoming_orders_screen.h"
#include "ui/navigation/page_catalogue.h"

void registerOrderPages() {
    PageCatalogue::add<pages::OrderList, OrderListScreen>();
    PageCatalogue::add<pages::UpcomingOrders, UpcomingOrdersScreen>();
    PageCatalogue::add<pages::DebtorsList, DebtorsListScreen>();
    // This page needs the order its key carries, so a factory passes it on.
    PageCatalogue::add<pages::OrderDetail>([](const auto &key) { return new OrderDetailScreen(key.order); });
    registerOrderIntakePages();
}
