#include "pages/orders/orders_pages.h"

#include "core/json.h"
#include "pages/orders/debtors_list_screen.h"
#include "pages/orders/order_detail_screen.h"
#include "pages/orders/order_list_screen.h"
#include "pages/orders/upcoming_orders_screen.h"
#include "ui/navigation/page_catalogue.h"

void registerOrderPages() {
    PageCatalogue::add(QStringLiteral("OrderListScreen"),
                       [](const PageArgs &) -> QWidget * { return new OrderListScreen; });
    PageCatalogue::add(QStringLiteral("UpcomingOrdersScreen"),
                       [](const PageArgs &) -> QWidget * { return new UpcomingOrdersScreen; });
    PageCatalogue::add(QStringLiteral("DebtorsListScreen"),
                       [](const PageArgs &) -> QWidget * { return new DebtorsListScreen; });
    // Arguments: the OrderGroup to show, or the order's map as the service sent it.
    PageCatalogue::add(QStringLiteral("OrderDetailScreen"), [](const PageArgs &args) -> QWidget * {
        if (const OrderGroup *order = std::any_cast<OrderGroup>(&args))
            return new OrderDetailScreen(*order);
        OrderGroup order;
        if (const Json *map = std::any_cast<Json>(&args)) {
            try {
                order = OrderGroup::fromJson(*map);
            } catch (const std::exception &) {
                // A map of an odd shape: the page starts from the id and reads the order itself.
                order.id = json::integer(json::field(*map, "id"));
            }
        }
        return new OrderDetailScreen(order);
    });
}
