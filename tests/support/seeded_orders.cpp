// Orders of the demo workshop: 45 in the first branch and 40 in the second, in every status and
// type, with garments, photos and materials, some paid, some owing, some handed over on credit and
// overdue. The order list with its search and filters, one order, status changes, cancelling,
// payments, delivery on credit, the debtors with their summary and the orders coming due that the
// home shows.
#include "seeded_ledger.h"
#include "seeded_replies.h"
#include "seeded_service.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace fake {

namespace {

// The page sizes handed to pagedReply for orders and debtors; the home's page of coming orders is
// cut by upcomingOrderPage itself with the last one.
constexpr int ordersPerPage = 15;
constexpr int debtorsPerPage = 10;
constexpr int upcomingPerPage = 3;

// The order of this list matters: seeding picks a status by index, and listOrders treats the first
// two as the work a production worker still sees. The last two are also written out as text in
// daysLate, debtorsList and the handlers that deliver or cancel, so a changed spelling has to be
// changed there too.
const char *const statuses[] = {"Diyaar u ah Jarjarid", "Gacanta lagu hayaa", "Diyaar u ah Qaadasho",
                                "Dhamaaday", "La Joojiyay"};

// Amounts leave as text with two decimals, so 12.5 is answered as "12.50".
std::string orderMoney(double amount) { return QString::number(amount, 'f', 2).toStdString(); }

double roundedCents(double amount) { return std::round(amount * 100) / 100; }

// A stored amount, whether it was kept as a number or as a text ("12.50"); 0 for anything else.
double storedAmount(const Json &value) {
    // Both kinds occur in the same field: order 1041 holds its total as the number 85.5, order
    // 1045 as the text "120".
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>()).toDouble();
    return 0;
}

// Read anew at each call, so the seeded days stay relative to the day the demo is started.
QDate today() { return QDate::currentDate(); }

std::string dayText(QDate day) { return day.toString(Qt::ISODate).toStdString(); }

// The index wraps around the five products and the ids run from 1 to 5: index 7 gives the third
// entry, Dirac, with id 3. The index must not be negative, or it would reach before the array.
Json productRecord(int index) {
    static const struct {
        const char *name;
        bool active;
        const char *cost;
    } products[] = {{"Khamiis", true, "1.50"},
                    {"Surwaal", true, "0.75"},
                    {"Dirac", true, "2.00"},
                    {"Jalaabiib", true, "1.25"},
                    {"Garbasaar", false, "0.50"}};
    const auto &p = products[index % 5];
    return Json{{"id", index % 5 + 1}, {"name", p.name}, {"is_active", p.active ? 1 : 0}, {"consumables_cost", p.cost}};
}

// The result points into state.customers, so it is good only while that list isn't changed; null
// when no customer has the id.
const Json *customerOf(const DemoState &state, qint64 id) {
    for (const Json &customer : state.customers)
        if (customer["id"] == id)
            return &customer;
    return nullptr;
}

// The customers of a branch in the order they were seeded.
std::vector<const Json *> branchCustomers(const DemoState &state, qint64 branchId) {
    // Pointers into state.customers rather than copies; seedOrders deals them out by position, so
    // the order decides which customer gets which order.
    std::vector<const Json *> found;
    for (const Json &customer : state.customers)
        if (customer["branch_id"] == branchId)
            found.push_back(&customer);
    return found;
}

Json branchRef(const DemoState &state, qint64 branchId) {
    for (const Json &branch : state.branches)
        if (branch["id"] == branchId)
            return Json{{"id", branchId}, {"name", branch["name"]}};
    // An unknown branch still gives an object with its id and a null name, so every seeded order
    // has a "branch" of the same shape.
    return Json{{"id", branchId}, {"name", nullptr}};
}

// Days a payment promised on credit, or an order promised for a day, is late.
qint64 daysLate(const Json &order) {
    // A promised payment day is looked at before the status, because an order delivered on credit
    // has the status "Dhamaaday", which would give 0 further down.
    const Json status = order.value("status", Json());
    const Json promised = order.value("payment_due_date", Json());
    if (promised.is_string()) {
        // The first ten characters are the day, so "2030-05-01" and "2030-05-01 00:00:00" read
        // alike. A day five days past gives 5; a coming day gives a negative count, which is
        // raised to 0.
        const QDate day = QDate::fromString(QString::fromStdString(promised.get<std::string>()).left(10), Qt::ISODate);
        return day.isValid() ? std::max<qint64>(0, day.daysTo(today())) : 0;
    }
    // Without a promised payment day, a finished or cancelled order is not late, however long ago
    // it was needed.
    if (status == "Dhamaaday" || status == "La Joojiyay")
        return 0;
    const Json neededText = order.value("needed_date", Json());
    const QDate needed = neededText.is_string()
                             ? QDate::fromString(QString::fromStdString(neededText.get<std::string>()).left(10),
                                                 Qt::ISODate)
                             : QDate();
    // A missing or unreadable day leaves an invalid QDate, which counts as not late.
    return needed.isValid() ? std::max<qint64>(0, needed.daysTo(today())) : 0;
}

