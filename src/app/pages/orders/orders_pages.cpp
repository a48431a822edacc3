#include "pages/orders/orders_pages.h"

#include "pages/orders/debtors_list_screen.h"
#include "pages/orders/order_detail_screen.h"
#include "pages/orders/order_list_screen.h"
#include "pages/orders/upcoming_orders_screen.h"
#include "ui/page_catalogue.h"

void registerOrderPages() {
    PageCatalogue::add(QStringLiteral("OrderListScreen"),
                       [](const PageArgs &) -> QWidget * { return new OrderListScreen; });
    PageCatalogue::add(QStringLiteral("UpcomingOrdersScreen"),
                       [](const PageArgs &) -> QWidget * { return new UpcomingOrdersScreen; });
    PageCatalogue::add(QStringLiteral("DebtorsListScreen"),
                       [](const PageArgs &) -> QWidget * { return new DebtorsListScreen; });
    // Arguments: the OrderGroup to show.
    PageCatalogue::add(QStringLiteral("OrderDetailScreen"), [](const PageArgs &args) -> QWidget * {
        const OrderGroup *order = std::any_cast<OrderGroup>(&args);
        return new OrderDetailScreen(order ? *order : OrderGroup());
    });
}
