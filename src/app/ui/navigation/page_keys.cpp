#include "ui/navigation/page_keys.h"

#include "core/json.h"

#include <exception>

namespace pages {

OrderDetail OrderDetail::fromOrderMap(const Json &map) {
    OrderDetail key;
    try {
        key.order = OrderGroup::fromJson(map);
    } catch (const std::exception &) {
        key.order = OrderGroup();
        key.order.id = json::integer(json::field(map, "id"));
    }
    return key;
}

} // namespace pages