// Filled by position in fixedOrder and seedOrders, so a new field belongs at the end with a
// default; put in the middle, it would shift the values after it.
struct OrderSeed {
    qint64 id;
    qint64 number;
    qint64 branchId;
    qint64 customerId; // 0: none
    const char *status;
    // Negative for a day already past.
    int neededIn; // days from today
    // From 0 to 1; at 1 the order takes its total as paid without multiplying, so nothing is left
    // owing through rounding.
    double paidShare; // of the total
    const char *type = "customer";
    // Makes an order cost nothing whatever its type; "sadaqo" orders are free without it.
    bool free = false;
    // Left empty, the order has a null "payment_due_date" and daysLate goes by the needed day
    // instead.
    std::optional<int> paymentDueIn{}; // handed over on credit: the promised day
};

// One of the first four fabrics of a branch's stock, as seeded_inventory.cpp seeds them (every third
// material of a branch is a fabric, ids counting on from 1001 in branch 11 and from 1041 in branch 12).
Json seededFabric(qint64 branchId, int which) {
    static const char *const names[] = {"Maro Cad 1", "Maro Madow 4", "Maro Buluug 7", "Cudbi 10"};
    // `which` must be 0 to 3. For branch 11 and which 2 the id is 1001 + 6 = 1007, named "Maro
    // Buluug 7"; ids and names have to agree with the stock, since a garment's material points at
    // it by id.
    const qint64 id = (branchId == 11 ? 1001 : 1041) + which * 3;
    return Json{{"id", id}, {"name", names[which]}, {"unit", "yard"}};
}

// Everything here is worked out from the order's index and the garment's line, with no random
// numbers, so each start seeds the same garments.
Json itemRecord(qint64 itemId, qint64 branchId, int index, int line, bool customerFabric) {
    const Json product = productRecord(index + line);
    const double price = 15 + ((index * 13 + line * 7) % 12) * 5;
    const int quantity = 1 + (index + line) % 3;
    // Item ids are the order's id times ten plus a small number, so dividing by ten gives the
    // order back: 5411 / 10 = 541. That holds while an order has fewer than ten garments.
    Json item{{"id", itemId},
              {"order_group_id", itemId / 10},
              {"product_id", product["id"]},
              {"wearer_name", line == 0 ? Json() : Json("Ilmaha " + std::to_string(line))},
              {"price", orderMoney(price)},
              {"quantity", quantity},
              {"details", (index + line) % 2 == 0 ? Json("Gacmo dheer, qoorta wareeg") : Json()},
              {"is_customer_fabric", customerFabric ? 1 : 0},
              {"fabric_notes", customerFabric ? Json("Maro buluug ah oo uu keenay") : Json()},
              {"product", product},
              {"photos", Json::array()},
              {"inventory_usages", Json::array()}};
    // Depends on the order's index alone, so either all garments of an order have a fabric photo
    // or none has.
    if (index % 4 == 0)
        item["photos"].push_back(Json{{"id", itemId * 10 + 1},
                                      {"dalab_id", itemId},
                                      {"photo_type", "fabric"},
                                      {"photo_path", "orders/photos/" + std::to_string(itemId) + "_fabric.jpg"},
                                      {"uploaded_at", dayText(today().addDays(-10)) + " 10:00:00"}});
    // Fabric the customer brought takes nothing from stock, so such a garment has no material
    // lines. Otherwise the first garment uses 1.50 yards, the second 2.50 and the third 3.50.
    if (!customerFabric) {
        const Json fabric = seededFabric(branchId, (index + line) % 4);
        item["inventory_usages"].push_back(Json{{"inventory_item_id", fabric["id"]},
                                                {"quantity_used", orderMoney(1.5 + line)},
                                                {"unit_cost", "3.00"},
                                                {"inventory_item", fabric}});
    }
    return item;
}

