/*
 * Builds an OrderDetail key whose order is read from a JSON map.
 */
#include "ui/navigation/page_keys.h"

namespace pages {

OrderDetail OrderDetail::fromOrderMap(const Json &map) {
    OrderDetail key;
    key.order = OrderGroup::fromJsonOrId(map);
    return key;
}

} // namespace pages
