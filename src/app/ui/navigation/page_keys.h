#pragma once

#include "data/marketplace/market_item.h"

// The keys of the pages in the page catalogue (ui/navigation/page_catalogue.h): one struct per page,
// holding what the page is opened with, so that a page of one subsystem opens another's without
// including it. `route` is the page's class name, the text that menus and notifications name it by.
// Each subsystem keeps its keys in pages/<subsystem>/<subsystem>_keys.h; here stay the keys that the
// navigation and the shell open themselves.

namespace pages {

// The page that shows the page of the account's state (sign-in, verification, home); registered by
// the composition root.
struct AccountRouter {
    static constexpr const char *route = "AccountRouter";
};
struct ProductDetail {
    static constexpr const char *route = "ProductDetailScreen";
    MarketItem item;
};

} // namespace pages