// `pieces`: for an order with a fixed total, the quantity of each of its garments (item ids from the
// order's id times ten plus one), which share the total at one price a piece.
Json orderRecord(const DemoState &state, const OrderSeed &seed, int index, const Json &fixedTotal = Json(),
                 const std::vector<int> &pieces = {}) {
    // Compared as std::string, since comparing the two character pointers would not compare their
    // text.
    const bool freeOfCharge = std::string(seed.type) == "sadaqo" || seed.free;
    // A given total switches the reckoning: garments and prices then follow `pieces` and the
    // total, without discount or tax.
    const bool fixed = !fixedTotal.is_null();
    Json items = Json::array();
    double subtotal = 0;
    // Orders with a reckoned total have one to three garments, by index.
    const int lines = fixed ? static_cast<int>(pieces.size()) : 1 + index % 3;
    // The divisor for the price of one piece, so an order with a fixed total needs at least one
    // piece.
    int allPieces = 0;
    for (const int count : pieces)
        allPieces += count;
    for (int line = 0; line < lines; ++line) {
        // Item ids start at the order's id times ten, but one higher for fixed orders: order 541
        // gets 5411 and 5412, the ids the seeded production refers to.
        Json item = itemRecord(seed.id * 10 + line + (fixed ? 1 : 0), seed.branchId, index, line, (index + line) % 5 == 2);
        if (fixed) {
            const int count = pieces[static_cast<std::size_t>(line)];
            // A single piece with its total given as text takes that text unchanged, so "120"
            // doesn't become "120.00". Otherwise the total is shared: 85.5 over three pieces is
            // "28.50" each.
            item["price"] = fixedTotal.is_string() && allPieces == 1
                                ? fixedTotal.get<std::string>()
                                : orderMoney(storedAmount(fixedTotal) / allPieces);
            item["quantity"] = count;
        }
        // Added from the price as written, already rounded to cents, so the subtotal agrees with
        // the garments shown: 28.50 * 2 + 28.50 = 85.50.
        subtotal += storedAmount(item["price"]) * item["quantity"].get<int>();
        items.push_back(std::move(item));
    }
    // Five off every fourth order. The cheapest garment costs 15, so the total can't fall below
    // zero.
    const double discount = freeOfCharge || fixed ? 0 : (index % 4 == 0 ? 5 : 0);
    // Every third order is taxed at 5 percent. Order 1001, index 0: one piece at 15.00, discount
    // 5, tax 0.75, total 10.75.
    const bool taxed = !freeOfCharge && !fixed && index % 3 == 0;
    // Tax is reckoned on the subtotal before the discount, as the order form and the service do.
    const double vat = taxed ? roundedCents(subtotal * 0.05) : 0;
    // A free order keeps its subtotal, which shows what the garments are worth, while the total
    // becomes 0.
    const double total = freeOfCharge ? 0 : subtotal - discount + vat;
    // Half of 10.75 is 5.375, kept as 5.38; settleOrderMoney then leaves 5.37 owing.
    const double paid = seed.paidShare >= 1 ? total : roundedCents(total * seed.paidShare);
    const QDate needed = today().addDays(seed.neededIn);
    // A fixed total is stored as it was given, number or text, so readers should take
    // "total_price" through storedAmount. The order counts as created ten days before the day it
    // is needed.
    Json order{{"id", seed.id},
               {"order_number", seed.number},
               {"business_id", demoBusinessId},
               {"branch_id", seed.branchId},
               {"customer_id", seed.customerId ? Json(seed.customerId) : Json()},
               {"subtotal", orderMoney(subtotal)},
               {"discount", orderMoney(discount)},
               {"tax_rate_id", taxed ? Json(1) : Json()},
               {"vat_amount", orderMoney(vat)},
               {"total_price", fixed ? fixedTotal : Json(orderMoney(total))},
               {"paid", paid},
               {"status", seed.status},
               {"order_type", seed.type},
               {"is_free_benefit", seed.free ? 1 : 0},
               {"needed_date", dayText(needed) + " 00:00:00"},
               {"payment_due_date", seed.paymentDueIn ? Json(dayText(today().addDays(*seed.paymentDueIn))) : Json()},
               {"order_notes", index % 6 == 1 ? Json("Macmiilku wuxuu rabaa inuu dhaqso u qaato.") : Json()},
               {"created_at", dayText(needed.addDays(-10)) + "T09:30:00.000000Z"},
               {"branch", branchRef(state, seed.branchId)},
               {"payments", Json::array()},
               {"dalab_items", std::move(items)}};
    // One payment for the whole paid amount, so the payments add up to "paid"; an order with
    // nothing paid has an empty list.
    if (paid > 0)
        order["payments"].push_back(Json{{"id", seed.id * 10},
                                         {"amount", orderMoney(paid)},
                                         {"payment_method", index % 2 ? "EVC" : "Cash"},
                                         {"financial_account_id", index % 2 ? 2 : 1},
                                         {"created_at", dayText(needed.addDays(-10)) + " 09:35:00"}});
    // For an order without a customer the "customer" key is left out altogether, which is why the
    // lists check for it before reading a name or phone.
    if (seed.customerId)
        if (const Json *customer = customerOf(state, seed.customerId))
            order["customer"] = *customer;
    // Comes last because it reads the paid amount, total, status and days set above, and adds the
    // due amounts and days late.
    settleOrderMoney(order);
    return order;
}

