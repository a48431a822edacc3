// Production work of the demo workshop: the history of the demo orders' garments, assigning a task's
// free quantity to a worker, completing (which credits the worker's pay) and undoing a completion,
// and the staff of each branch who can be assigned work, paged for the staff picker.
//
// Seeded garments (order item ids): 5411 (order 541, branch 11, 2 pieces: cutting free, sewing
// assigned to a tailor of branch 11, nothing done), 5412 (order 541, 1 piece: cutting completed,
// sewing free), 6121 (order 612, branch 12, 3 pieces: cutting completed, sewing pending with the demo
// tailor Axmed Yuusuf) and 6151 (order 615, branch 12, 1 piece: sewing pending with the demo tailor).
// Any other item has an empty history. Beside them, a sample piece of no order that the demo tailor
// sewed ten days ago. A worker's figures of a period (GET "/production/worker-stats") are read from
// these rows.
#include "seeded_replies.h"
#include "seeded_service.h"

namespace fake {

namespace {

// Every handler here compares the caller's business_id with this id, so a caller of any other
// business is refused.
constexpr qint64 productionBusinessId = 3;
constexpr int staffPickerPageSize = 15;

// The pay of one piece of each task type.
double ratePerPiece(const QString &taskType) {
    if (taskType == QLatin1String("Jarjarid"))
        return 2.5;
    if (taskType == QLatin1String("Tolmo"))
        return 6.0;
    if (taskType == QLatin1String("Feynuus"))
        return 1.5;
    // An unknown task type earns nothing, so a completed row of it would cost "0.00".
    return 0;
}

// Gives the staff role that may take a task type. An unknown type gives an empty role, which no
// seeded member has, so assign refuses it before it touches any history.
QString roleOfTask(const QString &taskType) {
    if (taskType == QLatin1String("Jarjarid"))
        return QStringLiteral("cutter");
    if (taskType == QLatin1String("Tolmo"))
        return QStringLiteral("tailor");
    if (taskType == QLatin1String("Feynuus"))
        return QStringLiteral("finisher");
    return {};
}

// These roles are the limited ones: they complete only rows assigned to them, read only their own
// figures, and may not assign, revert or open the picker.
bool isProductionStaff(const Json &user) {
    const std::string role = user.value("role", std::string());
    return role == "cutter" || role == "tailor" || role == "finisher";
}

bool isWorkshopMember(const Json &user) {
    // The checks run left to right: business_id must be present and an integer before it is read
    // as one. A global customer is turned away even when their record carries this business id.
    return user.value("role", std::string()) != "global_customer" && user.contains("business_id") &&
           user["business_id"].is_number_integer() && user["business_id"].get<qint64>() == productionBusinessId;
}

bool isManager(const Json &user) {
    const std::string role = user.value("role", std::string());
    return role == "owner" || role == "branch_manager";
}

// Builds one row and takes the next row id from the shared counter, so each call uses up an id
// that keys productionTaskDays. Without a worker id the assignee is JSON null, which is how free
// quantity is stored.
Json historyRow(DemoState &state, const char *taskType, const std::string &worker, const char *status,
                qint64 quantity, std::optional<qint64> workerId = std::nullopt) {
    // Only a completed row has a cost: 3 pieces of Jarjarid give 3 x 2.5 = "7.50", while a pending
    // row holds "0.00" until complete prices it.
    const double cost =
        QLatin1String(status) == QLatin1String("completed") ? ratePerPiece(QLatin1String(taskType)) * quantity : 0;
    return Json{{"id", ++state.lastProductionRowId},
                {"task_type", taskType},
                {"worker_name", worker},
                {"assigned_to_user_id", workerId ? Json(*workerId) : Json()},
                {"status", status},
                {"quantity", quantity},
                {"cost", QString::number(cost, 'f', 2).toStdString()}};
}

// Ids are handed out in call order, and seedHistories writes some of them as literals. Branch 11
// gets tailors 701 to 732, cutters 733 to 736 and finishers 737 to 739; branch 12 gets tailors 740
// to 744, cutters 745 and 746, and finishers 747 and 748. Reordering the calls or changing a count
// makes the histories point at other people.
void seedStaff(DemoState &state) {
    const char *const names[] = {"Cabdiqaadir Xuseen", "Layla Samatar", "Bile Rooble", "Deeqa Shire",
                                 "Guuleed Carab", "Hamda Hirsi",  "Jibriil Dirie", "Khadra Maxamuud",
                                 "Liibaan Guuleed", "Maryan Faarax", "Nimco Aadan", "Qorane Jaamac",
                                 "Ruun Warsame", "Saciid Cumar", "Ubax Nuur", "Warsan Cali",
                                 "Yaasmiin Xasan", "Zakariye Yuusuf"};
    qint64 id = 700;
    // The offset picks where in the name list a group starts, and the remainder by 18 wraps past
    // its end. Names therefore repeat across groups, and only the id tells two members apart.
    const auto add = [&state, &id, &names](qint64 branch, const char *role, int count, int offset) {
        for (int i = 0; i < count; ++i)
            state.staff.push_back(Json{{"id", ++id},
                                       {"full_name", names[(offset + i) % 18]},
                                       {"role", role},
                                       {"branch_id", branch},
                                       {"balance", "0.00"}});
    };
    // Branch 11: enough tailors for three picker pages.
    add(11, "tailor", 18, 0);
    // With the 18 above this makes 32 tailors, which at 15 a page gives pages of 15, 15 and 2.
    add(11, "tailor", 14, 5);
    add(11, "cutter", 4, 3);
    add(11, "finisher", 3, 9);
    // Branch 12: the demo tailor first, then a few of each role.
    state.staff.push_back(Json{
        {"id", 2}, {"full_name", "Axmed Yuusuf"}, {"role", "tailor"}, {"branch_id", 12}, {"balance", "0.00"}});
    add(12, "tailor", 5, 11);
    add(12, "cutter", 2, 7);
    add(12, "finisher", 2, 13);
    // Two records the service may send: a member whose name was never entered, and a manager not yet
    // given a branch.
    state.staff.push_back(Json{{"id", 760},
                               {"full_name", nullptr},
                               {"role", "branch_manager"},
                               {"branch_id", 12},
                               {"balance", "0.00"}});
    state.staff.push_back(Json{{"id", 761},
                               {"full_name", "Faysal Cilmi"},
                               {"role", "branch_manager"},
                               {"branch_id", nullptr},
                               {"balance", "0.00"}});
}

// The rows of one task add up to the garment's pieces: item 6121 has 3, so its Tolmo rows are 2
// assigned and 1 free. The worker ids 701, 733 and 745 must keep matching the names that seedStaff
// gives them.
void seedHistories(DemoState &state) {
    state.productionHistories.insert(
        5411, Json::array({historyRow(state, "Jarjarid", "Lama Xilsaarin", "pending", 2),
                           historyRow(state, "Tolmo", "Cabdiqaadir Xuseen", "pending", 2, 701),
                           historyRow(state, "Feynuus", "Lama Xilsaarin", "pending", 2)}));
    state.productionHistories.insert(
        5412, Json::array({historyRow(state, "Jarjarid", "Deeqa Shire", "completed", 1, 733),
                           historyRow(state, "Tolmo", "Lama Xilsaarin", "pending", 1),
                           historyRow(state, "Feynuus", "Lama Xilsaarin", "pending", 1)}));
    state.productionHistories.insert(
        6121, Json::array({historyRow(state, "Jarjarid", "Khadra Maxamuud", "completed", 3, 745),
                           historyRow(state, "Tolmo", "Axmed Yuusuf", "pending", 2, 2),
                           historyRow(state, "Tolmo", "Lama Xilsaarin", "pending", 1),
                           historyRow(state, "Feynuus", "Lama Xilsaarin", "pending", 3)}));
    state.productionHistories.insert(
        6151, Json::array({historyRow(state, "Tolmo", "Axmed Yuusuf", "pending", 1, 2),
                           historyRow(state, "Feynuus", "Lama Xilsaarin", "pending", 1)}));
    const Json sample = historyRow(state, "Tolmo", "Axmed Yuusuf", "completed", 1, 2);
    // The day is stored under the row's own id, so the row has to be built first. Rows without an
    // entry here count as today's.
    state.productionTaskDays.insert(sample["id"].get<qint64>(), QDate::currentDate().addDays(-10));
    state.productionSamples.push_back(sample);
}

// Declared ahead because workerStats uses it before its definition.
const Json *staffMember(const DemoState &state, qint64 id);

// The order and garment of the seeded items; none for a piece of no order.
struct ProducedItem {
    std::optional<qint64> orderId;
    const char *product;
};

ProducedItem producedItem(qint64 itemId) {
    switch (itemId) {
    case 5411:
        return {541, "Khamiis"};
    case 5412:
        return {541, "Surwaal"};
    case 6121:
        return {612, "Koofiyad"};
    case 6151:
        return {615, "Jaakad"};
    // Item id 0, under which workerStats lists the samples, lands here too and so has no order.
    default:
        return {std::nullopt, "Muunad"};
    }
}

// One worker's tasks of a period with the money earned: a manager asks for a worker of their reach,
// a worker for themselves.
Response workerStats(const DemoState &state, const Request &request, const Json &user) {
    if (!isWorkshopMember(user))
        return forbidden();
    // A missing or unreadable user_id becomes 0, which matches no seeded member and ends in the
    // 404 below.
    const qint64 workerId = request.query.queryItemValue(QStringLiteral("user_id")).toLongLong();
    const QDate start =
        QDate::fromString(request.query.queryItemValue(QStringLiteral("start_date")), Qt::ISODate);
    const QDate end =
        QDate::fromString(request.query.queryItemValue(QStringLiteral("end_date")), Qt::ISODate);
    // A start equal to the end is accepted and means a single day.
    if (!start.isValid() || !end.isValid() || end < start)
        return Response::json(422, Json{{"message", "The start date and end date fields are required."}});
    // The worker must be found before the permission check, which reads the worker's branch.
    const Json *worker = staffMember(state, workerId);
    if (!worker)
        return notFound();
    // Production staff pass only for their own id. Of the others, an owner passes for any worker,
    // a branch manager only for a worker whose branch_id equals theirs, and every other role is
    // refused.
    if (isProductionStaff(user)
            ? user["id"] != workerId
            : !isManager(user) || (user.value("role", std::string()) != "owner" &&
                                   (*worker)["branch_id"] != user.value("branch_id", Json())))
        return forbidden();
    Json tasks = Json::array();
    qint64 completed = 0;
    qint64 pending = 0;
    double earned = 0;
    // The histories and the samples are gathered into one list so that a single loop filters and
    // sums both.
    QList<std::pair<qint64, Json>> rowsOfTasks;
    for (auto it = state.productionHistories.constBegin(); it != state.productionHistories.constEnd(); ++it)
        rowsOfTasks.append(std::pair<qint64, Json>(it.key(), it.value()));
    rowsOfTasks.append(std::pair<qint64, Json>(0, state.productionSamples));
    for (const auto &[itemId, rows] : rowsOfTasks) {
        for (const Json &row : rows) {
            // A free row holds null here, which never equals a number, so unassigned quantity is
            // left out of the figures.
            if (row["assigned_to_user_id"] != workerId)
                continue;
            // Both ends of the period are inclusive. Since undated rows fall on the current day, a
            // period that ended yesterday can show the sample but none of the seeded garments.
            const QDate day = state.productionTaskDays.value(row["id"].get<qint64>(), QDate::currentDate());
            if (day < start || day > end)
                continue;
            const bool done = row["status"] == "completed";
            const double cost = QString::fromStdString(row["cost"].get<std::string>()).toDouble();
            (done ? completed : pending) += 1;
            // Rows are counted, not pieces, and only completed ones add money. On fresh data the
            // demo tailor's last 30 days give 1 completed (the sample), 2 pending (rows of 2 and 1
            // pieces) and "6.00" earned.
            earned += done ? cost : 0;
            const ProducedItem item = producedItem(itemId);
            Json task{{"status", row["status"]},
                      {"task_type",
                       QString::fromStdString(row["task_type"].get<std::string>()).toLower().toStdString()},
                      {"product_name", item.product},
                      {"time", day.toString(Qt::ISODate).toStdString() + " 10:00"},
                      {"cost", row["cost"]}};
            // A piece of no order leaves the key out instead of sending null.
            if (item.orderId)
                task["order_group_id"] = *item.orderId;
            tasks.push_back(task);
        }
    }
    return Response::json(
        200, Json{{"summary", Json{{"completed_tasks", completed},
                                   {"pending_tasks", pending},
                                   {"total_earned", QString::number(earned, 'f', 2).toStdString()}}},
                  {"tasks_list", tasks}});
}

// The service's refusal of a production step, with its reason.
Response productionRefusal(const char *message) {
    return Response::json(400, Json{{"message", message}});
}

// Reads a whole number sent as a JSON number or as text, so 5411 and "5411" are the same. A
// missing key, a fraction or unreadable text gives 0, which callers refuse as a quantity and find
// no seeded member for as a worker.
qint64 bodyInteger(const Json &body, const char *key) {
    // The presence check comes first because reading an absent key of a const object is not
    // allowed. The conditional yields a temporary, which the const reference keeps alive to the
    // end of the function.
    const Json &value = body.contains(key) ? body[key] : Json();
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>()).toLongLong();
    return 0;
}

// Returns a pointer into state.staff, or null for an unknown id. The pointer holds only while that
// list is not changed.
const Json *staffMember(const DemoState &state, qint64 id) {
    for (const Json &member : state.staff)
        if (member["id"].get<qint64>() == id)
            return &member;
    return nullptr;
}

Response history(const DemoState &state, const Captures &captures, const Json &user) {
    if (!isWorkshopMember(user))
        return forbidden();
    const qint64 itemId = captures.value(QStringLiteral("id")).toLongLong();
    // Reading with a default leaves the map untouched, so asking for an unknown item stores
    // nothing, unlike the indexing in the handlers below.
    return Response::json(200, state.productionHistories.value(itemId, Json::array()));
}

// Moves quantity from a task's free row to a new pending row of the chosen worker. The total per
// task stays the same, and a refusal changes no row.
Response assign(DemoState &state, const Request &request, const Json &user) {
    if (!isWorkshopMember(user) || isProductionStaff(user))
        return forbidden();
    const Json body = request.json();
    const qint64 itemId = bodyInteger(body, "dalab_id");
    const QString taskType = textOf(body, "task_type");
    const qint64 quantity = bodyInteger(body, "assigned_qty");
    const Json *worker = staffMember(state, bodyInteger(body, "assigned_to_user_id"));
    if (!worker || QString::fromStdString((*worker)["role"].get<std::string>()) != roleOfTask(taskType))
        return productionRefusal("Shaqaalahan ma qaban karo shaqadan.");
    // Indexing creates an entry for an unknown item. It starts as null and is made an empty array,
    // so the loop finds nothing and the request ends in the refusal.
    Json &rows = state.productionHistories[itemId];
    if (!rows.is_array())
        rows = Json::array();
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        Json &row = *it;
        // This worker name is the mark of free quantity, and complete relies on the same mark.
        // Each seeded task has at most one such row, and splitting it below keeps that true.
        if (row["task_type"] != taskType.toStdString() || row["worker_name"] != "Lama Xilsaarin")
            continue;
        const qint64 free = row["quantity"].get<qint64>();
        // The quantity must be from 1 to what is free. Anything else leaves the loop for the
        // refusal, since there is no second free row to try.
        if (quantity < 1 || quantity > free)
            break;
        // The task type is filled in afterwards because historyRow takes a C string and the type
        // is a QString here. The empty type does not affect the cost, as a pending row costs 0
        // anyway.
        Json assigned =
            historyRow(state, "", staffName(*worker), "pending", quantity, (*worker)["id"].get<qint64>());
        assigned["task_type"] = taskType.toStdString();
        // Taking everything replaces the free row, so no row of 0 pieces is left behind. Taking
        // part splits it: assigning 1 of the 2 free Jarjarid pieces of item 5411 gives an assigned
        // row of 1 followed by a free row of 1.
        if (quantity == free)
            *it = assigned;
        else {
            // The free row is reduced before the insert, because inserting may move the array's
            // elements and leave this reference and the iterator invalid.
            row["quantity"] = free - quantity;
            rows.insert(it, assigned);
        }
        return Response::json(200, Json{{"message", "Shaqada waa la qoray."}, {"history", rows}});
    }
    return productionRefusal("Tiro banaan oo intaas le'eg ma jirto.");
}

