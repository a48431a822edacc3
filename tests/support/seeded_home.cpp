// The business home: the dashboard figures of the demo workshop's branches.
#include "seeded_replies.h"
#include "seeded_service.h"

#include <QDate>

namespace fake {

namespace {

std::string isoDay(int daysFromToday) {
    return QDate::currentDate().addDays(daysFromToday).toString(Qt::ISODate).toStdString();
}

// An order as the order endpoints return it, due `daysFromToday` days from today.
Json order(int id, int number, int branchId, const Json &customer, const char *status, int daysFromToday,
           const Json &totalPrice, double paid) {
    const double total =
        totalPrice.is_string() ? std::stod(totalPrice.get<std::string>()) : totalPrice.get<double>();
    Json entry{{"id", id},
               {"order_number", number},
               {"branch_id", branchId},
               {"order_type", "customer"},
               {"status", status},
               {"needed_date", isoDay(daysFromToday) + " 00:00:00"},
               {"days_overdue", std::max(0, -daysFromToday)},
               {"total_price", totalPrice},
               {"paid", paid},
               {"due", total - paid},
               {"created_at", isoDay(-10) + " 09:30:00"},
               {"items", Json::array()}};
    if (!customer.is_null())
        entry["customer"] = customer;
    return entry;
}

Json customer(int id, const char *name, const char *phone) {
    return Json{{"id", id}, {"name", name}, {"phone", phone}};
}

struct BranchFigures {
    int inProgress;
    int ready;
    int customers;
    double due;
    Json orders;
};

// The demo workshop's two branches.
BranchFigures branchFigures(int branchId) {
    if (branchId == 11)
        return {7, 3, 42, 315.5,
                Json::array({order(541, 1041, 11, customer(201, "Xaliimo Cabdi", "252615550101"),
                                   "Gacanta lagu hayaa", -3, 85.5, 40),
                             order(538, 1038, 11, customer(202, "Cabdiraxmaan Nuur", "252615550102"),
                                   "Dhamaaday", -2, 60, 60),
                             order(545, 1045, 11, customer(203, "Maxamed Warsame", "252615550103"),
                                   "Diyaar u ah Qaadasho", 1, "120", 70)})};
    return {4, 1, 18, 96.25,
            Json::array({order(612, 2012, 12, customer(204, "Sahra Ismaaciil", "252615550104"),
                               "Diyaar u ah Jarjarid", 0, 45, 10),
                         order(615, 2015, 12, nullptr, "Gacanta lagu hayaa", 2, 150.25, 100)})};
}

Json dashboardReply(const BranchFigures &figures) {
    return Json{{"stats",
                 {{"in_progress_orders_count", figures.inProgress},
                  {"ready_for_pickup_orders_count", figures.ready},
                  {"total_customers_count", figures.customers},
                  {"total_due_amount", figures.due}}},
                {"upcoming_due_date_orders", figures.orders}};
}

// GET "/dashboard": the owner's figures of one branch ("branch_id") or of every branch; a production
// worker's own tasks and earnings.
Response dashboard(const Request &request, const Json &user) {
    const std::string role = user.value("role", std::string());
    if (role == "tailor" || role == "cutter" || role == "finisher")
        return Response::json(200, Json{{"stats",
                                         {{"pending_tasks_count", 5},
                                          {"completed_tasks_count", 23},
                                          {"total_earned", 184.5}}}});
    if (role == "global_customer")
        return forbidden();
    if (request.query.hasQueryItem(QStringLiteral("branch_id"))) {
        const QString branch = request.query.queryItemValue(QStringLiteral("branch_id"));
        if (branch != u"11" && branch != u"12")
            return Response::json(404, Json{{"message", "Laantan lama helin."}});
        return Response::json(200, dashboardReply(branchFigures(branch.toInt())));
    }
    BranchFigures all = branchFigures(11);
    const BranchFigures other = branchFigures(12);
    all.inProgress += other.inProgress;
    all.ready += other.ready;
    all.customers += other.customers;
    all.due += other.due;
    for (const Json &entry : other.orders)
        all.orders.push_back(entry);
    return Response::json(200, dashboardReply(all));
}

} // namespace

void addHomeRoutes(RouteTable &routes, DemoState &) {
    routes.add("GET", "/dashboard", [](const Request &request, const Captures &, const Caller &caller) {
        return dashboard(request, caller.user);
    });
}

} // namespace fake
