// The marketplace customer's own orders and payments at every shop. The demo customer is a customer
// of the demo workshop (its customer record 202) and of two other workshops of the market. The demo
// workshop's orders and their payments are read from its own books (state.orders) as they stand, so a
// payment the owner takes shows here too; the other two shops keep theirs in state.marketOrders. The
// balances are summed from the same books: what was paid, and what the orders not cancelled still owe.
//
// The answers carry what a real service sends now and then: an order without status, one without an
// appointment day, one without garment lines, amounts owed sent as 0, as a negative (an overpaid
// order) and as "abc" (one fully paid), an order twice in one page, and pages that overlap by one row
// (the last order or payment of a page comes again first on the next: the list moved between reads),
// where two payments are sent without "id". Planned failures: POST "/demo/customer-faults" with
// {"orders": [...], "payments": [...]}, each word one answer: "fail" (500), "shape" (200 of the wrong
// shape), "drop", "timeout" or "ok".
#include "seeded_replies.h"
#include "seeded_service.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <vector>

namespace fake {

namespace {

constexpr qint64 demoWorkshopId = 3;
constexpr qint64 demoCustomerUserId = 3;
constexpr qint64 demoCustomerRecord = 202;
constexpr int historyPerPage = 30;

// An amount as the books keep it, in cents; 0 for what is no amount.
qint64 centsOf(const Json &value) { return lineCents(Json(1), value).value_or(0); }

std::string dayText(QDate day) { return day.toString(Qt::ISODate).toStdString(); }

Json shopRef(qint64 id, const char *name) { return Json{{"id", id}, {"business_name", name}}; }

const char *const garmentNames[] = {"Khamiis", "Surwaal", "Dirac", "Jalaabiib", "Garbasaar", "Shaati"};
const char *const shopStatuses[] = {"Dhamaaday", "Diyaar u ah Qaadasho", "Gacanta lagu hayaa",
                                    "Diyaar u ah Jarjarid", "La Joojiyay"};

// The two other shops' books: each order with its total, its payments and its garments, newest
// first by day. `sent` holds how the order's amount owed is sent when it is not the plain figure.
void seedShopOrders(DemoState &state) {
    const QDate today = QDate::currentDate();
    qint64 paymentId = 880000;
    const struct {
        qint64 id;
        const char *name;
        int orders;
        qint64 firstOrder;
    } shops[] = {{21, "Dukaanka Tolmada Sahra", 40, 21000}, {22, "Hiddo Tailors", 37, 22000}};
    for (const auto &shop : shops) {
        for (int i = 0; i < shop.orders; ++i) {
            const qint64 id = shop.firstOrder + i;
            const QDate created = today.addDays(-(i * 5 + static_cast<int>(shop.id % 3)));
            const char *status = shopStatuses[i % 5];
            Json items = Json::array();
            qint64 total = 0;
            for (int line = 0; line < 1 + i % 3; ++line) {
                const int quantity = 1 + (i + line) % 3;
                const qint64 price = 1500 + ((i * 7 + line * 3) % 9) * 500;
                total += price * quantity;
                items.push_back(
                    Json{{"id", id * 10 + line},
                         {"quantity", quantity},
                         {"price", centsText(price)},
                         {"product", {{"id", 1 + (i + line) % 6}, {"name", garmentNames[(i + line) % 6]}}}});
            }
            // Cancelled orders took nothing; finished ones are mostly paid; the rest paid in part.
            qint64 paid = 0;
            if (std::string(status) == "Dhamaaday")
                paid = i % 4 == 0 ? total / 2 : total;
            else if (std::string(status) != "La Joojiyay")
                paid = i % 3 == 0 ? 0 : total * (i % 2 ? 1 : 2) / 4;
            Json order{{"id", id},
                       {"display_id", "S" + std::to_string(shop.id) + "-" + std::to_string(1000 + i)},
                       {"status", status},
                       {"created_at", dayText(created) + "T08:15:00.000000Z"},
                       {"needed_date", dayText(created.addDays(12)) + " 00:00:00"},
                       {"total_cents", total},
                       {"business", shopRef(shop.id, shop.name)},
                       {"dalab_items", std::move(items)},
                       {"payments", Json::array()}};
            // Paid in two or three parts a few days apart, none after today.
            const int parts = paid > 0 ? (i % 2 == 0 ? 3 : 2) : 0;
            for (int part = 0; part < parts; ++part) {
                const qint64 amount = part < parts - 1 ? paid / parts : paid - (parts - 1) * (paid / parts);
                order["payments"].push_back(Json{
                    {"id", ++paymentId},
                    {"amount_cents", amount},
                    {"payment_method", (i + part) % 3 == 0 ? Json() : Json("EVC Plus")},
                    {"payment_date", dayText(std::min(created.addDays(part * 3), today)) + " 10:00:00"}});
            }
            state.marketOrders.push_back(std::move(order));
        }
    }
    // The oddities of what is sent, each on an order of its own.
    const auto at = [&state](qint64 id) -> Json & {
        for (Json &order : state.marketOrders)
            if (order["id"] == id)
                return order;
        return state.marketOrders.front();
    };
    at(21002).erase("status");
    at(21004).erase("needed_date");
    at(21006)["dalab_items"] = Json::array();
    // Overpaid: 5.00 more than its total came in, so its amount owed is sent below zero.
    Json &overpaid = at(21005);
    overpaid["payments"].push_back(
        Json{{"id", ++paymentId},
             {"amount_cents", 500},
             {"payment_method", "Cash"},
             {"payment_date", overpaid["created_at"].get<std::string>().substr(0, 10) + " 16:00:00"}});
    // Fully paid, its amount owed sent as "abc" and, on another, not sent at all.
    at(22005)["due_sent"] = "abc";
    at(22010)["due_sent"] = nullptr;
}

qint64 paidCents(const Json &order) {
    qint64 paid = 0;
    for (const Json &payment : order["payments"])
        paid += payment["amount_cents"].get<qint64>();
    return paid;
}

// The demo workshop's orders of the customer, as its own order endpoints hold them now.
std::vector<const Json *> workshopOrders(const DemoState &state, qint64 userId) {
    std::vector<const Json *> found;
    const auto record = state.marketCustomerRecords.constFind(userId);
    if (record == state.marketCustomerRecords.constEnd())
        return found;
    for (const Json &order : state.orders)
        if (order["customer_id"] == *record)
            found.push_back(&order);
    return found;
}

Json demoWorkshopRef(const DemoState &state) {
    for (const Json &user : state.users)
        if (user.value("role", std::string()) == "owner" &&
            user.value("business_id", Json()) == demoWorkshopId && user.contains("business"))
            return shopRef(demoWorkshopId, user["business"].value("business_name", std::string()).c_str());
    return shopRef(demoWorkshopId, "Xarunta Tolmada Hodan");
}

struct SentPayment {
    Json row;
    std::string day;
};

// Every order of the customer as sent, newest first.
Json sentOrders(const DemoState &state, qint64 userId) {
    std::vector<Json> rows;
    const Json workshop = demoWorkshopRef(state);
    for (const Json *order : workshopOrders(state, userId))
        rows.push_back(Json{{"id", (*order)["id"]},
                            {"display_id", std::to_string((*order)["order_number"].get<qint64>())},
                            {"status", (*order)["status"]},
                            {"created_at", (*order)["created_at"]},
                            {"needed_date", (*order)["needed_date"]},
                            {"total_price", (*order)["total_price"]},
                            {"due_amount", (*order)["due_amount"]},
                            {"business", workshop},
                            {"dalab_items", (*order)["dalab_items"]}});
    if (userId == demoCustomerUserId)
        for (const Json &order : state.marketOrders) {
            const qint64 total = order["total_cents"].get<qint64>();
            const bool cancelled = order.value("status", Json()) == "La Joojiyay";
            Json row{{"id", order["id"]}, {"display_id", order["display_id"]}};
            if (order.contains("status"))
                row["status"] = order["status"];
            row["created_at"] = order["created_at"];
            if (order.contains("needed_date"))
                row["needed_date"] = order["needed_date"];
            row["total_price"] = centsText(total);
            if (!order.contains("due_sent"))
                row["due_amount"] = centsText(cancelled ? 0 : total - paidCents(order));
            else if (!order["due_sent"].is_null())
                row["due_amount"] = order["due_sent"];
            row["business"] = order["business"];
            row["dalab_items"] = order["dalab_items"];
            rows.push_back(std::move(row));
        }
    std::stable_sort(rows.begin(), rows.end(), [](const Json &a, const Json &b) {
        return a["created_at"].get<std::string>().substr(0, 10) >
               b["created_at"].get<std::string>().substr(0, 10);
    });
    Json list = Json::array();
    for (Json &row : rows)
        list.push_back(std::move(row));
    return list;
}

// Every payment of the customer as sent, newest first; two of the other shops' go without "id".
Json sentPayments(const DemoState &state, qint64 userId) {
    std::vector<SentPayment> rows;
    const Json workshop = demoWorkshopRef(state);
    for (const Json *order : workshopOrders(state, userId))
        for (const Json &payment : (*order)["payments"]) {
            const std::string day = payment.value("created_at", std::string());
            rows.push_back(
                {Json{{"id", (*order)["id"].get<qint64>() * 1000 + payment["id"].get<qint64>() % 1000},
                      {"amount", payment["amount"]},
                      {"payment_date", day},
                      {"payment_method", payment.value("payment_method", Json())},
                      {"business", workshop}},
                 day});
        }
    if (userId == demoCustomerUserId)
        for (const Json &order : state.marketOrders)
            for (const Json &payment : order["payments"]) {
                Json row;
                if (!payment.value("keyless", false))
                    row["id"] = payment["id"];
                row["amount"] = centsText(payment["amount_cents"].get<qint64>());
                row["payment_date"] = payment["payment_date"];
                if (!payment["payment_method"].is_null())
                    row["payment_method"] = payment["payment_method"];
                row["business"] = order["business"];
                rows.push_back({std::move(row), payment["payment_date"].get<std::string>()});
            }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SentPayment &a, const SentPayment &b) { return a.day > b.day; });
    Json list = Json::array();
    for (SentPayment &row : rows)
        list.push_back(std::move(row.row));
    return list;
}