// The orders the home shows as coming due, with the numbers and amounts it has always shown, and the
// pieces of each of their garments: the garments whose production the demo seeds (items 5411, 5412,
// 6121 and 6151, seeded_production.cpp) belong to these orders.
struct FixedOrder {
    OrderSeed seed;
    // A number or a text, kept in that form in the order.
    Json total;
    // One entry for each garment: {2, 1} is two garments, the first of two pieces.
    std::vector<int> pieces;
};

const FixedOrder *fixedOrder(qint64 number) {
    // The share is written as paid amount over total, so orderRecord gets the paid amount back:
    // 85.5 * (40.0 / 85.5) gives 40.00. The ids follow the same number-to-id rule as the other
    // orders, 1041 - 500 = 541, so they don't collide with them.
    static const FixedOrder fixed[] = {
        {{541, 1041, 11, 201, "Gacanta lagu hayaa", -3, 40.0 / 85.5}, 85.5, {2, 1}},
        {{538, 1038, 11, 202, "Dhamaaday", -2, 1}, 60.0, {1}},
        {{545, 1045, 11, 203, "Diyaar u ah Qaadasho", 1, 70.0 / 120}, "120", {1}},
        {{612, 2012, 12, 204, "Diyaar u ah Jarjarid", 0, 10.0 / 45}, 45.0, {3}},
        {{615, 2015, 12, 0, "Gacanta lagu hayaa", 2, 100.0 / 150.25}, 150.25, {1}},
    };
    for (const FixedOrder &entry : fixed)
        if (entry.seed.number == number)
            return &entry;
    return nullptr;
}

// Needs the branches and customers in the state already, with at least one customer in each of the
// two branches, because customers are picked by a remainder of their count.
void seedOrders(DemoState &state) {
    for (const qint64 branch : {11, 12}) {
        const std::vector<const Json *> customers = branchCustomers(state, branch);
        const qint64 first = branch == 11 ? 1001 : 2001;
        const qint64 last = branch == 11 ? 1045 : 2040;
        for (qint64 number = first; number <= last; ++number) {
            // Starts at 0 again for each branch, so both go through the same pattern of statuses,
            // types and payments.
            const int index = static_cast<int>(number - first);
            // A number from the fixed list replaces the reckoned order in its place, so the
            // numbering has no gaps or doubles.
            if (const FixedOrder *entry = fixedOrder(number)) {
                state.orders.push_back(orderRecord(state, entry->seed, index, entry->total, entry->pieces));
                continue;
            }
            // Ids run from 501 to 545 in the first branch and from 601 to 640 in the second, apart
            // from each other. The customer, needed day and paid share given here are placeholders
            // set below.
            OrderSeed seed{number - (branch == 11 ? 500 : 1400), number, branch, 0, statuses[index % 5], 0, 1};
            // Indexes 5, 18, 31 and 44 stay without a customer; the others go round the branch's
            // customers in turn.
            if (index % 13 != 5)
                seed.customerId =
                    (*customers[static_cast<std::size_t>(index) % customers.size()])["id"].get<qint64>();
            // Promised days spread over five weeks; none of the first branch's falls among the days its
            // home shows as coming due first.
            int neededIn = (index * 7) % 40 - 15;
            // The days first run from -15 to 24. Those from -3 to 1 move to 3 to 7: index 2 gives
            // 14 - 15 = -1, then 5. The three fixed orders at -3, -2 and 1 thus fill the first
            // page of three on that branch's home.
            if (branch == 11 && neededIn >= -3 && neededIn <= 1)
                neededIn += 6;
            seed.neededIn = neededIn;
            if (index % 9 == 4) {
                seed.type = "sadaqo";
            } else if (index % 11 == 7) {
                // Not every staff order is free: index 7 is odd and costs nothing, index 18 is
                // even and is charged.
                seed.type = "staff";
                seed.free = index % 2 == 1;
            }
            // A std::string copy, so that the comparisons below compare text and not pointers.
            const std::string status = seed.status;
            // Each third delivered order is paid only 40 percent and so gets a promised payment
            // day. Index 18: -(18 % 17) - 2 = -3, promised three days ago and overdue; index 3 is
            // odd, so it is due in 12 days.
            if (status == "Dhamaaday")
                seed.paidShare = index % 3 == 0 ? 0.4 : 1;
            else if (status == "La Joojiyay")
                seed.paidShare = 0;
            else
                seed.paidShare = index % 2 == 0 ? 0.5 : (index % 4 == 1 ? 0 : 1);
            // Handed over on credit: the promised payment day, some of them past.
            if (status == "Dhamaaday" && seed.paidShare < 1)
                seed.paymentDueIn = index % 2 ? 12 : -(index % 17) - 2;
            state.orders.push_back(orderRecord(state, seed, index));
        }
    }
}

