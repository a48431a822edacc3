#include "pages/orders/orders_pages.h"

#include "pages/orders/debtors_list_screen.h"
#include "pages/orders/order_detail_screen.h"
#include "pages/orders/order_list_screen.h"
#include "pages/orders/upcoming_orders_screen.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

void registerOrderPages() {
    PageCatalogue::add<pages::OrderList>([](const pages::OrderList &) { return new OrderListScreen; });
    PageCatalogue::add<pages::UpcomingOrders>(
        [](const pages::UpcomingOrders &) { return new UpcomingOrdersScreen; });
    PageCatalogue::add<pages::DebtorsList>([](const pages::DebtorsList &) { return new DebtorsListScreen; });
    PageCatalogue::add<pages::OrderDetail>(
        [](const pages::OrderDetail &key) { return new OrderDetailScreen(key.order); });
}
