/*
 * Registers the three state holders of the order area, each as account-scoped, in the registry
 * passed in.
 */
#include "data/holder_tables.h"

#include "data/orders/create_order_provider.h"
#include "data/orders/order_provider.h"
#include "data/orders/tax_rate_provider.h"

void addOrderHolders(Registry &registry) {
    addAccountScoped<OrderProvider>(registry);
    addAccountScoped<CreateOrderProvider>(registry);
    addAccountScoped<TaxRateProvider>(registry);
}