// Completes whole rows, never part of one, and answers with the full updated history. The request
// names only the item and the task, so one call by a manager can complete several workers' rows.
Response complete(DemoState &state, const Request &request, const Json &user) {
    if (!isWorkshopMember(user))
        return forbidden();
    const Json body = request.json();
    const qint64 itemId = bodyInteger(body, "dalab_id");
    const std::string taskType = textOf(body, "task_type").toStdString();
    // A worker completes their own rows; a manager every assigned row of the task.
    const bool worker = isProductionStaff(user);
    Json &rows = state.productionHistories[itemId];
    if (!rows.is_array())
        rows = Json::array();
    int done = 0;
    for (Json &row : rows) {
        // Free quantity is pending too, so it has to be skipped by its mark: nobody can complete
        // work that was not assigned.
        if (row["task_type"] != taskType || row["status"] != "pending" || row["worker_name"] == "Lama Xilsaarin")
            continue;
        if (worker && row["assigned_to_user_id"] != user["id"])
            continue;
        row["status"] = "completed";
        // The pay is worked out from the row's own pieces. Completing Tolmo of item 6121 prices
        // the assigned row at 2 x 6.0 = "12.00" and leaves the free row of 1 pending.
        const double cost = ratePerPiece(QString::fromStdString(taskType)) * row["quantity"].get<qint64>();
        row["cost"] = QString::number(cost, 'f', 2).toStdString();
        // The counter goes up by one per row, whatever its quantity. A row without a numeric
        // assignee is completed but counted for nobody.
        if (const Json &doer = row.value("assigned_to_user_id", Json()); doer.is_number_integer())
            ++state.completedTasksByWorker[doer.get<qint64>()];
        ++done;
    }
    // Repeating a completion ends here, because the rows are no longer pending, so the pay is not
    // priced twice.
    if (done == 0)
        return productionRefusal("Ma jirto shaqo sugaysa oo la dhammeeyo.");
    return Response::json(200, Json{{"message", "Shaqada waa la dhameeyay."}, {"history", rows}});
}

