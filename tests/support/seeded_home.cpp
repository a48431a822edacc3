// The business home: the dashboard figures of the demo workshop's branches and the orders coming due
// (the demo's orders, seeded_orders.cpp), page by page.
#include "seeded_replies.h"
#include "seeded_service.h"

#include <algorithm>

namespace fake {

namespace {

struct BranchFigures {
    int inProgress;
    int ready;
    int customers;
    double due;
};

// The demo workshop's two branches; the customer count follows the customers added and removed.
BranchFigures branchFigures(const DemoState &state, int branchId) {
    BranchFigures figures = branchId == 11 ? BranchFigures{7, 3, 42, 315.5} : BranchFigures{4, 1, 18, 96.25};
    int now = 0;
    for (const Json &customer : state.customers)
        if (customer.value("branch_id", Json()) == branchId)
            ++now;
    figures.customers += now - state.seededBranchCustomers.value(branchId);
    return figures;
}

// The page of orders coming due that the request asks for ("upcoming_page", 1 when missing).
Json dashboardReply(const DemoState &state, const BranchFigures &figures, std::optional<qint64> branchId,
                    const Request &request) {
    bool ok = false;
    const int page = request.query.queryItemValue(QStringLiteral("upcoming_page")).toInt(&ok);
    const Json upcoming = upcomingOrderPage(state, branchId, ok && page > 0 ? page : 1);
    return Json{{"stats",
                 {{"in_progress_orders_count", figures.inProgress},
                  {"ready_for_pickup_orders_count", figures.ready},
                  {"total_customers_count", figures.customers},
                  {"total_due_amount", figures.due}}},
                {"upcoming_due_date_orders", upcoming["upcoming_due_date_orders"]},
                {"upcoming_orders_pagination", upcoming["upcoming_orders_pagination"]}};
}

// GET "/dashboard": the owner's figures of one branch ("branch_id") or of every branch; a production
// worker's own tasks and earnings.
Response dashboard(const DemoState &state, const Request &request, const Json &user) {
    const std::string role = user.value("role", std::string());
    if (role == "tailor" || role == "cutter" || role == "finisher") {
        const Json &id = user.value("id", Json());
        const int done = id.is_number_integer() ? state.completedTasksByWorker.value(id.get<qint64>()) : 0;
        return Response::json(200, Json{{"stats",
                                         {{"pending_tasks_count", std::max(0, 5 - done)},
                                          {"completed_tasks_count", 23 + done},
                                          {"total_earned", 184.5}}}});
    }
    if (role == "global_customer")
        return forbidden();
    if (request.query.hasQueryItem(QStringLiteral("branch_id"))) {
        const QString branch = request.query.queryItemValue(QStringLiteral("branch_id"));
        if (branch != u"11" && branch != u"12")
            return Response::json(404, Json{{"message", "Laantan lama helin."}});
        const BranchFigures figures = branchFigures(state, branch.toInt());
        return Response::json(200, dashboardReply(state, figures, branch.toLongLong(),
                                                  request));
    }
    BranchFigures all = branchFigures(state, 11);
    const BranchFigures other = branchFigures(state, 12);
    all.inProgress += other.inProgress;
    all.ready += other.ready;
    all.customers += other.customers;
    all.due += other.due;
    return Response::json(200, dashboardReply(state, all, std::nullopt, request));
}

} // namespace

void addHomeRoutes(RouteTable &routes, DemoState &state) {
    const DemoState *s = &state;
    routes.add("GET", "/dashboard", [s](const Request &request, const Captures &, const Caller &caller) {
        return dashboard(*s, request, caller.user);
    });
}

} // namespace fake
