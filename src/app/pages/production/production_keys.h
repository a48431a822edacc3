#pragma once

#include "data/orders/order.h"

// The page catalogue's keys of the production pages (ui/navigation/page_catalogue.h), and the
// function that registers their pages (production_pages.cpp).

namespace pages {

struct QuickWork {
    static constexpr const char *route = "QuickWorkScreen";
};
// Not a page: the production card of one garment line, shown inside the order's page. `detailsOnly`
// leaves out the card's production actions.
struct ProductionItemCard {
    static constexpr const char *route = "ProductionItemCard";
    OrderItem item;
    qint64 branchId = 0;
    bool detailsOnly = false;
};

} // namespace pages

void registerProductionPages();