// Reopens one completed row per call, for managers only. The assignee stays on the row, so the
// work returns to the same worker's pending tasks and not to the free quantity.
Response revert(DemoState &state, const Request &request, const Json &user) {
    if (!isWorkshopMember(user) || !isManager(user))
        return forbidden();
    const Json body = request.json();
    const qint64 itemId = bodyInteger(body, "dalab_id");
    const std::string taskType = textOf(body, "task_type").toStdString();
    Json &rows = state.productionHistories[itemId];
    if (!rows.is_array())
        rows = Json::array();
    // The latest completion of the task goes back to pending; its pay is taken back.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if ((*it)["task_type"] == taskType && (*it)["status"] == "completed") {
            (*it)["status"] = "pending";
            (*it)["cost"] = "0.00";
            return Response::json(200, Json{{"message", "Shaqada waa laga noqday."}});
        }
    }
    return productionRefusal("Shaqo la dhammeeyay oo laga noqdo ma jirto.");
}

// The staff picker's page of the wallet balances: the staff of a role, of one branch when asked,
// whose name holds the search text.
Response assignableStaff(const DemoState &state, const Request &request, const Json &user) {
    if (!isWorkshopMember(user))
        return forbidden();
    // Two screens share this route: without picker=1 the request is a plain wallet listing and is
    // handed on. The production staff check must stay below this line, or it would also refuse
    // them that listing.
    if (request.query.queryItemValue(QStringLiteral("picker")) != QLatin1String("1"))
        return walletBalances(state, request, user);
    if (isProductionStaff(user))
        return forbidden();
    const QString role = request.query.queryItemValue(QStringLiteral("staff_role"));
    const QString branch = request.query.queryItemValue(QStringLiteral("branch_id"));
    // Full decoding turns escapes such as %20 back into characters, so a search with a space can
    // match a full name.
    const QString search = request.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
    Json rows = Json::array();
    for (const Json &member : state.staff) {
        if (!role.isEmpty() && QString::fromStdString(member["role"].get<std::string>()) != role)
            continue;
        // A member without a branch has an empty branch text and so appears only when no branch is
        // asked for.
        if (!branch.isEmpty() && staffBranchText(member) != branch)
            continue;
        // A member whose name is null is compared as empty text, so any search drops them, while a
        // listing without a search keeps them.
        if (!search.isEmpty() &&
            !QString::fromStdString(staffName(member)).contains(search, Qt::CaseInsensitive))
            continue;
        rows.push_back(member);
    }
    return Response::json(200, pagedReply(rows, request, staffPickerPageSize));
}

} // namespace