bool isOrderWorkshopUser(const Json &user) {
    // The key is checked before it is read, since reading a missing key of a const Json is not
    // allowed, and the type before get, which throws on a mismatch.
    return user.value("role", std::string()) != "global_customer" && user.contains("business_id") &&
           user["business_id"].is_number_integer() && user["business_id"].get<qint64>() == demoBusinessId;
}

// These roles may read orders, but the handlers that change an order or list debtors refuse them.
bool isWorker(const Json &user) {
    const std::string role = user.value("role", std::string());
    return role == "tailor" || role == "cutter" || role == "finisher";
}

// The branch a request reads: the owner's "branch_id" when given (none: every branch), every other
// role's own branch.
std::optional<qint64> branchOfRequest(const Request &request, const Json &user) {
    if (user.value("role", std::string()) != "owner")
        return user.contains("branch_id") && user["branch_id"].is_number_integer()
                   ? std::optional<qint64>(user["branch_id"].get<qint64>())
                   : std::nullopt;
    // A "branch_id" that isn't a number reads as 0, which still filters, unlike a missing one.
    if (request.query.hasQueryItem(QStringLiteral("branch_id")))
        return request.query.queryItemValue(QStringLiteral("branch_id")).toLongLong();
    // Callers take the empty value as no branch filter.
    return std::nullopt;
}

bool holdsText(const Json &value, const QString &needle) {
    // Null or a number counts as no match, so a missing name or phone can be passed in directly.
    return value.is_string() &&
           QString::fromStdString(value.get<std::string>()).contains(needle, Qt::CaseInsensitive);
}

// The result points into state.orders and handlers change the order through it, so it must not be
// kept while orders are added. Null covers a bad id, an unknown one and an order of another
// branch, so callers answer all three alike.
Json *orderById(DemoState &state, const QString &idText, const Json &user) {
    bool ok = false;
    const qint64 id = idText.toLongLong(&ok);
    if (!ok)
        return nullptr;
    for (Json &order : state.orders) {
        if (order["id"] != id)
            continue;
        const bool owner = user.value("role", std::string()) == "owner";
        if (!owner && user.contains("branch_id") && order["branch_id"] != user["branch_id"])
            return nullptr;
        return &order;
    }
    return nullptr;
}

// Newest first.
std::vector<const Json *> ordersNewestFirst(const DemoState &state) {
    // Pointers are sorted instead of whole orders, which leaves state.orders in its own order and
    // avoids copying the garments.
    std::vector<const Json *> found;
    for (const Json &order : state.orders)
        found.push_back(&order);
    std::sort(found.begin(), found.end(), [](const Json *a, const Json *b) {
        // The dates are compared as text, which works because they begin with year, month and day.
        // Equal times fall back to the higher id, so pages come out the same each time.
        return (*a)["created_at"].get<std::string>() > (*b)["created_at"].get<std::string>() ||
               ((*a)["created_at"] == (*b)["created_at"] && (*a)["id"].get<qint64>() > (*b)["id"].get<qint64>());
    });
    return found;
}

