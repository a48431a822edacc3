// The reports of the demo workshop, computed from its own records at each request: best customers,
// due payments and production status from the orders, top products from their garments, expenses
// by category from the demo expenses seeded here, stock expenses from the stock purchase lines seeded
// here, and the use of each material from the materials and the orders' material lines. Each honours
// "branch_id" (an owner's: none means every branch; any other role reads its own branch),
// "start_date" and "end_date" (yyyy-MM-dd, on the record's date) and, for inventory usage,
// "search_query".
//
// Demo faults: POST "/demo/report-faults" (public) with {"<report name>": ["fail", "drop", "timeout",
// "object"], ...} plans the answers to the next requests of those reports (a 500, a dropped
// connection, no answer, an object in place of the list); every report name not in the body loses its
// plan.
#include "seeded_replies.h"
#include "seeded_service.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <map>

namespace fake {

namespace {

// Answers report requests by computing rows from the demo state at the moment of the request, so a
// change to an order or expense shows in the next reply. A list request passes the caller check,
// then takes the next planned fault for that report, and after that becomes a ReportFilter that is
// handed with the state to one compute function. The compute functions read the state as const,
// while the fault plans are what a request uses up. Registering the routes also seeds the stock
// purchase lines, so it belongs before the first request and once per state.
constexpr qint64 reportBusinessId = 3; // the demo workshop

// Reads an amount in either form the records use: a JSON number as it is, or a text such as
// "12.50" parsed to 12.5. Null, a missing value passed as an empty Json, and text that is no
// number count as 0, so sums can add a field without checking it first.
double reportAmountOf(const Json &value) {
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>()).toDouble();
    return 0;
}
// Fixes two decimals, so 12.5 becomes "12.50". The result is text, which is why sorting on it goes
// back through reportAmountOf.
std::string reportMoneyText(double amount) { return QString::number(amount, 'f', 2).toStdString(); }
std::string reportDayText(QDate day) { return day.toString(Qt::ISODate).toStdString(); }

// Lets in staff whose "business_id" is the integer 3, whatever their role, and refuses the role
// "global_customer" even with that id. A missing or null "business_id" is refused by the type
// check before get() could throw on it.
bool isReportUser(const Json &user) {
    const std::string role = user.value("role", std::string());
    return role != "global_customer" && user.contains("business_id") &&
           user["business_id"].is_number_integer() && user["business_id"].get<qint64>() == reportBusinessId;
}

// The branch and date limits of one request. An empty branchId means no branch limit, and an
// invalid QDate leaves that side of the range open.
struct ReportFilter {
    std::optional<qint64> branchId;
    QDate start;
    QDate end;
    bool covers(const Json &record, const char *dateKey) const {
        // With a branch asked for, a record that carries no "branch_id" is left out rather than
        // counted for every branch.
        if (branchId && !(record.contains("branch_id") && record["branch_id"] == *branchId))
            return false;
        // Without dates the record's date is not looked at, so a record with no date still counts.
        // Once either limit is set, a record whose date is missing or not a text drops out.
        if (!start.isValid() && !end.isValid())
            return true;
        const Json &date = record.value(dateKey, Json());
        if (!date.is_string())
            return false;
        // Keeps the first ten characters, so a timestamp such as "2024-05-03 12:00:00" is compared
        // as the day 2024-05-03.
        const QDate day =
            QDate::fromString(QString::fromStdString(date.get<std::string>()).left(10), Qt::ISODate);
        // Both limits are inclusive: a start and end on the same day select that one day.
        return (!start.isValid() || day >= start) && (!end.isValid() || day <= end);
    }
};

// Builds the filter from the query and the caller's role. The branch in the query is read for an
// owner and ignored for other roles, which get the branch of their own user record.
ReportFilter reportFilterOf(const Request &request, const Json &user) {
    ReportFilter filter;
    if (user.value("role", std::string()) != "owner") {
        if (user.contains("branch_id") && user["branch_id"].is_number_integer())
            filter.branchId = user["branch_id"].get<qint64>();
    } else if (request.query.hasQueryItem(QStringLiteral("branch_id"))) {
        // A value that is no number turns into branch 0 here, not into "no branch", so it narrows
        // the report instead of opening it to every branch.
        filter.branchId = request.query.queryItemValue(QStringLiteral("branch_id")).toLongLong();
    }
    // A missing or malformed date gives an invalid QDate, which covers() treats as an open side,
    // so a bad date widens the range and does not fail the request.
    filter.start = QDate::fromString(request.query.queryItemValue(QStringLiteral("start_date")), Qt::ISODate);
    filter.end = QDate::fromString(request.query.queryItemValue(QStringLiteral("end_date")), Qt::ISODate);
    return filter;
}

// Fills the state with 24 lines, the same 12 for branch 11 and branch 12, numbered from 7001. It
// appends without checking for earlier rows, so a second call on the same state would double them.
void seedStockPurchaseLines(DemoState &state) {
    // The group names differ on purpose of shape: "Maro", " Maro", "Maro " and "maro" go out
    // untrimmed and in their own case, and nullptr is a different value from "". Tidying them up
    // here would change what the client has to cope with.
    const struct {
        const char *name;
        const char *group; // nullptr: no group
        double quantity;
        double unitCost;
    } lines[] = {{"Maro Cad", "Maro", 40, 3.25},      {"Maro Madow", "Maro", 25, 3.5},
                 {"Cudbi", " Maro", 12.5, 6},         {"Xariir", "Maro ", 8, 12.75},
                 {"Dun Cad", "Dun", 30, 0.8},         {"Dun Madow", "Dun", 20, 0.8},
                 {"Badhan Yar", "Badhan", 200, 0.05}, {"Badhan Dahab", "Badhan", 50, 0.3},
                 {"Sibir", nullptr, 15, 1.2},         {"Kattan", "", 18, 4.4},
                 {"Maro Buluug", "maro", 10, 3.1},    {"Xarig", nullptr, 5, 2}};
    qint64 id = 7000;
    int index = 0;
    for (const qint64 branch : {11, 12}) {
        for (const auto &line : lines) {
            // Branch 12 gets half of the quantity, rounded to a whole number with halves away from
            // zero: 25 becomes 13 and 12.5 becomes 6.
            const double quantity = branch == 11 ? line.quantity : std::round(line.quantity / 2);
            // Rounded to the cent before it is written: 13 at 3.50 gives 45.50. Despite its key,
            // "total_cost_per_item" below carries this total of the whole line.
            const double total = std::round(quantity * line.unitCost * 100) / 100;
            // The dates step back five days per row and wrap before 70. The minus applies before
            // the remainder, which keeps its sign in C++, so row 13 is 65 days ago, row 14 is
            // today again, and no date lies in the future.
            Json row{{"id", ++id},
                     {"branch_id", branch},
                     {"name", line.name},
                     {"quantity", QString::number(quantity, 'f', 2).toStdString()},
                     {"unit_cost", reportMoneyText(line.unitCost)},
                     {"total_cost_per_item", reportMoneyText(total)},
                     {"purchase_date", reportDayText(QDate::currentDate().addDays(-(index * 5) % 70))}};
            // A line without a group is sent as null, and the empty group stays an empty text, so
            // both cases reach the client.
            row["category_name"] = line.group ? Json(line.group) : Json();
            // Every fourth row (index 3, 7, 11 and so on) goes without the "total_value" key,
            // while "total_cost_per_item" is present in every row.
            if (index % 4 != 3)
                row["total_value"] = reportMoneyText(total);
            state.stockPurchaseLines.push_back(std::move(row));
            ++index;
        }
    }
}

// The orders of the filter; an order's date is the day it was taken.
std::vector<const Json *> reportOrders(const DemoState &state, const ReportFilter &filter) {
    // The pointers refer into state.orders, so they hold until that list changes. The callers use
    // them within one request and don't keep them.
    std::vector<const Json *> orders;
    for (const Json &order : state.orders)
        if (filter.covers(order, "created_at"))
            orders.push_back(&order);
    return orders;
}

// Groups the filtered orders by customer id, counting orders and summing what was paid, then
// returns the ten highest spenders. Orders with no customer object or with the status "La
// Joojiyay" count for neither figure.
Json bestCustomers(const DemoState &state, const ReportFilter &filter) {
    std::map<qint64, std::pair<int, double>> byCustomer;
    std::map<qint64, Json> customers;
    for (const Json *order : reportOrders(state, filter)) {
        if (!order->contains("customer") || !(*order)["customer"].is_object() ||
            (*order)["status"] == "La Joojiyay")
            continue;
        const qint64 id = (*order)["customer"]["id"].get<qint64>();
        // The first order of a customer creates the entry with a count of 0 and a sum of 0, so no
        // separate first case is needed.
        auto &[count, spent] = byCustomer[id];
        ++count;
        spent += reportAmountOf((*order)["paid"]);
        // Overwritten at each order, so the name and phone shown come from the customer's last
        // order in the list.
        customers[id] = (*order)["customer"];
    }
    Json rows = Json::array();
    for (const auto &[id, totals] : byCustomer)
        rows.push_back(Json{{"customer", Json{{"id", id},
                                              {"name", customers[id].value("name", Json())},
                                              {"phone", customers[id].value("phone", Json())}}},
                            {"total_orders", totals.first},
                            {"total_spent", reportMoneyText(totals.second)}});
    // The map yields rows by rising customer id and the stable sort keeps that order among equals,
    // so two customers with the same total appear with the lower id first.
    std::stable_sort(rows.begin(), rows.end(), [](const Json &a, const Json &b) {
        return reportAmountOf(a["total_spent"]) > reportAmountOf(b["total_spent"]);
    });
    if (rows.size() > 10)
        rows.erase(rows.begin() + 10, rows.end());
    return rows;
}

// Lists the filtered orders that still have money due, in the order of the records. A missing
// "due" reads as 0 and is skipped along with overpaid orders, as are orders with the status "La
// Joojiyay".
Json duePayments(const DemoState &state, const ReportFilter &filter) {
    Json rows = Json::array();
    for (const Json *order : reportOrders(state, filter)) {
        const double due = reportAmountOf(order->value("due", Json()));
        if (due <= 0 || (*order)["status"] == "La Joojiyay")
            continue;
        Json row{{"order_id", (*order)["id"]},
                 {"order_number", order->value("order_number", Json())},
                 {"due", reportMoneyText(due)}};
        // The "customer" key is present in each row, as null for an order without a customer, so
        // the order still shows its debt.
        row["customer"] = order->contains("customer") && (*order)["customer"].is_object()
                              ? Json{{"name", (*order)["customer"].value("name", Json())},
                                     {"phone", (*order)["customer"].value("phone", Json())}}
                              : Json();
        rows.push_back(std::move(row));
    }
    return rows;
}

// Counts orders per status text, with no status left out; an order that has none is counted under
// "".
Json productionStatus(const DemoState &state, const ReportFilter &filter) {
    // A vector instead of a map keeps the statuses in the order they first occur: orders in status
    // A, B, A give A with 2, then B with 1.
    std::vector<std::pair<std::string, int>> counts;
    for (const Json *order : reportOrders(state, filter)) {
        const std::string status = order->value("status", std::string());
        auto found =
            std::find_if(counts.begin(), counts.end(), [&](const auto &e) { return e.first == status; });
        if (found == counts.end())
            counts.emplace_back(status, 1);
        else
            ++found->second;
    }
    Json rows = Json::array();
    for (const auto &[status, count] : counts)
        rows.push_back(Json{{"status", status}, {"order_count", count}});
    return rows;
}

// Sums the garment quantities per product name over the filtered orders. Products are told apart
// by name, not by id, so two with the same name share a row, and the order's status plays no part.
Json topProducts(const DemoState &state, const ReportFilter &filter) {
    std::vector<std::pair<std::string, int>> counts;
    for (const Json *order : reportOrders(state, filter))
        for (const Json &item : order->value("dalab_items", Json::array())) {
            // A garment without a product, or a product without a name, is counted under "Alaab".
            const std::string name =
                item.value("product", Json::object()).value("name", std::string("Alaab"));
            // A garment with no quantity adds 0 but still creates a row for its product.
            const int quantity = item.value("quantity", 0);
            auto found =
                std::find_if(counts.begin(), counts.end(), [&](const auto &e) { return e.first == name; });
            if (found == counts.end())
                counts.emplace_back(name, quantity);
            else
                found->second += quantity;
        }
    // Highest quantity first; equal quantities stay in the order in which the products first
    // occurred. The list is not cut to a length.
    std::stable_sort(counts.begin(), counts.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    Json rows = Json::array();
    for (const auto &[name, quantity] : counts)
        rows.push_back(Json{{"name", name}, {"total_quantity", quantity}});
    return rows;
}

// Adds up two sources per category: the expense records, then the SMS purchases on the finance
// ledger. Rows come out in the order in which the categories first occur.
Json expensesByCategory(const DemoState &state, const ReportFilter &filter) {
    std::vector<std::pair<std::string, double>> sums;
    for (const Json &expense : state.expenses) { // the expense register's own records
        if (!filter.covers(expense, "expense_date"))
            continue;
        const std::string category = expense.value("category", std::string());
        auto found =
            std::find_if(sums.begin(), sums.end(), [&](const auto &e) { return e.first == category; });
        if (found == sums.end())
            sums.emplace_back(category, reportAmountOf(expense["amount"]));
        else
            found->second += reportAmountOf(expense["amount"]);
    }
    // The SMS bundles bought from an account are operating expenses too ("SMS"), on the day paid and
    // in the account's branch, as the daily statement counts them.
    for (const Json &entry : state.financeLedger) {
        if (entry.value("type", std::string()) != "sms_purchase")
            continue;
        // A ledger entry names an account but is not read for a branch, so a small record with its
        // date and the account's branch is built to pass through the same covers() check as the
        // expenses. If the account is unknown or has no branch, the record has none either and
        // counts just when no branch is asked for.
        Json record{{"date", entry.value("date", Json())}};
        for (const Json &account : state.financeAccounts)
            if (account.value("id", Json()) == entry.value("account_id", Json()) &&
                account.value("branch_id", Json()).is_number_integer())
                record["branch_id"] = account["branch_id"];
        if (!filter.covers(record, "date"))
            continue;
        // The sign is turned because money leaving an account is negative on the ledger: an entry
        // of -25 adds 25 to the expenses.
        const double paid = -reportAmountOf(entry["amount"]);
        // An expense already filed under the category "SMS" shares this sum, so the report never
        // has two rows of that name.
        auto found = std::find_if(sums.begin(), sums.end(), [](const auto &e) { return e.first == "SMS"; });
        if (found == sums.end())
            sums.emplace_back("SMS", paid);
        else
            found->second += paid;
    }
    Json rows = Json::array();
    for (const auto &[category, total] : sums)
        rows.push_back(Json{{"category", category}, {"total_amount", reportMoneyText(total)}});
    return rows;
}

// Passes the matching lines on unchanged, so the missing totals and uneven group names of the seed
// reach the client as they are.
Json stockExpenses(const DemoState &state, const ReportFilter &filter) {
    Json rows = Json::array();
    for (const Json &line : state.stockPurchaseLines)
        if (filter.covers(line, "purchase_date"))
            rows.push_back(line);
    return rows;
}

// Lists the materials of the branch that match the search, each with the quantity used by orders
// in the date range. A material that no order used is still listed, with "0.00".
Json inventoryUsage(const DemoState &state, const ReportFilter &filter, const QString &search) {
    Json rows = Json::array();
    // A search of nothing but spaces is the same as no search. Otherwise the text has to occur in
    // the material's name or its category's name, in upper or lower case.
    const QString needle = search.trimmed();
    for (const Json &item : state.inventoryItems) {
        if (filter.branchId && item["branch_id"] != *filter.branchId)
            continue;
        const QString name = QString::fromStdString(item.value("name", std::string()));
        const Json category = item.value("category", Json());
        const QString group =
            category.is_object() ? QString::fromStdString(category.value("name", std::string())) : QString();
        if (!needle.isEmpty() && !name.contains(needle, Qt::CaseInsensitive) &&
            !group.contains(needle, Qt::CaseInsensitive))
            continue;
        double used = 0;
        // The branch is left out of this filter because it was already applied to the material
        // itself. Usage is matched by the material's id, so an order of another branch that used
        // it counts too. The orders are filtered afresh for each material, which is fine for a
        // small demo but grows with materials times orders.
        for (const Json *order : reportOrders(state, ReportFilter{std::nullopt, filter.start, filter.end}))
            for (const Json &garment : order->value("dalab_items", Json::array()))
                for (const Json &usage : garment.value("inventory_usages", Json::array()))
                    if (usage.value("inventory_item_id", Json()) == item["id"])
                        used += reportAmountOf(usage["quantity_used"]);
        // "current_stock" is the quantity on record now, whatever the dates, while
        // "total_quantity_used" follows the range.
        rows.push_back(Json{{"id", item["id"]},
                            {"item_name", item["name"]},
                            {"category_name", category.is_object() ? Json(group.toStdString()) : Json()},
                            {"unit", item["unit"]},
                            {"current_stock", item["quantity_on_hand"]},
                            {"total_quantity_used", QString::number(used, 'f', 2).toStdString()}});
    }
    return rows;
}

// Takes the next word off the report's plan and turns it into an answer. The caller must look at
// `planned` first: when it is false the returned Response is just a default one and the real
// report is due. With the plan ["ok", "fail"] the first request gets the report, the second a 500
// and the third the report again.
Response plannedReportFault(DemoState &state, const QString &name, bool &planned) {
    planned = false;
    // A reference, so that takeFirst() shortens the stored plan. Looking up a report without a
    // plan creates an empty one, which does no harm.
    QStringList &plan = state.reportFaults[name];
    if (plan.isEmpty())
        return {};
    const QString fault = plan.takeFirst();
    planned = fault != u"ok";
    if (fault == u"fail")
        return Response::json(500, Json{{"message", "Adeegga ayaa cilad ku jirta."}});
    if (fault == u"drop")
        return Response::dropped();
    if (fault == u"timeout")
        return Response::hanging();
    if (fault == u"object")
        return Response::json(200, Json{{"data", Json::array()}});
    // An unknown word ends up here like "ok": it uses up its place in the plan and the report is
    // answered normally.
    planned = false;
    return {};
}

} // namespace

// The handlers keep a reference to `state`, so it has to outlive the route table.
void addReportRoutes(RouteTable &routes, DemoState &state) {
    seedStockPurchaseLines(state);
    using Compute = Json (*)(const DemoState &, const ReportFilter &);
    // These six share one handler and one signature. Inventory usage is registered apart because
    // it needs a search text and a stricter role check.
    const std::pair<const char *, Compute> lists[] = {{"best-customers", bestCustomers},
                                                      {"due-payments", duePayments},
                                                      {"production-status", productionStatus},
                                                      {"top-products", topProducts},
                                                      {"expenses-by-category", expensesByCategory},
                                                      {"stock-expenses", stockExpenses}};
    for (const auto &[name, compute] : lists) {
        const QString report = QString::fromLatin1(name);
        routes.add("GET", QStringLiteral("/reports/") + report,
                   [&state, report, compute](const Request &request, const Captures &, const Caller &caller) {
                       // The refusal comes before the plan is read, so a forbidden request doesn't
                       // use up a planned fault.
                       if (!isReportUser(caller.user))
                           return forbidden();
                       bool planned = false;
                       Response fault = plannedReportFault(state, report, planned);
                       if (planned)
                           return fault;
                       return Response::json(200, compute(state, reportFilterOf(request, caller.user)));
                   });
    }
    routes.add("GET", QStringLiteral("/reports/inventory-usage"),
               [&state](const Request &request, const Captures &, const Caller &caller) {
                   if (!isReportUser(caller.user))
                       return forbidden();
                   const std::string role = caller.user.value("role", std::string());
                   // These three roles may read the other reports of this file but not this one.
                   if (role == "tailor" || role == "cutter" || role == "finisher")
                       return forbidden();
                   bool planned = false;
                   Response fault = plannedReportFault(state, QStringLiteral("inventory-usage"), planned);
                   if (planned)
                       return fault;
                   // Fully decoded, since the default form can leave some characters
                   // percent-encoded, and the search would then compare the escape instead of the
                   // character.
                   const QString search =
                       request.query.queryItemValue(QStringLiteral("search_query"), QUrl::FullyDecoded);
                   return Response::json(200,
                                         inventoryUsage(state, reportFilterOf(request, caller.user), search));
               });
    routes.addPublic("POST", QStringLiteral("/demo/report-faults"),
                     [&state](const Request &request, const Captures &) {
                         const Json body = request.json();
                         // A body that is no object is refused before anything is cleared, so the
                         // earlier plans stay in force.
                         if (!body.is_object())
                             return Response::json(422, Json{{"message", "Expected a JSON object."}});
                         state.reportFaults.clear();
                         // Words that are no texts are skipped, and a value that is no list gives
                         // an empty plan: {"due-payments": ["fail", 5, "drop"]} plans a 500, then
                         // a dropped connection. Report names aren't checked, so a misspelt one is
                         // stored and has no effect.
                         for (const auto &[name, words] : body.items()) {
                             QStringList plan;
                             if (words.is_array())
                                 for (const Json &word : words)
                                     if (word.is_string())
                                         plan << QString::fromStdString(word.get<std::string>());
                             state.reportFaults.insert(QString::fromStdString(name), plan);
                         }
                         return Response::json(200, body);
                     });
}

} // namespace fake
