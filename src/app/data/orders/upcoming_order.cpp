/*
 * Turns the part of the dashboard reply about orders coming due into rows and page numbers.
 * UpcomingOrders::fromJson checks the containers, hands each list element to
 * UpcomingOrder::fromJson and reads the page numbers last. A container or page number of the wrong
 * kind throws ReplyShapeError, so the caller gets no partly read page.
 */
#include "data/orders/upcoming_order.h"

#include "core/json.h"

#include <string>

namespace {

// A page number of the pagination: an integer, else the failure of the read.
int pageNumberOf(const Json &pagination, const char *key, int fallback) {
    const Json &value = json::field(pagination, key);
    // A pagination that is itself null ends here too, so all its numbers take their fallbacks.
    if (value.is_null())
        return fallback;
    // Only a JSON integer passes: 2 is read, while 2.0 and "2" throw.
    if (!value.is_number_integer())
        throw ReplyShapeError(std::string("upcoming orders: \"") + key + "\" is not an integer");
    return static_cast<int>(value.get<qint64>());
}

} // namespace

QString UpcomingOrder::title() const {
    return QStringLiteral("#") + number + QStringLiteral(" · ") + customerName;
}

UpcomingOrder UpcomingOrder::fromJson(const Json &row) {
    UpcomingOrder read;
    read.id = json::integer(json::field(row, "id"));
    const Json &number = json::field(row, "order_number");
    // With id 57 and no "order_number" the number becomes "57" and the title starts with "#57".
    read.number = json::shownText(number.is_null() ? json::field(row, "id") : number);
    const Json &customer = json::field(row, "customer");
    // Any other kind of customer leaves the name empty instead of failing the row.
    if (customer.is_object())
        read.customerName = json::shownText(json::field(customer, "name"));
    read.neededDate = json::shownText(json::field(row, "needed_date"));
    read.status = json::shownText(json::field(row, "status"));
    read.branchId = json::optInteger(json::field(row, "branch_id"));
    read.order = OrderGroup::readFrom(row); // none: shown, but not opened
    return read;
}

UpcomingOrders UpcomingOrders::fromJson(const Json &reply) {
    if (!reply.is_object())
        throw ReplyShapeError("upcoming orders: the reply is not a map");
    UpcomingOrders read;
    const Json &list = json::field(reply, "upcoming_due_date_orders");
    if (list.is_array()) {
        for (const Json &row : list)
            read.rows.append(UpcomingOrder::fromJson(row));
    } else if (!list.is_null()) {
        throw ReplyShapeError("upcoming orders: the orders are not a list");
    }
    const Json &pagination = json::field(reply, "upcoming_orders_pagination");
    if (!pagination.is_null() && !pagination.is_object())
        throw ReplyShapeError("upcoming orders: the pagination is not a map");
    read.currentPage = pageNumberOf(pagination, "current_page", 1);
    read.lastPage = pageNumberOf(pagination, "last_page", 1);
    // Must follow the loop above: three rows and no "total" give a total of 3.
    read.total = pageNumberOf(pagination, "total", static_cast<int>(read.rows.size()));
    return read;
}