// What the customer paid each shop and still owes it, from the same books: {"<shop id>": {...}}.
Json balancesOf(const DemoState &state, qint64 userId) {
    Json balances = Json::object();
    const auto add = [&balances](const Json &shop, qint64 paid, qint64 due) {
        const std::string key = std::to_string(shop["id"].get<qint64>());
        Json &entry = balances[key];
        if (entry.is_null())
            entry = Json{{"business_id", shop["id"]},
                         {"business_name", shop["business_name"]},
                         {"paid_cents", 0},
                         {"due_cents", 0}};
        entry["paid_cents"] = entry["paid_cents"].get<qint64>() + paid;
        entry["due_cents"] = entry["due_cents"].get<qint64>() + due;
    };
    const Json workshop = demoWorkshopRef(state);
    for (const Json *order : workshopOrders(state, userId)) {
        qint64 paid = 0;
        for (const Json &payment : (*order)["payments"])
            paid += centsOf(payment["amount"]);
        const bool cancelled = (*order)["status"] == "La Joojiyay";
        add(workshop, paid, cancelled ? 0 : centsOf((*order)["due_amount"]));
    }
    if (userId == demoCustomerUserId)
        for (const Json &order : state.marketOrders) {
            const qint64 paid = paidCents(order);
            const bool cancelled = order.value("status", Json()) == "La Joojiyay";
            add(order["business"], paid,
                cancelled ? 0 : std::max<qint64>(0, order["total_cents"].get<qint64>() - paid));
        }
    for (auto &[key, entry] : balances.items()) {
        entry["total_paid"] = centsText(entry["paid_cents"].get<qint64>());
        entry["total_due"] = centsText(entry["due_cents"].get<qint64>());
        entry.erase("paid_cents");
        entry.erase("due_cents");
    }
    return balances;
}