Response listOrders(const DemoState &state, const Request &request, const Json &user) {
    if (!isOrderWorkshopUser(user))
        return forbidden();
    const QUrlQuery &query = request.query;
    const std::optional<qint64> branch = branchOfRequest(request, user);
    QString search = query.queryItemValue(QStringLiteral("search_query"), QUrl::FullyDecoded).trimmed();
    // "#1041", as an order number is often written, is searched as "1041".
    if (search.startsWith(QLatin1Char('#')))
        search = search.mid(1);
    const QString status = query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded);
    // Kept apart from the value, because a missing "customer_id" also reads as 0 and would
    // otherwise filter on customer 0.
    const bool forCustomer = query.hasQueryItem(QStringLiteral("customer_id"));
    const qint64 customerId = query.queryItemValue(QStringLiteral("customer_id")).toLongLong();
    Json rows = Json::array();
    for (const Json *entry : ordersNewestFirst(state)) {
        const Json &order = *entry;
        // The filters are joined: an order has to pass each one that is set.
        if (branch && order["branch_id"] != *branch)
            continue;
        if (forCustomer && order["customer_id"] != customerId)
            continue;
        if (!status.isEmpty() && order["status"] != status.toStdString())
            continue;
        // A production worker's own work: what is still to be cut or sewn.
        if (isWorker(user) && order["status"] != statuses[0] && order["status"] != statuses[1])
            continue;
        if (!search.isEmpty()) {
            // An empty object stands in for a missing customer, so the name and phone read as null
            // and don't match.
            const Json customer = order.contains("customer") && order["customer"].is_object() ? order["customer"] : Json::object();
            // Any part of the number is enough: "104" finds 1040 to 1045.
            const bool found = QString::number(order["order_number"].get<qint64>()).contains(search) ||
                               holdsText(customer.value("name", Json()), search) ||
                               holdsText(customer.value("phone", Json()), search);
            if (!found)
                continue;
        }
        rows.push_back(order);
    }
    // The rows are filtered before paging, so the page is cut from the matching orders.
    return Response::json(200, pagedReply(rows, request, ordersPerPage));
}

Response orderValidation(const char *field, const char *message) {
    // The same sentence is sent as the overall message and under the field it concerns.
    return Response::json(422, Json{{"message", message}, {"errors", {{field, Json::array({message})}}}});
}

Response changeStatus(DemoState &state, const Request &request, const Captures &captures, const Json &user) {
    // The checks run in a fixed order: role (403), then order (404), then the sent value (422).
    if (!isOrderWorkshopUser(user) || isWorker(user))
        return forbidden();
    Json *order = orderById(state, captures.value(QStringLiteral("id")), user);
    if (!order)
        return notFound();
    const QString status = textOf(request.json(), "status");
    // The status must equal one of the known texts exactly, including upper and lower case.
    if (std::none_of(std::begin(statuses), std::end(statuses),
                     [&](const char *known) { return status == QLatin1String(known); }))
        return orderValidation("status", "The selected status is invalid.");
    (*order)["status"] = status.toStdString();
    // Days late depend on the status: an order needed three days ago, with no promised payment
    // day, drops from 3 to 0 once it is "Dhamaaday".
    settleOrderMoney(*order);
    return Response::json(200, Json{{"message", "Order status updated"}, {"order", *order}});
}

Response cancelOrder(DemoState &state, const Captures &captures, const Json &user) {
    if (!isOrderWorkshopUser(user) || isWorker(user))
        return forbidden();
    Json *order = orderById(state, captures.value(QStringLiteral("id")), user);
    if (!order)
        return notFound();
    (*order)["status"] = "La Joojiyay";
    // The paid amount and payments stay as they were; the order remains in state.orders, and the
    // debtors and home lists leave it out by its status.
    settleOrderMoney(*order);
    return Response::json(200, Json{{"message", "Order cancelled"}});
}

Response addOrderPayment(DemoState &state, const Request &request, const Captures &captures, const Json &user) {
    if (!isOrderWorkshopUser(user) || isWorker(user))
        return forbidden();
    Json *order = orderById(state, captures.value(QStringLiteral("id")), user);
    if (!order)
        return notFound();
    const Json body = request.json();
    const Json amountValue = body.value("amount", Json());
    // The amount may come as a number or as text such as "12.50"; anything else leaves ok false
    // and is refused.
    bool ok = amountValue.is_number();
    double amount = ok ? amountValue.get<double>() : 0;
    if (amountValue.is_string())
        amount = QString::fromStdString(amountValue.get<std::string>()).toDouble(&ok);
    if (!ok || !std::isfinite(amount) || amount <= 0)
        return orderValidation("amount", "The amount must be a number greater than 0.");
    // Checked as an integer here because the account id is read with get<qint64> when the money is
    // moved.
    if (!body.contains("financial_account_id") || !body["financial_account_id"].is_number_integer())
        return orderValidation("financial_account_id", "The financial account id field is required.");
    // All refusals come before the first write, so a refused payment changes neither the order nor
    // an account.
    if (std::optional<Response> refused =
            accountMovementRefusal(state, body["financial_account_id"], user, "financial_account_id"))
        return *refused;
    // Half a cent of leeway keeps a payment of the exact due amount from being refused over a tiny
    // difference between doubles.
    if (amount > storedAmount((*order)["due"]) + 0.005)
        return orderValidation("amount", "The paid amount may not be greater than total due.");
    // Order 1041 with 40 paid and 45.5 added gives 85.5, after which settleOrderMoney sets the due
    // amount to 0.
    const double paid = roundedCents(storedAmount((*order)["paid"]) + amount);
    (*order)["paid"] = paid;
    (*order)["payments"].push_back(Json{{"id", static_cast<qint64>((*order)["payments"].size()) + 1},
                                        {"amount", orderMoney(amount)},
                                        {"payment_method", "Cash"},
                                        {"financial_account_id", body["financial_account_id"]},
                                        {"note", body.value("note", Json())},
                                        {"created_at", dayText(today()) + " 12:00:00"}});
    settleOrderMoney(*order);
    // The account is moved in whole cents, 45.50 as 4550. Rounding is needed because 19.99 * 100
    // comes out just below 1999 and would be cut to 1998.
    moveFinanceMoney(state, body["financial_account_id"].get<qint64>(), std::llround(amount * 100),
                     "order_payment", "Dalab #" + std::to_string((*order)["id"].get<qint64>()));
    return Response::json(200, Json{{"message", "Payment added"}, {"order", *order}});
}

