/*
 * Registers the customer and measurement holders as account scoped in the given registry.
 */
#include "data/holder_tables.h"

#include "data/customers/customer_provider.h"
#include "data/customers/measurement_provider.h"

void addCustomerHolders(Registry &registry) {
    addAccountScoped<CustomerProvider>(registry);
    addAccountScoped<MeasurementProvider>(registry);
}