// Seeds the state, then registers the handlers. They hold the state by reference, so it must
// outlive the route table. Calling this twice on one state would add the whole staff and the
// sample again.
void addProductionRoutes(RouteTable &routes, DemoState &state) {
    seedStaff(state);
    seedHistories(state);
    routes.add("GET", QStringLiteral("/production/history/{id}"),
               [&state](const Request &, const Captures &captures, const Caller &caller) {
                   return history(state, captures, caller.user);
               });
    routes.add("POST", QStringLiteral("/production/assign"),
               [&state](const Request &request, const Captures &, const Caller &caller) {
                   return assign(state, request, caller.user);
               });
    routes.add("POST", QStringLiteral("/production/complete"),
               [&state](const Request &request, const Captures &, const Caller &caller) {
                   return complete(state, request, caller.user);
               });
    routes.add("POST", QStringLiteral("/production/revert"),
               [&state](const Request &request, const Captures &, const Caller &caller) {
                   return revert(state, request, caller.user);
               });
    routes.add("GET", QStringLiteral("/wallet/balances"),
               [&state](const Request &request, const Captures &, const Caller &caller) {
                   return assignableStaff(state, request, caller.user);
               });
    routes.add("GET", QStringLiteral("/production/worker-stats"),
               [&state](const Request &request, const Captures &, const Caller &caller) {
                   return workerStats(state, request, caller.user);
               });
}

} // namespace fake
