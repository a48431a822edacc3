#include "pages/orders/order_intake_pages.h"

#include "pages/orders/add_order_item_screen.h"
#include "pages/orders/batch_orders_screen.h"
#include "pages/orders/create_order_screen.h"
#include "pages/orders/order_page_args.h"
#include "pages/orders/select_customer_screen.h"
#include "pages/orders/select_inventory_screen.h"
#include "ui/navigation/page_catalogue.h"

void registerOrderIntakePages() {
    // Arguments: whether several customers may be chosen (bool; none: one).
    PageCatalogue::add(QStringLiteral("SelectCustomerScreen"), [](const PageArgs &args) -> QWidget * {
        const bool *multiSelect = std::any_cast<bool>(&args);
        return new SelectCustomerScreen(multiSelect && *multiSelect);
    });
    PageCatalogue::add(QStringLiteral("BatchOrdersScreen"),
                       [](const PageArgs &) -> QWidget * { return new BatchOrdersScreen; });
    // Arguments: AddOrderItemArgs (none: a new line with photos, materials of every branch).
    PageCatalogue::add(QStringLiteral("AddOrderItemScreen"), [](const PageArgs &args) -> QWidget * {
        const AddOrderItemArgs *given = std::any_cast<AddOrderItemArgs>(&args);
        return new AddOrderItemScreen(given ? *given : AddOrderItemArgs{});
    });
    // Arguments: SelectInventoryArgs (none: nothing chosen, materials of every branch).
    PageCatalogue::add(QStringLiteral("SelectInventoryScreen"), [](const PageArgs &args) -> QWidget * {
        const SelectInventoryArgs *given = std::any_cast<SelectInventoryArgs>(&args);
        return new SelectInventoryScreen(given ? *given : SelectInventoryArgs{});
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
