// The demo's cancelled orders, as GET "/reports/cancelled-orders" pages them (10 a page) with the
// summary of everything that matches: 25 orders over the two branches, quantities sent as texts
// ("2.00", one "1.5"), and a few without a customer, a number or any garment. "branch_id" (an
// owner's: none means every branch; anyone else reads their own), "start_date" and "end_date" (on the
// day the order was cancelled) and "search_query" (number, customer name or phone) filter them.
#include "route_table.h"
#include "seeded_replies.h"
#include "seeded_service.h"
#include "seeded_state.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace fake {

namespace {

constexpr int cancelledPageSize = 10;

// The list is built on the first call and kept in a static; callers get a copy, so nothing they do
// to it reaches later requests.
Json cancelledOrders() {
    static const Json orders = [] {
        const char *const names[] = {"Hodan Warsame", "Cabdi Yuusuf", "Sahra Maxamed", "Faarax Cali",
                                     "Nasra Xuseen"};
        Json list = Json::array();
        // Order i is created 2 * i days after this and cancelled the day after that: i = 24 is
        // created on 2026-11-18 and cancelled on 2026-11-19.
        const QDate first(2026, 10, 1);
        for (int i = 0; i < 25; ++i) {
            const qint64 id = 9100 + i;
            // i = 2, 5, ... 23 go to branch 12, which makes 8 orders there and 17 in branch 11.
            const qint64 branch = i % 3 == 2 ? 12 : 11;
            Json order{
                {"id", id},
                {"order_number", "ORD-" + std::to_string(id)},
                {"branch_id", branch},
                {"branch",
                 Json{{"id", branch}, {"name", branch == 11 ? "Laanta Waaberi" : "Laanta Jigjiga Yar"}}},
                {"customer", Json{{"name", names[i % 5]}, {"phone", "25261" + std::to_string(5550000 + i)}}},
                {"created_at",
                 first.addDays(i * 2).toString(Qt::ISODate).toStdString() + "T08:00:00.000000Z"},
                {"updated_at",
                 first.addDays(i * 2 + 1).toString(Qt::ISODate).toStdString() + "T15:30:00.000000Z"}};
            Json items = Json::array();
            items.push_back(Json{{"price", std::to_string(20 + i) + ".50"}, {"quantity", "2.00"}});
            // A second garment on i = 0, 4, ... 24. For i = 8 the order loses 28.50 * 2.00 + 12.5
            // * 1.5 = 75.75.
            if (i % 4 == 0)
                items.push_back(Json{{"price", "12.5"}, {"quantity", i == 8 ? "1.5" : "1"}});
            order["dalab_items"] = items;
            // Order 9103 can now be found by its number only.
            if (i == 3)
                order.erase("customer");
            if (i == 6)
                order.erase("order_number");
            // This order still counts in the total but adds nothing to the lost revenue.
            if (i == 11)
                order.erase("dalab_items");
            // Without this date the report falls back to the creation day, here 2026-10-29.
            if (i == 14)
                order.erase("updated_at");
            list.push_back(order);
        }
        return list;
    }();
    return orders;
}

// Sums price times quantity over the garments, 0 when the order has none. Both fields must be
// texts, since get<std::string>() throws on a JSON number.
double cancelledLost(const Json &order) {
    double lost = 0;
    for (const Json &item : order.value("dalab_items", Json::array()))
        lost += QString::fromStdString(item["price"].get<std::string>()).toDouble() *
                QString::fromStdString(item["quantity"].get<std::string>()).toDouble();
    return lost;
}

// A blank search keeps the order; otherwise the trimmed text must occur, in any letter case, in
// one of the three fields.
bool cancelledMatches(const Json &order, const QString &search) {
    if (search.trimmed().isEmpty())
        return true;
    const QString wanted = search.trimmed();
    // The type check lets an absent field, passed in as null, count as no match instead of
    // throwing.
    const auto has = [&wanted](const Json &value) {
        return value.is_string() &&
               QString::fromStdString(value.get<std::string>()).contains(wanted, Qt::CaseInsensitive);
    };
    const Json customer = order.value("customer", Json::object());
    return has(order.value("order_number", Json())) || has(customer.value("name", Json())) ||
           has(customer.value("phone", Json()));
}

Response cancelledReport(const Request &request, const Json &user) {
    const std::string role = user.value("role", std::string());
    if (role == "global_customer")
        return forbidden();
    // Left empty only for an owner who names no branch, and then no branch filter applies.
    std::optional<qint64> branch;
    if (role == "owner") {
        // A "branch_id" that is sent but is no number becomes 0, which matches no order.
        if (request.query.hasQueryItem(QStringLiteral("branch_id")))
            branch = request.query.queryItemValue(QStringLiteral("branch_id")).toLongLong();
    } else {
        // Users without a whole-number branch get -1, so their report comes back empty rather than
        // covering all branches.
        branch = user.value("branch_id", Json(-1)).is_number_integer() ? user["branch_id"].get<qint64>() : -1;
    }
    // A missing or malformed date parses to an invalid QDate, which leaves that end of the range
    // open.
    const QDate start =
        QDate::fromString(request.query.queryItemValue(QStringLiteral("start_date")), Qt::ISODate);
    const QDate end =
        QDate::fromString(request.query.queryItemValue(QStringLiteral("end_date")), Qt::ISODate);
    const QString search = request.query.queryItemValue(QStringLiteral("search_query"), QUrl::FullyDecoded);
    Json matching = Json::array();
    double lost = 0;
    for (const Json &order : cancelledOrders()) {
        if (branch && order["branch_id"] != *branch)
            continue;
        const Json &when = order.contains("updated_at") ? order["updated_at"] : order["created_at"];
        // Only the first ten characters, such as "2026-10-02", are compared, so the time of day
        // plays no part and both end days are included.
        const QDate day =
            QDate::fromString(QString::fromStdString(when.get<std::string>()).left(10), Qt::ISODate);
        if ((start.isValid() && day < start) || (end.isValid() && day > end))
            continue;
        if (!cancelledMatches(order, search))
            continue;
        matching.push_back(order);
        // Added up before paging, so the summary is the same on whichever page is asked for.
        lost += cancelledLost(order);
    }
    const int count = static_cast<int>(matching.size());
    // Rounds up: 25 orders give (25 + 9) / 10 = 3 pages, and no orders still give 1.
    const int last = std::max(1, (count + cancelledPageSize - 1) / cancelledPageSize);
    // A missing or unreadable page turns into 0 and is raised to 1; the upper limit keeps page *
    // cancelledPageSize within an int.
    const int page = std::clamp(request.query.queryItemValue(QStringLiteral("page")).toInt(), 1, 1000000);
    Json data = Json::array();
    // A page past the end gives an empty list: for page 4 of 25 orders, i starts at 30 and the
    // limit is 25.
    for (int i = (page - 1) * cancelledPageSize; i < std::min(count, page * cancelledPageSize); ++i)
        data.push_back(matching[static_cast<std::size_t>(i)]);
    return Response::json(
        200, Json{{"summary", Json{{"total_cancelled_orders", count},
                                   {"total_lost_revenue", QString::number(lost, 'f', 2).toStdString()}}},
                  {"orders",
                   Json{{"data", data}, {"current_page", page}, {"last_page", last}, {"total", count}}}});
}

} // namespace

// The state goes unused because the orders live in the static list above.
void addCancelledOrderRoutes(RouteTable &routes, DemoState &) {
    routes.add("GET", QStringLiteral("/reports/cancelled-orders"),
               [](const Request &request, const Captures &, const Caller &caller) {
                   return cancelledReport(request, caller.user);
               });
}

} // namespace fake
