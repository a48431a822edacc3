#pragma once

#include "data/customers/customer.h"
#include "data/customers/measurement.h"

#include <optional>

// The page catalogue's keys of the customer pages (ui/navigation/page_catalogue.h), and the
// function that registers their pages (customers_pages.cpp).

namespace pages {

struct CustomerList {
    static constexpr const char *route = "CustomerListScreen";
};
struct AddEditCustomer {
    static constexpr const char *route = "AddEditCustomerScreen";
    std::optional<Customer> customer; // none: a new customer
};
struct CustomerDetail {
    static constexpr const char *route = "CustomerDetailScreen";
    Customer customer;
};
struct CustomerMeasurement {
    static constexpr const char *route = "CustomerMeasurementScreen";
    Customer customer;
};
struct MeasurementSetList {
    static constexpr const char *route = "MeasurementSetListScreen";
};
struct MeasurementTypeList {
    static constexpr const char *route = "MeasurementTypeListScreen";
    MeasurementSet set;
};

} // namespace pages

void registerCustomerPages();