int queryNumber(const Request &request, const char *name, int fallback, int most) {
    bool ok = false;
    const int value = request.query.queryItemValue(QString::fromLatin1(name)).toInt(&ok);
    return ok && value > 0 ? std::min(value, most) : fallback;
}

// One page of `rows`: from the second page on, the last row of the page before comes first again.
// `repeatInFirst`: the first page also holds its third row a second time, after its tenth.
Json pageOf(const Json &rows, int page, int perPage, bool repeatInFirst, int &lastPage) {
    const int total = static_cast<int>(rows.size());
    lastPage = std::max(1, (total + perPage - 1) / perPage);
    Json data = Json::array();
    const int from = (page - 1) * perPage;
    if (page > 1 && from - 1 < total)
        data.push_back(rows[static_cast<std::size_t>(from - 1)]);
    for (int i = from; i < std::min(total, from + perPage); ++i) {
        data.push_back(rows[static_cast<std::size_t>(i)]);
        if (repeatInFirst && page == 1 && i == 9 && total > 2)
            data.push_back(rows[2]);
    }
    return data;
}

bool isMarketCustomer(const Json &user) { return user.value("role", std::string()) == "global_customer"; }

Response plannedFault(DemoState &state, const QString &path, bool &planned) {
    planned = false;
    QStringList &plan = state.customerHistoryFaults[path];
    if (plan.isEmpty())
        return {};
    const QString fault = plan.takeFirst();
    planned = true;
    if (fault == u"fail")
        return Response::json(500, Json{{"message", "Server Error"}});
    if (fault == u"shape")
        return Response::json(200, path == u"orders" ? Json{{"data", Json::object()}, {"last_page", 1}}
                                                     : Json{{"balances", Json::array()}});
    if (fault == u"drop")
        return Response::dropped();
    if (fault == u"timeout")
        return Response::hanging();
    planned = false;
    return {};
}