Response deliverOnCredit(DemoState &state, const Request &request, const Captures &captures, const Json &user) {
    if (!isOrderWorkshopUser(user) || isWorker(user))
        return forbidden();
    Json *order = orderById(state, captures.value(QStringLiteral("id")), user);
    if (!order)
        return notFound();
    // Expects year-month-day; a missing or unreadable day is refused before the order is touched.
    const QDate promised = QDate::fromString(textOf(request.json(), "promised_date"), Qt::ISODate);
    if (!promised.isValid())
        return orderValidation("promised_date", "The promised date field is required.");
    (*order)["status"] = "Dhamaaday";
    (*order)["payment_due_date"] = dayText(promised);
    // Runs after both the status and the promised day are set, so the days late count from the
    // promise and no longer from the needed day.
    settleOrderMoney(*order);
    return Response::json(200, Json{{"message", "Order delivered on credit"}, {"order", *order}});
}

Response debtorsList(const DemoState &state, const Request &request, const Json &user) {
    if (!isOrderWorkshopUser(user) || isWorker(user))
        return forbidden();
    const std::optional<qint64> branch = branchOfRequest(request, user);
    const QString phone =
        request.query.queryItemValue(QStringLiteral("search_phone"), QUrl::FullyDecoded).trimmed();
    // A missing or unreadable day gives an invalid QDate, which leaves that end of the period
    // open.
    const QDate from = QDate::fromString(request.query.queryItemValue(QStringLiteral("start_date")), Qt::ISODate);
    const QDate to = QDate::fromString(request.query.queryItemValue(QStringLiteral("end_date")), Qt::ISODate);
    std::vector<const Json *> owing;
    for (const Json &order : state.orders) {
        if (branch && order["branch_id"] != *branch)
            continue;
        // Cancelled orders are left out even when part of their total was never paid.
        if (order["status"] == "La Joojiyay" || storedAmount(order["due"]) <= 0)
            continue;
        const Json customer = order.contains("customer") && order["customer"].is_object() ? order["customer"] : Json::object();
        if (!phone.isEmpty() && !holdsText(customer.value("phone", Json()), phone))
            continue;
        // The stored times differ in form, but each seeded one begins with the day, so its first
        // ten characters are enough.
        const QDate created =
            QDate::fromString(QString::fromStdString(order["created_at"].get<std::string>().substr(0, 10)), Qt::ISODate);
        // Both ends belong to the period: an order created on the start or end day is kept.
        if ((from.isValid() && created < from) || (to.isValid() && created > to))
            continue;
        owing.push_back(&order);
    }
    // The most overdue first.
    std::stable_sort(owing.begin(), owing.end(), [](const Json *a, const Json *b) {
        // Orders equally late keep their order from state.orders, as the sort is stable.
        return (*a)["days_overdue"].get<qint64>() > (*b)["days_overdue"].get<qint64>();
    });
    Json rows = Json::array();
    // Added over all matching orders, so the summary stays the same on each page of the list.
    double total = 0;
    for (const Json *order : owing) {
        total += storedAmount((*order)["due"]);
        rows.push_back(*order);
    }
    return Response::json(200, Json{{"debtors", pagedReply(rows, request, debtorsPerPage)},
                                    {"summary",
                                     {{"currency", "USD"},
                                      {"total_outstanding_debt", orderMoney(total)},
                                      {"count", static_cast<qint64>(rows.size())}}}});
}

} // namespace

