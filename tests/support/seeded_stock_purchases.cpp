// The seeded demo's stock purchase history: 45 purchases over both branches, newest first (three pages
// of 20 for the owner), with every payment status, "PAID" in capitals and one status the program does
// not know, one purchase of several items (no "item"), one without an invoice number and one fully
// paid. GET "/stock-purchases" filters by branch (staff always see their own), by "q" (invoice,
// supplier or item, in any case) and by "start_date" / "end_date" (days, both ends included).
#include "route_table.h"
#include "seeded_replies.h"
#include "seeded_service.h"
#include "seeded_state.h"

#include <QDate>

#include <optional>
#include <string>

namespace fake {

namespace {

// Fills state.stockPurchases when the routes are registered and serves it filtered and paged. Each
// seeded row is derived from its index alone, apart from the dates, which count back from today. A
// request settles the branch first, then the text and day filters, and copies the matching rows
// into the array that pagedReply cuts into pages. Nothing is sorted here, so the order in the
// state is the order shown; the stock intake puts its own purchases at the front of the same
// array.
constexpr int stockPurchasesPerPage = 20;

bool stockPurchaseUser(const Caller &caller) {
    return caller.user.value("role", std::string()) != "global_customer" &&
           caller.user.contains("business_id");
}

// Index 1, for example, gives id 901, PI-2401, branch 11, "partial", a total of 4250 cents with
// 2125 paid, and a day two days ago written with a time. Every third row, from index 2 on, belongs
// to branch 12.
Json stockPurchaseRow(int index) {
    static const char *const statuses[] = {"paid", "partial", "pending", "PAID", "partial", "returned"};
    static const char *const suppliers[] = {"Xamar Textiles", "Berbera Cloth Co.", "Dahab Trading"};
    static const char *const items[] = {"Maro Cad", "Badhamo", "Dun Madow", "Shaal Xariir"};
    const qint64 branch = index % 3 == 2 ? 12 : 11;
    const std::string status = statuses[index % 6];
    const qint64 totalCents = 4000 + index * 250;
    // The comparison is exact, so "PAID" falls through to the full amount just as "paid" does;
    // "returned" does too, until the next step replaces it.
    qint64 paidCents = status == "partial" ? totalCents / 2 : (status == "pending" ? 0 : totalCents);
    if (status == "returned")
        paidCents = 1000;
    const QDate day = QDate::currentDate().addDays(-2 * index);
    // The total goes out as text and the paid amount as a number, "42.50" beside 21.25 for index
    // 1. Odd rows carry a time after the day, so both date forms reach the reader.
    Json row{
        {"id", 900 + index},
        {"purchase_invoice_no", QStringLiteral("PI-%1").arg(2400 + index).toStdString()},
        {"purchase_date",
         index % 2 == 0 ? day.toString(QStringLiteral("yyyy-MM-dd")).toStdString()
                        : day.toString(QStringLiteral("yyyy-MM-dd")).toStdString() + "T09:30:00.000000Z"},
        {"branch_id", branch},
        {"branch", Json{{"id", branch}, {"name", branch == 11 ? "Laanta Waaberi" : "Laanta Jigjiga Yar"}}},
        {"supplier", Json{{"name", suppliers[index % 3]}}},
        {"item", Json{{"name", items[index % 4]}}},
        {"payment_status", status},
        {"total_cost", QStringLiteral("%1.%2")
                           .arg(totalCents / 100)
                           .arg(totalCents % 100, 2, 10, QLatin1Char('0'))
                           .toStdString()},
        {"amount_paid", static_cast<double>(paidCents) / 100}};
    if (index == 4)
        row.erase("item"); // several items in one purchase
    if (index == 7)
        row.erase("purchase_invoice_no");
    return row;
}

// A missing or non-text field simply does not match, so a row without an item or invoice number
// can still be found through its other fields.
bool stockPurchaseMatches(const Json &row, const QString &query) {
    const auto holds = [&](const Json &value) {
        return value.is_string() &&
               QString::fromStdString(value.get<std::string>()).contains(query, Qt::CaseInsensitive);
    };
    const Json supplier = row.value("supplier", Json());
    const Json item = row.value("item", Json());
    return holds(row.value("purchase_invoice_no", Json())) ||
           (supplier.is_object() && holds(supplier.value("name", Json()))) ||
           (item.is_object() && holds(item.value("name", Json())));
}

Response listStockPurchases(const DemoState &state, const Request &request, const Caller &caller) {
    if (!stockPurchaseUser(caller))
        return forbidden();
    // Left empty, the branch is not filtered. For staff with a numeric branch_id the query's
    // branch_id is ignored; the owner, and a user without one, may choose through the query.
    std::optional<qint64> branch;
    if (caller.user.value("role", std::string()) != "owner" && caller.user.contains("branch_id") &&
        caller.user["branch_id"].is_number())
        branch = caller.user["branch_id"].get<qint64>();
    else if (request.query.hasQueryItem(QStringLiteral("branch_id")))
        branch = request.query.queryItemValue(QStringLiteral("branch_id")).toLongLong();
    const QString query = request.query.queryItemValue(QStringLiteral("q"));
    // A missing or unreadable date gives an invalid QDate, and that end of the range is then left
    // open.
    const QDate from = QDate::fromString(request.query.queryItemValue(QStringLiteral("start_date")),
                                         QStringLiteral("yyyy-MM-dd"));
    const QDate to = QDate::fromString(request.query.queryItemValue(QStringLiteral("end_date")),
                                       QStringLiteral("yyyy-MM-dd"));
    Json rows = Json::array();
    for (const Json &row : state.stockPurchases) {
        if (branch && row.value("branch_id", Json()) != Json(*branch))
            continue;
        if (!query.trimmed().isEmpty() && !stockPurchaseMatches(row, query.trimmed()))
            continue;
        // The first ten characters are the day in both date forms; cutting off the time lets them
        // parse alike and keeps the whole end day inside the range.
        const QDate day =
            QDate::fromString(QString::fromStdString(row.value("purchase_date", std::string())).left(10),
                              QStringLiteral("yyyy-MM-dd"));
        if ((from.isValid() && day < from) || (to.isValid() && day > to))
            continue;
        rows.push_back(row);
    }
    // Paging comes after filtering, so the pages count matching rows only.
    return Response::json(200, pagedReply(rows, request, stockPurchasesPerPage));
}

} // namespace

// Registering replaces the whole purchase list, so it has to come before any intake. The handler
// keeps a pointer to state, which must outlive the routes.
void addStockPurchaseRoutes(RouteTable &routes, DemoState &state) {
    state.stockPurchases = Json::array();
    for (int index = 0; index < 45; ++index)
        state.stockPurchases.push_back(stockPurchaseRow(index));
    DemoState *s = &state;
    routes.add("GET", "/stock-purchases",
               [s](const Request &request, const Captures &, const Caller &caller) {
                   return listStockPurchases(*s, request, caller);
               });
}

} // namespace fake
