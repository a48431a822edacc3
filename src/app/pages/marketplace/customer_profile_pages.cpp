/*
 * Adds the customer's measurement and settings pages to the catalogue by key type: two keys name
 * their screen class directly, while the measurement detail unpacks its key into constructor
 * arguments.
 */
#include "pages/marketplace/marketplace_keys.h"

#include "pages/marketplace/customer_settings_screen.h"
#include "pages/marketplace/measurement_detail_screen.h"
#include "pages/marketplace/my_measurements_screen.h"
#include "ui/navigation/page_catalogue.h"

void registerCustomerProfilePages() {
    PageCatalogue::add<pages::MyMeasurements, MyMeasurementsScreen>();
    PageCatalogue::add<pages::MeasurementDetail>([](const auto &key) {
        return new MeasurementDetailScreen(key.shopName, key.setName, key.measurements);
    });
    PageCatalogue::add<pages::CustomerSettings, CustomerSettingsScreen>();
}
