// The seeded demo's fabric sales: 45 past sales over both branches, to walk-in customers and as
// transfers to the other branch (three pages of 20). GET "/fabric-sales" pages them newest first with
// the search ("search_query": the material or the customer), the dates and, for the owner, the branch
// filter, and the summary of the whole filtered set. POST "/sell-fabric" lowers the material's stock,
// adds a transfer's yards to the buyer branch's stock and books the money on the account (seeded_ledger.h).
#include "route_table.h"
#include "seeded_ledger.h"
#include "seeded_replies.h"
#include "seeded_service.h"
#include "seeded_state.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace fake {

namespace {

// Goes into each sale row as its business. The sell route does not test against it: there the
// material's own business is compared with the caller's.
constexpr qint64 fabricSaleBusinessId = 3;

// Money, yards and stock are all kept as text with two decimals, so 1.5 becomes "1.50";
// fabricSaleNumber reads such text back.
std::string fabricSaleAmount(double value) { return QString::number(value, 'f', 2).toStdString(); }

// Gives the short form of a branch that a sale row embeds. Null means the id is unknown, and
// fabricSaleSell relies on that to refuse a buyer branch.
Json fabricSaleBranch(const DemoState &state, qint64 id) {
    for (const Json &branch : state.branches)
        if (branch["id"] == id)
            return Json{{"id", id}, {"name", branch["name"]}};
    return nullptr;
}

// The pointer leads into the inventory list itself, so writing through it changes the stock. Do
// not use it after an item has been added to the list.
Json *fabricSaleItem(DemoState &state, qint64 id) {
    for (Json &item : state.inventoryItems)
        if (item["id"] == id)
            return &item;
    return nullptr;
}

// Amounts may be numbers or text, so both are read here. Anything else, and text that is no
// number, counts as 0.
double fabricSaleNumber(const Json &value) {
    if (value.is_number())
        return value.get<double>();
    return value.is_string() ? QString::fromStdString(value.get<std::string>()).toDouble() : 0;
}

// The quantity turns into text once a sale has written it back, so it must be read through
// fabricSaleNumber.
double fabricSaleStock(const Json &item) { return fabricSaleNumber(item["quantity_on_hand"]); }

// One sale row as the history sends it.
Json fabricSaleRow(DemoState &state, const Json &item, double yards, double price, qint64 totalCents,
                   qint64 accountId,
                   const Json &customerName, const Json &buyerBranchId, const QDateTime &when,
                   const std::string &note) {
    // Each call uses up an id, even if the row is never stored, so build a row only after all
    // checks have passed.
    const qint64 id = ++state.lastFabricSaleId;
    // An account that is not in the state yet leaves "account" null in the row, so the finance
    // accounts have to be seeded before the sales.
    const Json *account = financeAccountOf(state, accountId);
    const Json buyer =
        buyerBranchId.is_null() ? Json() : fabricSaleBranch(state, buyerBranchId.get<qint64>());
    // The total comes from the cents passed in and is not multiplied again here, so the row shows
    // the amount that is booked. The cost is set at 60 % of the price: 5.00 a yard gives 3.00. A
    // buyer branch alone decides between "branch_sale" and "retail".
    return Json{
        {"id", id},
        {"business_id", fabricSaleBusinessId},
        {"branch_id", item["branch_id"]},
        {"inventory_id", item["id"]},
        {"financial_account_id", accountId},
        {"buyer_branch_id", buyerBranchId},
        {"yards_sold", fabricSaleAmount(yards)},
        {"price_per_yard", fabricSaleAmount(price)},
        {"cost_price", fabricSaleAmount(price * 0.6)},
        {"total_amount", fabricSaleAmount(totalCents / 100.0)},
        {"customer_name", customerName},
        {"sale_type", buyerBranchId.is_null() ? "retail" : "branch_sale"},
        {"sale_date", when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()},
        {"inventory", Json{{"id", item["id"]}, {"name", item["name"]}}},
        {"buyer_branch", buyer},
        {"branch", fabricSaleBranch(state, item["branch_id"].get<qint64>())},
        {"account", account ? Json{{"id", accountId}, {"account_name", (*account)["account_name"]}} : Json()},
        {"payment", Json{{"payment_method", "cash"}, {"note", note.empty() ? Json() : Json(note)}}},
        {"user", Json{{"id", 1}, {"full_name", "Hodan Cali"}}}};
}

// Fills the history only: no stock is lowered and no money is moved for these sales. The values
// follow from the index, so with the same inventory only the dates differ from run to run. The
// pointers in fabrics stay good because the loop adds nothing to the inventory.
void seedFabricSales(DemoState &state) {
    const char *const customers[] = {"Caasha Maxamed", "Xasan Cali", "Ubax Faarax", "Cumar Jaamac"};
    QList<const Json *> fabrics;
    for (const Json &item : state.inventoryItems)
        if (item.value("unit", std::string()) == "yard")
            fabrics.append(&item);
    // Without a material sold by the yard the remainder by fabrics.size() below would divide by
    // zero.
    if (fabrics.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    // The ages run from 1305 hours for sale 0 down to 29 hours for sale 44. Rows must be stored
    // oldest first, because the history walks the list backwards to show the newest first.
    for (int i = 0; i < 45; ++i) {
        // Oldest first: sale i was made (45 - i) * 29 hours ago.
        const Json item = *fabrics.at((i * 5) % fabrics.size());
        const qint64 branch = item["branch_id"].get<qint64>();
        // Sales 3, 7, 11 and so on up to 43 are transfers, which makes 11 of the 45.
        const bool transfer = i % 4 == 3;
        const double yards = 1 + (i % 6) * 0.5;
        const double price = 3 + (i % 5);
        // The ids match the seeded accounts: branch 11 alternates between the shared cash box (1)
        // and its own wallet (2), the other branch uses its wallet (3).
        const qint64 account = branch == 11 ? (i % 2 ? 2 : 1) : 3;
        // Transfers have no customer name, and neither has a sale whose index leaves 4 when
        // divided by 5, so the list also shows unnamed buyers.
        const Json name = transfer ? Json() : (i % 5 == 4 ? Json() : Json(customers[i % 4]));
        const Json buyer = transfer ? Json(branch == 11 ? 12 : 11) : Json();
        // Sale 3, for example, is 2.5 yards at 6, which makes 1500 cents.
        const qint64 cents = lineCents(Json(yards), Json(price)).value_or(0);
        state.fabricSales.push_back(fabricSaleRow(state, item, yards, price, cents, account, name, buyer,
                                                  now.addSecs(-qint64(45 - i) * 29 * 3600),
                                                  i % 7 == 0 ? "Iib joogto ah" : ""));
    }
}

// Both routes ask this first. A customer account, or a user without a business, gets the forbidden
// reply.
bool fabricSaleUser(const Caller &caller) {
    const std::string role = caller.user.value("role", std::string());
    return role != "global_customer" && caller.user.contains("business_id");
}

// The message appears twice, at the top and under the field it concerns, so a form can show it
// next to the right input.
Response fabricSaleRefusal(const std::string &field, const std::string &message) {
    return Response::json(422, Json{{"message", message}, {"errors", Json{{field, Json::array({message})}}}});
}

// Ignores case and accepts a match anywhere in the text. A null customer name never matches, so an
// unnamed sale is found by its material only.
bool fabricSaleMatches(const Json &sale, const QString &search) {
    const auto has = [&search](const Json &value) {
        return value.is_string() &&
               QString::fromStdString(value.get<std::string>()).contains(search, Qt::CaseInsensitive);
    };
    return has(sale["inventory"]["name"]) || has(sale["customer_name"]);
}

// Filters first and pages last: the sums run over all matching rows, while the sales list is cut
// to the page asked for.
Response fabricSaleHistory(const DemoState &state, const Request &request, const Caller &caller) {
    const auto item = [&request](const char *key) {
        return request.query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
    };
    // A user other than the owner who has a numeric branch is held to it, whatever the query asks.
    // Otherwise the query's branch counts, and without one the sales of all branches are listed.
    std::optional<qint64> branch;
    if (caller.user.value("role", std::string()) != "owner" && caller.user.contains("branch_id") &&
        caller.user["branch_id"].is_number_integer())
        branch = caller.user["branch_id"].get<qint64>();
    else if (!item("branch_id").isEmpty())
        branch = item("branch_id").toLongLong();
    const QString search = item("search_query");
    // A missing or unreadable date gives an invalid QDate, which leaves that end of the range
    // open.
    const QDate start = QDate::fromString(item("start_date"), QStringLiteral("yyyy-MM-dd"));
    const QDate end = QDate::fromString(item("end_date"), QStringLiteral("yyyy-MM-dd"));
    Json rows = Json::array();
    // The sums are kept in whole hundredths, so adding many rows brings no binary rounding drift;
    // "2.50" yards adds 250.
    qint64 yardsCents = 0;
    qint64 retailCents = 0;
    qint64 branchCents = 0;
    for (auto sale = state.fabricSales.rbegin(); sale != state.fabricSales.rend(); ++sale) {
        // This is the selling branch. A transfer from 11 to 12 is therefore listed under 11, not
        // under 12.
        if (branch && (*sale)["branch_id"] != *branch)
            continue;
        if (!search.isEmpty() && !fabricSaleMatches(*sale, search))
            continue;
        // Only the first ten characters, the day, are compared, so sales made at any hour of the
        // start or end day are included.
        const QDate day =
            QDate::fromString(QString::fromStdString((*sale)["sale_date"].get<std::string>()).left(10),
                              QStringLiteral("yyyy-MM-dd"));
        if ((start.isValid() && day < start) || (end.isValid() && day > end))
            continue;
        rows.push_back(*sale);
        yardsCents += std::llround(fabricSaleNumber((*sale)["yards_sold"]) * 100);
        const qint64 cents = std::llround(fabricSaleNumber((*sale)["total_amount"]) * 100);
        ((*sale)["sale_type"] == "branch_sale" ? branchCents : retailCents) += cents;
    }
    Json reply{
        {"sales", pagedReply(rows, request, 20)},
        {"summary", Json{{"total_yards_sold", fabricSaleAmount(yardsCents / 100.0)},
                         {"total_revenue", fabricSaleAmount((retailCents + branchCents) / 100.0)},
                         {"breakdown", Json{{"retail_sales", fabricSaleAmount(retailCents / 100.0)},
                                            {"branch_sales", fabricSaleAmount(branchCents / 100.0)}}}}}};
    return Response::json(200, reply);
}

// All checks come before the first change, so a refused sale leaves stock, money and history as
// they were.
Response fabricSaleSell(DemoState &state, const Request &request, const Caller &caller) {
    const Json body = request.json();
    if (!body.is_object())
        return fabricSaleRefusal("inventory_id", "Xogta iibka lama aqoonsan.");
    const Json itemId = body.value("inventory_id", Json());
    Json *item = itemId.is_number_integer() ? fabricSaleItem(state, itemId.get<qint64>()) : nullptr;
    // A material of another business gets the same answer as one that does not exist.
    if (!item || (*item)["business_id"] != caller.user.value("business_id", Json()))
        return fabricSaleRefusal("inventory_id", "Dharka lama helin.");
    const Json yardsValue = body.value("yards", Json());
    const Json priceValue = body.value("price_per_yard", Json());
    // Only JSON numbers count. A missing value or one sent as text becomes -1 and fails the range
    // checks below.
    const double yards = yardsValue.is_number() ? yardsValue.get<double>() : -1;
    const double price = priceValue.is_number() ? priceValue.get<double>() : -1;
    if (!std::isfinite(yards) || yards <= 0)
        return fabricSaleRefusal("yards", "Tirada yard-ka waa inay ka badnaataa eber.");
    // The small tolerance lets the whole stock be sold despite binary rounding: 0.1 + 0.2 yards is
    // slightly more than 0.3 but still passes against a stock of "0.30".
    if (yards > fabricSaleStock(*item) + 1e-9)
        return fabricSaleRefusal("yards", "Stock-ga kuma filna tiradan.");
    // A price of 0 is allowed, while yards must be above 0.
    if (!std::isfinite(price) || price < 0)
        return fabricSaleRefusal("price_per_yard", "Qiimaha lama aqbali karo.");
    const Json accountId = body.value("account_id", Json());
    // Passing this check also proves that the id is an integer of an existing account, which the
    // get<qint64>() calls below depend on.
    if (std::optional<Response> refused = accountMovementRefusal(state, accountId, caller.user, "account_id"))
        return *refused;
    const Json buyer = body.value("buyer_branch_id", Json());
    // Null means a walk-in sale. A buyer branch must be known and must differ from the branch that
    // holds the material.
    if (!buyer.is_null() &&
        (!buyer.is_number_integer() || fabricSaleBranch(state, buyer.get<qint64>()).is_null() ||
         buyer == (*item)["branch_id"]))
        return fabricSaleRefusal("buyer_branch_id", "Laantan lama helin.");
    // The amount booked is quantity × price as the program computes it (the exact product, rounded
    // once to the cent).
    const std::optional<qint64> cents = lineCents(yardsValue, priceValue);
    if (!cents)
        return fabricSaleRefusal("price_per_yard", "Qiimaha lama aqbali karo.");
    const Json name = body.value("customer_name", Json());
    // A copy is needed because adding an item to the buyer branch may move the list and leave the
    // item pointer dangling, while the name is still used afterwards.
    const Json itemCopy = *item;
    const Json row = fabricSaleRow(state, itemCopy, yards, price, *cents, accountId.get<qint64>(),
                                   name.is_string() ? name : Json(), buyer, QDateTime::currentDateTime(), "");
    (*item)["quantity_on_hand"] = fabricSaleAmount(fabricSaleStock(*item) - yards);
    if (!buyer.is_null()) {
        Json *target = nullptr;
        // Materials are matched by name, since the same fabric has a different id in each branch.
        for (Json &other : state.inventoryItems)
            if (other["branch_id"] == buyer && other["name"] == itemCopy["name"])
                target = &other;
        if (target) {
            (*target)["quantity_on_hand"] = fabricSaleAmount(fabricSaleStock(*target) + yards);
        } else {
            // The new item takes the highest id in use plus one: with 8 as the highest it becomes
            // 9.
            qint64 last = 0;
            for (const Json &other : state.inventoryItems)
                last = std::max(last, other["id"].get<qint64>());
            // All other fields, such as name and unit, carry over from the sold material; only id,
            // branch and quantity are replaced.
            Json added = itemCopy;
            added["id"] = last + 1;
            added["branch_id"] = buyer;
            added["quantity_on_hand"] = fabricSaleAmount(yards);
            state.inventoryItems.push_back(added);
        }
    }
    // The selling side's account receives the money, for a transfer as for a walk-in sale.
    moveFinanceMoney(state, accountId.get<qint64>(), *cents, "fabric_sale",
                     "Iibka dharka: " + itemCopy["name"].get<std::string>());
    // Appending at the end keeps the list in time order, which the history's backward walk needs.
    state.fabricSales.push_back(row);
    return Response::json(201, Json{{"message", "Sale recorded"}, {"sale", row}});
}

} // namespace

// Branches, inventory and finance accounts must be in the state before this runs, since the
// seeding reads all three. A second call would add another 45 sales.
void addFabricSaleRoutes(RouteTable &routes, DemoState &state) {
    seedFabricSales(state);
    // The handlers keep this pointer, so the state must outlive the route table.
    DemoState *s = &state;
    routes.add("GET", "/fabric-sales", [s](const Request &request, const Captures &, const Caller &caller) {
        if (!fabricSaleUser(caller))
            return forbidden();
        return fabricSaleHistory(*s, request, caller);
    });
    routes.add("POST", "/sell-fabric", [s](const Request &request, const Captures &, const Caller &caller) {
        if (!fabricSaleUser(caller))
            return forbidden();
        return fabricSaleSell(*s, request, caller);
    });
}

} // namespace fake
