#include "pages/marketplace/customer_profile_pages.h"

#include "pages/marketplace/customer_settings_screen.h"
#include "pages/marketplace/measurement_detail_screen.h"
#include "pages/marketplace/my_measurements_screen.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

void registerCustomerProfilePages() {
    PageCatalogue::add<pages::MyMeasurements>(
        [](const pages::MyMeasurements &) { return new MyMeasurementsScreen; });
    PageCatalogue::add<pages::MeasurementDetail>([](const pages::MeasurementDetail &key) {
        return new MeasurementDetailScreen(key.shopName, key.setName, key.measurements);
    });
    PageCatalogue::add<pages::CustomerSettings>(
        [](const pages::CustomerSettings &) { return new CustomerSettingsScreen; });
}