Response customerOrders(DemoState &state, const Request &request, const Caller &caller) {
    if (!isMarketCustomer(caller.user))
        return forbidden();
    bool planned = false;
    Response fault = plannedFault(state, QStringLiteral("orders"), planned);
    if (planned)
        return fault;
    const Json rows = sentOrders(state, caller.user.value("id", qint64(0)));
    if (request.query.queryItemValue(QStringLiteral("paginate")) != u"1")
        return Response::json(200, rows);
    const int page = queryNumber(request, "page", 1, 1'000'000);
    const int perPage = queryNumber(request, "per_page", historyPerPage, 100);
    int lastPage = 1;
    const Json data = pageOf(rows, page, perPage, true, lastPage);
    return Response::json(200, Json{{"current_page", page},
                                    {"data", data},
                                    {"last_page", lastPage},
                                    {"per_page", perPage},
                                    {"total", rows.size()}});
}

Response customerPayments(DemoState &state, const Request &request, const Caller &caller) {
    if (!isMarketCustomer(caller.user))
        return forbidden();
    bool planned = false;
    Response fault = plannedFault(state, QStringLiteral("payments"), planned);
    if (planned)
        return fault;
    const qint64 userId = caller.user.value("id", qint64(0));
    const Json rows = sentPayments(state, userId);
    const Json balances = balancesOf(state, userId);
    if (request.query.queryItemValue(QStringLiteral("paginate")) != u"1")
        return Response::json(200, Json{{"payments", rows}, {"balances", balances}});
    const int page = queryNumber(request, "page", 1, 1'000'000);
    const int perPage = queryNumber(request, "per_page", historyPerPage, 100);
    int lastPage = 1;
    const Json data = pageOf(rows, page, perPage, false, lastPage);
    return Response::json(200, Json{{"payments",
                                     {{"current_page", page},
                                      {"data", data},
                                      {"last_page", lastPage},
                                      {"per_page", perPage},
                                      {"total", rows.size()}}},
                                    {"balances", balances}});
}

// Two of the other shops' payments go without "id": the last of the first page, which the second
// page repeats, and one further down.
void markKeylessPayments(DemoState &state) {
    const Json rows = sentPayments(state, demoCustomerUserId);
    for (const int place : {historyPerPage - 1, historyPerPage + 15}) {
        if (place >= static_cast<int>(rows.size()))
            continue;
        const Json id = rows[static_cast<std::size_t>(place)].value("id", Json());
        for (Json &order : state.marketOrders)
            for (Json &payment : order["payments"])
                if (payment["id"] == id)
                    payment["keyless"] = true;
    }
}

} // namespace

void addCustomerHistoryRoutes(RouteTable &routes, DemoState &state) {
    state.marketCustomerRecords.insert(demoCustomerUserId, demoCustomerRecord);
    seedShopOrders(state);
    markKeylessPayments(state);
    DemoState *s = &state;
    routes.add("GET", QStringLiteral("/customer/orders"),
               [s](const Request &request, const Captures &, const Caller &caller) {
                   return customerOrders(*s, request, caller);
               });
    routes.add("GET", QStringLiteral("/customer/payments"),
               [s](const Request &request, const Captures &, const Caller &caller) {
                   return customerPayments(*s, request, caller);
               });
    routes.addPublic("POST", QStringLiteral("/demo/customer-faults"),
                     [s](const Request &request, const Captures &) {
                         const Json body = request.json();
                         if (!body.is_object())
                             return Response::json(422, Json{{"message", "Expected a JSON object."}});
                         for (const char *path : {"orders", "payments"}) {
                             QStringList plan;
                             for (const Json &word : body.value(path, Json::array()))
                                 if (word.is_string())
                                     plan << QString::fromStdString(word.get<std::string>());
                             s->customerHistoryFaults[QString::fromLatin1(path)] = plan;
                         }
                         return Response::json(200, body);
                     });
}

} // namespace fake
