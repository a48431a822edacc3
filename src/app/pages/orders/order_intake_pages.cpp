#include "pages/orders/order_intake_pages.h"

#include "pages/orders/create_order_screen.h"
#include "pages/orders/order_page_args.h"
#include "pages/orders/select_customer_screen.h"
#include "ui/page_catalogue.h"

void registerOrderIntakePages() {
    // Arguments: whether several customers may be chosen (bool; none: one).
    PageCatalogue::add(QStringLiteral("SelectCustomerScreen"), [](const PageArgs &args) -> QWidget * {
        const bool *multiSelect = std::any_cast<bool>(&args);
        return new SelectCustomerScreen(multiSelect && *multiSelect);
    });
    // Arguments: none (a new order), a Customer (preset), an OrderGroup (edit) or CreateOrderArgs.
    PageCatalogue::add(QStringLiteral("CreateOrderScreen"), [](const PageArgs &args) -> QWidget * {
        CreateOrderArgs opening;
        if (const auto *given = std::any_cast<CreateOrderArgs>(&args))
            opening = *given;
        else if (const auto *order = std::any_cast<OrderGroup>(&args))
            opening.order = *order;
        else if (const auto *customer = std::any_cast<Customer>(&args))
            opening.customer = *customer;
        return new CreateOrderScreen(opening);
    });
}
