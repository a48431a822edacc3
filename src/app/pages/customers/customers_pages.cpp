/*
 * Ties each key struct to the way its screen is built: a key without data names just the screen
 * class, while a key with data comes with a function that takes from it what the screen's
 * constructor needs.
 */
#include "pages/customers/customers_keys.h"

#include "pages/customers/add_edit_customer_screen.h"
#include "pages/customers/customer_detail_screen.h"
#include "pages/customers/customer_list_screen.h"
#include "pages/customers/customer_measurement_screen.h"
#include "pages/customers/measurement_set_screens.h"
#include "pages/customers/measurement_type_screens.h"
#include "ui/navigation/page_catalogue.h"

void registerCustomerPages() {
    PageCatalogue::add<pages::CustomerList, CustomerListScreen>();
    // The optional is handed on as it is; empty, it opens the form for a new customer.
    PageCatalogue::add<pages::AddEditCustomer>(
        [](const auto &key) { return new AddEditCustomerScreen(key.customer); });
    PageCatalogue::add<pages::CustomerMeasurement>(
        [](const auto &key) { return new CustomerMeasurementScreen(key.customer.id, key.customer.name); });
    PageCatalogue::add<pages::MeasurementSetList, MeasurementSetListScreen>();
    PageCatalogue::add<pages::MeasurementTypeList>(
        [](const auto &key) { return new MeasurementTypeListScreen(key.set); });
    PageCatalogue::add<pages::CustomerDetail>(
        [](const auto &key) { return new CustomerDetailScreen(key.customer); });
}
