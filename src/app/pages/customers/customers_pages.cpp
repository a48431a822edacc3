#include "pages/customers/customers_pages.h"

#include "pages/customers/add_edit_customer_screen.h"
#include "pages/customers/customer_detail_screen.h"
#include "pages/customers/customer_list_screen.h"
#include "pages/customers/customer_measurement_screen.h"
#include "pages/customers/measurement_set_screens.h"
#include "pages/customers/measurement_type_screens.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

void registerCustomerPages() {
    PageCatalogue::add<pages::CustomerList>(
        [](const pages::CustomerList &) { return new CustomerListScreen; });
    PageCatalogue::add<pages::AddEditCustomer>(
        [](const pages::AddEditCustomer &key) { return new AddEditCustomerScreen(key.customer); });
    PageCatalogue::add<pages::CustomerMeasurement>([](const pages::CustomerMeasurement &key) {
        return new CustomerMeasurementScreen(key.customer.id, key.customer.name);
    });
    PageCatalogue::add<pages::MeasurementSetList>(
        [](const pages::MeasurementSetList &) { return new MeasurementSetListScreen; });
    PageCatalogue::add<pages::MeasurementTypeList>(
        [](const pages::MeasurementTypeList &key) { return new MeasurementTypeListScreen(key.set); });
    PageCatalogue::add<pages::CustomerDetail>(
        [](const pages::CustomerDetail &key) { return new CustomerDetailScreen(key.customer); });
}
