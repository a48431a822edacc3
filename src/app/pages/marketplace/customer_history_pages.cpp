#include "pages/marketplace/customer_history_pages.h"

#include "pages/marketplace/my_orders_screen.h"
#include "pages/marketplace/payment_history_screen.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

void registerCustomerHistoryPages() {
    PageCatalogue::add<pages::MyOrders>([](const pages::MyOrders &) { return new MyOrdersScreen; });
    PageCatalogue::add<pages::PaymentHistory>(
        [](const pages::PaymentHistory &) { return new PaymentHistoryScreen; });
}
