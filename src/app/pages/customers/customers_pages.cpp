#include "pages/customers/customers_pages.h"

#include "pages/customers/add_edit_customer_screen.h"
#include "pages/customers/customer_list_screen.h"
#include "ui/page_catalogue.h"

void registerCustomerPages() {
    PageCatalogue::add(QStringLiteral("CustomerListScreen"),
                       [](const PageArgs &) -> QWidget * { return new CustomerListScreen; });
    PageCatalogue::add(QStringLiteral("AddEditCustomerScreen"), [](const PageArgs &args) -> QWidget * {
        const Customer *customer = std::any_cast<Customer>(&args);
        return new AddEditCustomerScreen(customer ? std::optional<Customer>(*customer) : std::nullopt);
    });
}
