#include "pages/customers/customers_pages.h"

#include "pages/customers/add_edit_customer_screen.h"
#include "pages/customers/customer_detail_screen.h"
#include "pages/customers/customer_list_screen.h"
#include "pages/customers/customer_measurement_screen.h"
#include "pages/customers/measurement_set_screens.h"
#include "pages/customers/measurement_type_screens.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/placeholder_page.h"

void registerCustomerPages() {
    PageCatalogue::add(QStringLiteral("CustomerListScreen"),
                       [](const PageArgs &) -> QWidget * { return new CustomerListScreen; });
    PageCatalogue::add(QStringLiteral("AddEditCustomerScreen"), [](const PageArgs &args) -> QWidget * {
        const Customer *customer = std::any_cast<Customer>(&args);
        return new AddEditCustomerScreen(customer ? std::optional<Customer>(*customer) : std::nullopt);
    });
    PageCatalogue::add(QStringLiteral("CustomerMeasurementScreen"), [](const PageArgs &args) -> QWidget * {
        const Customer *customer = std::any_cast<Customer>(&args);
        if (!customer)
            return new PlaceholderPage(QStringLiteral("Cabbirada"));
        return new CustomerMeasurementScreen(customer->id, customer->name);
    });
    PageCatalogue::add(QStringLiteral("MeasurementSetListScreen"),
                       [](const PageArgs &) -> QWidget * { return new MeasurementSetListScreen; });
    PageCatalogue::add(QStringLiteral("MeasurementTypeListScreen"), [](const PageArgs &args) -> QWidget * {
        const MeasurementSet *set = std::any_cast<MeasurementSet>(&args);
        if (!set)
            return new PlaceholderPage(QStringLiteral("Noocyada cabbirka"));
        return new MeasurementTypeListScreen(*set);
    });
    PageCatalogue::add(QStringLiteral("CustomerDetailScreen"), [](const PageArgs &args) -> QWidget * {
        const Customer *customer = std::any_cast<Customer>(&args);
        if (!customer)
            return new PlaceholderPage(QStringLiteral("Macmiil"));
        return new CustomerDetailScreen(*customer);
    });
    // The settings hub is still a placeholder: it leads on to the measurement sets.
    PageCatalogue::addPlaceholderLink(QStringLiteral("SettingsScreen"), QStringLiteral("Qaybaha cabbirrada"),
                                      QStringLiteral("MeasurementSetListScreen"));
}