// Reworks the derived fields "due", "due_amount" and "days_overdue" from the paid amount, total,
// status and days. It has to be called after any of those change, since the lists read the stored
// results. Calling it twice on the same day changes nothing more.
void settleOrderMoney(Json &order) {
    const double paid = roundedCents(storedAmount(order.value("paid", Json())));
    // For order 1045 that is "120" - 70 = 50. A paid amount above the total gives 0, not a
    // negative debt.
    const double due = roundedCents(std::max(0.0, storedAmount(order.value("total_price", Json())) - paid));
    order["paid"] = paid;
    order["due"] = due;
    order["due_amount"] = orderMoney(due);
    // Stored as a number of days, so it is as fresh as the last call; reading an order doesn't
    // count it again.
    order["days_overdue"] = daysLate(order);
}

// An empty branchId takes in the orders of both branches.
Json upcomingOrderPage(const DemoState &state, std::optional<qint64> branchId, int page) {
    std::vector<const Json *> coming;
    for (const Json &order : state.orders) {
        if (branchId && order["branch_id"] != *branchId)
            continue;
        if (order["status"] == "La Joojiyay")
            continue;
        const QDate needed = QDate::fromString(
            QString::fromStdString(order["needed_date"].get<std::string>().substr(0, 10)), Qt::ISODate);
        const qint64 days = today().daysTo(needed);
        // From three days past to two weeks ahead, both ends included.
        if (days < -3 || days > 14)
            continue;
        coming.push_back(&order);
    }
    std::stable_sort(coming.begin(), coming.end(), [](const Json *a, const Json *b) {
        // Text comparison puts the earliest day first, since the dates begin with the year; orders
        // of the same day keep their stored order.
        return (*a)["needed_date"].get<std::string>() < (*b)["needed_date"].get<std::string>();
    });
    const int total = static_cast<int>(coming.size());
    // Division rounded up: 7 orders give (7 + 2) / 3 = 3 pages. No orders still count as one page.
    const int lastPage = std::max(1, (total + upcomingPerPage - 1) / upcomingPerPage);
    // The upper limit keeps the multiplication below within an int. A page past the last is not
    // pulled back; it answers with no rows.
    const int current = std::clamp(page, 1, 1'000'000);
    Json rows = Json::array();
    // Page 2 of 7 orders covers positions 3 to 5, page 3 only position 6.
    for (int i = (current - 1) * upcomingPerPage; i < std::min(total, current * upcomingPerPage); ++i)
        rows.push_back(*coming[static_cast<std::size_t>(i)]);
    return Json{{"upcoming_due_date_orders", rows},
                {"upcoming_orders_pagination", {{"current_page", current}, {"last_page", lastPage}, {"total", total}}}};
}

// Call it once, after branches and customers are in the state: it seeds the orders before adding
// the routes, and a second call would add them all again.
void addOrderRoutes(RouteTable &routes, DemoState &state) {
    seedOrders(state);
    // The handlers keep this pointer, so the state has to outlive the route table.
    DemoState *s = &state;
    routes.add("GET", "/orders", [s](const Request &request, const Captures &, const Caller &caller) {
        return listOrders(*s, request, caller.user);
    });
    routes.add("GET", "/orders/{id}", [s](const Request &, const Captures &captures, const Caller &caller) {
        // Workers aren't refused here, so they can open a single order of any status within their
        // branch.
        if (!isOrderWorkshopUser(caller.user))
            return forbidden();
        const Json *order = orderById(*s, captures.value(QStringLiteral("id")), caller.user);
        return order ? Response::json(200, *order) : notFound();
    });
    routes.add("PATCH", "/orders/{id}/update-status",
               [s](const Request &request, const Captures &captures, const Caller &caller) {
                   return changeStatus(*s, request, captures, caller.user);
               });
    routes.add("POST", "/orders/{id}/cancel", [s](const Request &, const Captures &captures, const Caller &caller) {
        return cancelOrder(*s, captures, caller.user);
    });
    routes.add("POST", "/orders/{id}/payments",
               [s](const Request &request, const Captures &captures, const Caller &caller) {
                   return addOrderPayment(*s, request, captures, caller.user);
               });
    routes.add("POST", "/orders/{id}/deliver-credit",
               [s](const Request &request, const Captures &captures, const Caller &caller) {
                   return deliverOnCredit(*s, request, captures, caller.user);
               });
    routes.add("GET", "/debtors-list", [s](const Request &request, const Captures &, const Caller &caller) {
        return debtorsList(*s, request, caller.user);
    });
}

} // namespace fake
