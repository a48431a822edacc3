/*
 * Ties the page keys of the customer's orders and payment history to the screens that show them.
 */
#include "pages/marketplace/marketplace_keys.h"

#include "pages/marketplace/my_orders_screen.h"
#include "pages/marketplace/payment_history_screen.h"
#include "ui/navigation/page_catalogue.h"

void registerCustomerHistoryPages() {
    PageCatalogue::add<pages::MyOrders, MyOrdersScreen>();
    PageCatalogue::add<pages::PaymentHistory, PaymentHistoryScreen>();
}
