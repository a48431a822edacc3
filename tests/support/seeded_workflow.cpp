// Workflow operations of the demo workshop: the open production tasks (GET "/workflow/tasks"), bulk
// production actions (POST "/workflow/production"), the orders of a batch (multipart POST
// "/workflow/orders") and the stock intake (POST "/workflow/stock", seeded_stock_intake.cpp). Each
// operation id is applied at most once: a resend of an applied operation answers the first result
// again. Refusals are not remembered, so a corrected request may come back under the same id.
//
// Demo faults: POST "/demo/workflow-faults" (public) with {"orders": [...], "production": [...],
// "stock": [...]} plans how the next deliveries of each operation path are answered, one word per
// delivery, in order:
//   "ok"          handled normally (also what happens when the plan is used up)
//   "reject"      422 with a message, nothing applied
//   "reject_code" 409 with "error_code" "WORKFLOW_REJECTED", nothing applied
//   "fail"        500 with a message, nothing applied
//   "drop"        handled, then the connection is closed without an answer
//   "timeout"     handled, then never answered
//   "not_json"    handled, then answered 200 with a body that is not JSON
// GET "/demo/workflow-operations" (public) lists every operation id that arrived: "path",
// "operation_id", "deliveries" and "applied" (how many times it was applied: 0 or 1).
//
// Seeded tasks: branch 11 has four free sewing tasks ("Tolmo"), two free cutting tasks and one free
// finishing task; branch 12 has a sewing task assigned to the demo tailor (user 2) and two free
// finishing tasks.
#include "seeded_replies.h"
#include "seeded_service.h"

#include <QDateTime>

namespace fake {

namespace {

constexpr int workflowTasksPerPage = 20;
// The refusal in applyProduction spells out 100 in its text, so the two must change together.
constexpr int workflowMaxEntries = 100;

// The pay for one piece of a task type; an unknown type pays nothing. The types are capitalised
// here, while the wallet breakdown has its keys in lower case.
double workflowRate(const std::string &taskType) {
    if (taskType == "Jarjarid")
        return 2.5;
    if (taskType == "Tolmo")
        return 6.0;
    if (taskType == "Feynuus")
        return 1.5;
    return 0;
}

// The trade a worker must have to be given a task of this type. An unknown type gives an empty
// string, which no real role equals, so such a task cannot be assigned.
std::string workflowRoleOf(const std::string &taskType) {
    if (taskType == "Jarjarid")
        return "cutter";
    if (taskType == "Tolmo")
        return "tailor";
    if (taskType == "Feynuus")
        return "finisher";
    return {};
}

std::string workflowMoney(double amount) { return QString::number(amount, 'f', 2).toStdString(); }

std::string workflowRole(const Json &user) { return user.value("role", std::string()); }

// Lets in the staff and keeps out customers and callers without a role. The routes ask this before
// an operation is recorded.
bool workflowMember(const Json &user) {
    const std::string role = workflowRole(user);
    return !role.empty() && role != "customer" && role != "global_customer";
}

// Counts "admin" as a manager, which the staff and wallet checks do not.
bool workflowManager(const Json &user) {
    const std::string role = workflowRole(user);
    return role == "owner" || role == "branch_manager" || role == "admin";
}

// Accepts a whole number or text that holds one, so 12 and "12" both give 12. "12.5", the number
// 12.0 and an empty text give nothing, and callers must test for that before using the value.
std::optional<qint64> workflowInteger(const Json &value) {
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_string()) {
        bool ok = false;
        const qint64 number = QString::fromStdString(value.get<std::string>()).toLongLong(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

// Keeps the open cost of a task in step with its quantity.
void priceTask(Json &task) {
    // Must be called after each change of quantity, since the cost is stored and not worked out on
    // reading. Two sewing pieces at 6.0 cost "12.00".
    task["cost_amount"] =
        workflowMoney(workflowRate(task["task_type"].get<std::string>()) * task["quantity"].get<qint64>());
}

// A null worker id is what marks a task as free, and it is the default here. The item is a JSON
// value so that it can be null too. The cost starts as "0.00" and is priced once the type and
// quantity are in place.
Json newTask(DemoState &state, const Json &item, const char *type, const char *customer, qint64 orderId,
             qint64 quantity, qint64 branch, const Json &workerId = nullptr,
             const Json &workerName = nullptr) {
    Json task{{"id", ++state.lastWorkflowTaskId},
              {"item", item},
              {"task_type", type},
              {"customer", customer},
              {"order_id", orderId},
              {"quantity", quantity},
              {"cost_amount", "0.00"},
              {"worker_name", workerName},
              {"worker_id", workerId},
              {"branch_id", branch}};
    priceTask(task);
    return task;
}

// The ids come from a counter, so they follow the order of these calls; inserting a task in the
// middle shifts the ids of those after it.
void seedWorkflowTasks(DemoState &state) {
    Json &tasks = state.workflowTasks;
    tasks.push_back(newTask(state, "Khamiis", "Tolmo", "Xaliimo Cabdi", 541, 2, 11));
    tasks.push_back(newTask(state, "Surwaal", "Tolmo", "Cabdiraxmaan Nuur", 538, 1, 11));
    tasks.push_back(newTask(state, "Koofiyad", "Tolmo", "Maxamed Warsame", 545, 3, 11));
    // A task without an item name, to exercise readers that expect one.
    tasks.push_back(newTask(state, nullptr, "Tolmo", "Xaliimo Cabdi", 541, 1, 11));
    tasks.push_back(newTask(state, "Khamiis", "Jarjarid", "Cabdiraxmaan Nuur", 538, 2, 11));
    tasks.push_back(newTask(state, "Jalaabiyad", "Jarjarid", "Maxamed Warsame", 545, 1, 11));
    tasks.push_back(newTask(state, "Khamiis", "Feynuus", "Xaliimo Cabdi", 541, 2, 11));
    // The one task seeded with a worker, so at the start it is the sole candidate for the
    // "assigned" mode.
    tasks.push_back(newTask(state, "Khamiis", "Tolmo", "Sahra Ismaaciil", 612, 2, 12, 2, "Axmed Yuusuf"));
    tasks.push_back(newTask(state, "Khamiis", "Feynuus", "Sahra Ismaaciil", 612, 3, 12));
    tasks.push_back(newTask(state, "Surwaal", "Feynuus", "Sahra Ismaaciil", 615, 1, 12));
}

// The open tasks the caller may see in a mode (a worker: their own assigned ones), page by page.
Response listTasks(const DemoState &state, const Request &request, const Json &user) {
    if (!workflowMember(user))
        return forbidden();
    const QString mode = request.query.queryItemValue(QStringLiteral("mode"));
    const QString search =
        request.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded).trimmed();
    std::optional<qint64> branch;
    // A branch that is not a number becomes 0 and is compared as such, rather than being ignored.
    if (request.query.hasQueryItem(QStringLiteral("branch_id")))
        branch = request.query.queryItemValue(QStringLiteral("branch_id")).toLongLong();
    // Any other mode, or none, lists the free tasks.
    const bool assigned = mode == QLatin1String("assigned");
    Json rows = Json::array();
    for (const Json &task : state.workflowTasks) {
        // Tasks whose pieces are used up stay in the state with quantity 0 and are hidden here.
        // The second test drops the wrong kind: with "assigned" asked, a null worker gives true ==
        // true and is skipped; without it, a set worker gives false == false and is skipped.
        if (task["quantity"].get<qint64>() < 1 || task["worker_id"].is_null() == assigned)
            continue;
        // Someone who is not a manager sees tasks assigned to them in "assigned" mode and nothing
        // in the free list.
        if (!workflowManager(user) && (!assigned || task["worker_id"] != user["id"]))
            continue;
        if (branch && task["branch_id"] != *branch)
            continue;
        // The search looks at the customer's name alone, ignoring case.
        if (!search.isEmpty() && !QString::fromStdString(task["customer"].get<std::string>())
                                      .contains(search, Qt::CaseInsensitive))
            continue;
        rows.push_back(task);
    }
    return Response::json(200, pagedReply(rows, request, workflowTasksPerPage));
}

// Carries the error code that marks a definite refusal. Its status is 422, so deliver does not
// remember it and the same operation id can be sent again with a corrected body.
Response workflowRefusal(const char *message) {
    return Response::json(422, Json{{"message", message}, {"error_code", "WORKFLOW_REJECTED"}});
}

// The pointer goes into the task array and is good until a task is appended, which is why
// applyProduction holds back its new tasks.
Json *taskById(DemoState &state, qint64 id) {
    for (Json &task : state.workflowTasks)
        if (task["id"] == id)
            return &task;
    return nullptr;
}

Json *staffById(DemoState &state, qint64 id) {
    for (Json &member : state.staff)
        if (member["id"] == id)
            return &member;
    return nullptr;
}

// Checks the whole request before anything changes, then applies it.
Response applyProduction(DemoState &state, const Json &body, const Json &user) {
    const std::string action = body.value("action", std::string());
    if (action != "assign" && action != "assign_complete" && action != "complete")
        return workflowRefusal("Ficilkan lama yaqaan.");
    const Json &entries = body.contains("entries") ? body["entries"] : Json();
    // An empty list is refused as well, so an applied operation has at least one entry.
    if (!entries.is_array() || entries.empty() || entries.size() > workflowMaxEntries)
        return workflowRefusal("Dooro 1 ilaa 100 shaqo.");
    // Both assigning actions need a manager and a worker in the body. A plain "complete" needs
    // neither and works on the worker each task already has.
    const bool assigning = action != "complete";
    // A refusal of the role is definite too, so that the caller does not keep the request.
    if (assigning && !workflowManager(user))
        return workflowRefusal("Shaqo xilsaarid waxaa sameeya maamulka.");
    // Stays null for "complete"; the second loop relies on this to tell whom to pay.
    Json *worker = nullptr;
    if (assigning) {
        const auto workerId = workflowInteger(body.value("worker_id", Json()));
        worker = workerId ? staffById(state, *workerId) : nullptr;
        if (!worker)
            return workflowRefusal("Shaqaalaha lama helin.");
    }
    QList<qint64> seen;
    for (const Json &entry : entries) {
        const auto id = workflowInteger(entry.value("id", Json()));
        const auto quantity = workflowInteger(entry.value("quantity", Json()));
        Json *task = id ? taskById(state, *id) : nullptr;
        // A repeated id is refused because each entry is checked against the full quantity. Two
        // entries of 2 on a task of 2 would both pass and leave -2.
        if (!task || seen.contains(*id))
            return workflowRefusal("Shaqo la doortay lama helin.");
        seen.append(*id);
        // Part of a task may be taken; the rest stays open under the same id.
        if (!quantity || *quantity < 1 || *quantity > (*task)["quantity"].get<qint64>())
            return workflowRefusal("Tirada shaqada waa khalad.");
        if (assigning) {
            if (!(*task)["worker_id"].is_null())
                return workflowRefusal("Shaqadan horay ayaa loo xilsaaray.");
            // The worker must belong to the task's branch and have the trade for its type, so a
            // tailor cannot be given a cutting task.
            if ((*worker)["branch_id"] != (*task)["branch_id"] ||
                (*worker)["role"] != workflowRoleOf((*task)["task_type"].get<std::string>()))
                return workflowRefusal("Shaqaalahan ma qaban karo shaqadan.");
        } else {
            if ((*task)["worker_id"].is_null())
                return workflowRefusal("Shaqadan lama xilsaarin.");
            // A manager may complete a task for whoever holds it; others complete just their own.
            if (!workflowManager(user) && (*task)["worker_id"] != user["id"])
                return workflowRefusal("Shaqadan adiga laguma xilsaarin.");
        }
    }

    // From here the request is applied. The lookups below are dereferenced without tests because
    // the first loop has shown that the ids exist and the quantities are whole numbers in range.
    double credit = 0;
    Json added = Json::array();
    for (const Json &entry : entries) {
        Json &task = *taskById(state, *workflowInteger(entry["id"]));
        const qint64 quantity = *workflowInteger(entry["quantity"]);
        const std::string type = task["task_type"].get<std::string>();
        if (action == "assign") {
            // Assigning splits the task: the copy gets a new id, the worker and the chosen
            // quantity, and the original keeps the rest. Assigning 1 of 3 sewing pieces gives a
            // share costing "6.00" and leaves 2 costing "12.00".
            Json share = task;
            share["id"] = ++state.lastWorkflowTaskId;
            share["quantity"] = quantity;
            share["worker_id"] = (*worker)["id"];
            share["worker_name"] = (*worker)["full_name"];
            priceTask(share);
            added.push_back(std::move(share));
        } else {
            // Two sewing pieces pay 6.0 * 2 = 12. The credit in the reply adds up these sums over
            // the entries.
            const double pay = workflowRate(type) * quantity;
            credit += pay;
            // With "assign_complete" the named worker is paid, with "complete" the one the task is
            // assigned to. The latter may be missing from the staff list; then the balance is
            // skipped, though the task is still counted.
            Json *paid = worker ? worker : staffById(state, task["worker_id"].get<qint64>());
            const Json doer = worker ? (*worker)["id"] : task["worker_id"];
            // Counts entries, not pieces: finishing three pieces of one task in one go adds 1.
            if (doer.is_number_integer())
                ++state.completedTasksByWorker[doer.get<qint64>()];
            if (paid) {
                // The balance is text, so it is parsed, raised and written back with two decimals;
                // an entry without one starts from 0.
                const double balance = QString::fromStdString((*paid).value("balance", "0")).toDouble();
                (*paid)["balance"] = workflowMoney(balance + pay);
            }
        }
        // A task that reaches 0 is kept in the list, where listTasks passes over it.
        task["quantity"] = task["quantity"].get<qint64>() - quantity;
        priceTask(task);
    }
    // Appended after the loop, because growing the array may move it and would leave the task
    // reference above pointing at freed memory.
    for (Json &share : added)
        state.workflowTasks.push_back(std::move(share));
    // The operation id can be read without a test, since deliver refuses an empty or absent one
    // before calling here. A plain "assign" reports a credit of "0.00".
    return Response::json(200, Json{{"message", "Shaqada waa la keydiyay."},
                                    {"operation_id", body["operation_id"]},
                                    {"wallet_credit", workflowMoney(credit)}});
}

// A part that is missing or is not a number gives 0, so an order without a discount needs no
// special case.
double partNumber(const Request &request, const char *name) { return partText(request, name).toDouble(); }

// Reads the multipart fields, checks the batch, customer, branch and items, and changes the state
// only after the last refusal, so a refused order uses up no order number.
Response applyOrder(DemoState &state, const Request &request) {
    const QString batchId = partText(request, "batch_id");
    if (batchId.isEmpty())
        return workflowRefusal("Kooxda dalabka lama helin.");
    const qint64 customerId = partText(request, "customer_id").toLongLong();
    const Json *customer = nullptr;
    for (const Json &candidate : state.customers)
        if (candidate["id"] == customerId)
            customer = &candidate;
    if (!customer)
        return workflowRefusal("Macmiilka lama helin.");
    const qint64 branchId = partText(request, "branch_id").toLongLong();
    const Json *branch = nullptr;
    for (const Json &candidate : state.branches)
        if (candidate["id"] == branchId)
            branch = &candidate;
    if (!branch)
        return workflowRefusal("Laanta dalabka lama helin.");
    // Parsing is told not to throw: unreadable text gives a discarded value, which is not an array
    // and is refused on the next line.
    const Json items = Json::parse(partText(request, "items").toStdString(), nullptr, false);
    if (!items.is_array() || items.empty())
        return workflowRefusal("Dalabku waa inuu lahaadaa ugu yaraan hal shay.");
    Json lines = Json::array();
    double subtotal = 0;
    // Works from the number the order will get further down. After order 4100 the new one is 4101,
    // and its lines are numbered 41010, 41011 and so on.
    qint64 lineId = (state.lastWorkflowOrderId + 1) * 10;
    for (const Json &item : items) {
        const auto product = workflowInteger(item.value("product_id", Json()));
        const auto quantity = workflowInteger(item.value("quantity", Json()));
        const Json &priceValue = item.value("price", Json());
        // The price may come as a number or as text. Anything else becomes -1, which the check
        // below refuses, while a price of 0 is allowed.
        const double price = priceValue.is_number() ? priceValue.get<double>()
                             : priceValue.is_string()
                                 ? QString::fromStdString(priceValue.get<std::string>()).toDouble()
                                 : -1;
        if (!product || !quantity || *quantity < 1 || price < 0)
            return workflowRefusal("Shay dalabka ku jira waa khalad.");
        subtotal += price * *quantity;
        // The product's name is made up from its id, so product 7 reads "Alaab #7".
        lines.push_back(
            Json{{"id", lineId++},
                 {"product_id", *product},
                 {"wearer_name", item.value("wearer_name", Json())},
                 {"details", item.value("details", Json())},
                 {"price", price},
                 {"quantity", *quantity},
                 {"product", {{"id", *product}, {"name", "Alaab #" + std::to_string(*product)}}}});
    }
    Json photos = Json::array();
    // Keeps a description of each uploaded file, with its size, and not its contents; ordinary
    // form fields are passed over.
    for (const Part &part : request.parts) {
        if (!part.isFile())
            continue;
        photos.push_back(Json{{"name", part.name.toStdString()},
                              {"file_name", part.fileName.toStdString()},
                              {"content_type", part.contentType.toStdString()},
                              {"size", part.data.size()}});
    }

    const double discount = partNumber(request, "discount");
    const double paid = partNumber(request, "paid");
    // The 5 percent is added when a tax rate is named, whichever it is, and is taken after the
    // discount. With a subtotal of 100 and a discount of 10 the tax is 4.5 and the total 94.5; if
    // 50 is paid, 44.5 is due.
    const double vat = partText(request, "tax_rate_id").isEmpty() ? 0 : (subtotal - discount) * 0.05;
    const double total = subtotal - discount + vat;
    // The counter moves here, once nothing can be refused any more, and gives the number the line
    // ids were built on.
    const qint64 orderId = ++state.lastWorkflowOrderId;
    const QString created = partText(request, "created_at");
    const QString needed = partText(request, "needed_date");
    Json order{
        {"id", orderId},
        {"order_number", orderId - 4000},
        {"business_id", (*customer).value("business_id", Json())},
        {"customer_id", customerId},
        {"customer", {{"id", customerId}, {"name", (*customer)["name"]}, {"phone", (*customer)["phone"]}}},
        {"branch_id", branchId},
        {"branch", {{"id", branchId}, {"name", (*branch)["name"]}}},
        {"status", partText(request, "status").toStdString()},
        {"order_type", partText(request, "order_type").toStdString()},
        {"created_at", created.isEmpty() ? QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString()
                                         : created.toStdString()},
        {"needed_date", needed.isEmpty() ? Json() : Json(needed.toStdString())},
        {"subtotal", subtotal},
        {"vat_amount", vat},
        {"discount", discount},
        {"total_price", total},
        {"paid", paid},
        {"due", total - paid},
        {"dalab_items", std::move(lines)}};
    // The photo descriptions are kept beside the order under its id and are not part of the order
    // in the reply.
    state.receivedOrderPhotos.insert(orderId, photos);
    // The archive has its own numbering, one above the highest id in it, so an empty archive
    // starts at 1.
    qint64 archiveId = 0;
    for (const Json &entry : state.workflowReceipts)
        archiveId = std::max(archiveId, entry.value("id", qint64(0)));
    // Inserted at the front, so the archive reads newest first. The receipt is a copy of the
    // order, which is still needed for the reply.
    state.workflowReceipts.insert(
        state.workflowReceipts.begin(),
        Json{
            {"id", archiveId + 1},
            {"receipt", order},
            {"batch_id", batchId.toStdString()},
            {"created_at",
             QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()}});
    // The 201 makes deliver remember this answer, so a resend gets the same order back and no
    // second one is made.
    return Response::json(201, Json{{"message", "Dalabka waa la keydiyay."}, {"order", order}});
}

// One delivery of an operation: the planned fault, the first result of an applied operation id, or
// the operation handled now.
Response deliver(DemoState &state, const QString &path, const QString &operationId,
                 const std::function<Response()> &handle) {
    // The path is part of the key, so the same operation id on two paths counts as two operations.
    const QString key = path + u'|' + operationId;
    // Points into the operations array and is used again after the handler has run, so a handler
    // must not add to that array.
    Json *record = nullptr;
    for (Json &entry : state.workflowOperations)
        if (entry["path"] == path.toStdString() && entry["operation_id"] == operationId.toStdString())
            record = &entry;
    // The delivery is recorded before its id or the plan is looked at, so one with an empty id, or
    // one refused by a planned fault, shows in the list too.
    if (!record) {
        state.workflowOperations.push_back(Json{{"path", path.toStdString()},
                                                {"operation_id", operationId.toStdString()},
                                                {"deliveries", 0},
                                                {"applied", 0}});
        record = &state.workflowOperations.back();
    }
    (*record)["deliveries"] = (*record)["deliveries"].get<int>() + 1;

    QStringList &plan = state.workflowFaults[path];
    // Takes one word off the plan per delivery, resends included. A word that none of the tests
    // below knows behaves like "ok".
    const QString fault = plan.isEmpty() ? QStringLiteral("ok") : plan.takeFirst();
    // These three faults answer before the remembered results are consulted, so they hit even a
    // resend of an operation that was applied earlier.
    if (fault == u"reject")
        return Response::json(422, Json{{"message", "Adeeggu wuu diiday codsigan."}});
    if (fault == u"reject_code")
        return Response::json(
            409, Json{{"message", "Codsigan horay ayaa loo diiday."}, {"error_code", "WORKFLOW_REJECTED"}});
    if (fault == u"fail")
        return Response::json(500, Json{{"message", "Adeegga ayaa cilad ku jirta."}});

    Response result;
    const auto first = state.workflowOutcomes.constFind(key);
    if (operationId.isEmpty()) {
        result = workflowRefusal("Codsigu wuxuu u baahan yahay operation_id.");
    } else if (first != state.workflowOutcomes.constEnd()) {
        result = *first;
    } else {
        result = handle();
        // Just these two statuses count as applied and are stored. A later delivery with the same
        // key then takes the branch above and the handler does not run twice.
        if (result.status == 200 || result.status == 201) {
            state.workflowOutcomes.insert(key, result);
            (*record)["applied"] = 1;
        }
    }
    // The last three faults replace the answer after the work is done and stored. With the plan
    // "drop", "ok" the first delivery applies the operation and loses the reply, and the resend
    // gets the stored result while "applied" stays 1.
    if (fault == u"drop")
        return Response::dropped();
    if (fault == u"timeout")
        return Response::hanging();
    if (fault == u"not_json")
        return Response::text(200, "<html>ok</html>");
    return result;
}

// Sets the plans of the three paths in one go, replacing what was left of the old ones. A path
// missing from the body gets an empty plan, so {} clears them all; entries that are not text are
// skipped.
Response planFaults(DemoState &state, const Request &request) {
    const Json body = request.json();
    if (!body.is_object())
        return Response::json(422, Json{{"message", "Expected a JSON object."}});
    for (const char *path : {"orders", "production", "stock"}) {
        QStringList plan;
        for (const Json &word : body.value(path, Json::array()))
            if (word.is_string())
                plan << QString::fromStdString(word.get<std::string>());
        // The key must be the same path the routes pass to deliver, or the plan would not be
        // found.
        state.workflowFaults[QStringLiteral("/workflow/") + QLatin1String(path)] = plan;
    }
    return Response::json(200, body);
}

} // namespace

void addWorkflowRoutes(RouteTable &routes, DemoState &state) {
    // Appends the seeded tasks, so registering the routes twice on one state would double them.
    seedWorkflowTasks(state);
    routes.add("GET", QStringLiteral("/workflow/tasks"),
               [&state](const Request &request, const Captures &, const Caller &caller) {
                   return listTasks(state, request, caller.user);
               });
    routes.add(
        "POST", QStringLiteral("/workflow/production"),
        [&state](const Request &request, const Captures &, const Caller &caller) {
            // Callers without access and unreadable bodies are turned away before deliver, so they
            // use up no planned fault and leave no record in the operations list.
            if (!workflowMember(caller.user))
                return forbidden();
            const Json body = request.json();
            if (!body.is_object())
                return workflowRefusal("Codsiga lama akhrin karo.");
            const QString operationId = QString::fromStdString(body.value("operation_id", std::string()));
            // The work is handed over as a function, so deliver can decide whether it runs at all;
            // a resend or an early fault leaves it uncalled.
            return deliver(state, QStringLiteral("/workflow/production"), operationId,
                           [&state, body, caller] { return applyProduction(state, body, caller.user); });
        });
    routes.add("POST", QStringLiteral("/workflow/stock"),
               [&state](const Request &request, const Captures &, const Caller &caller) {
                   if (!workflowMember(caller.user))
                       return forbidden();
                   const Json body = request.json();
                   if (!body.is_object())
                       return workflowRefusal("Codsiga lama akhrin karo.");
                   const QString operationId =
                       QString::fromStdString(body.value("operation_id", std::string()));
                   // The stock intake goes through the same gate, so a 200 or 201 from
                   // applyStockIntake is what gets remembered.
                   return deliver(state, QStringLiteral("/workflow/stock"), operationId,
                                  [&state, body, caller] {
                                      return applyStockIntake(state, body, caller.user);
                                  });
               });
    routes.add("POST", QStringLiteral("/workflow/orders"),
               [&state](const Request &request, const Captures &, const Caller &caller) {
                   if (!workflowMember(caller.user))
                       return forbidden();
                   // The id comes from a form part here, as the request is multipart and has no
                   // JSON body. Any staff member may send an order; applyOrder is not given the
                   // caller.
                   return deliver(state, QStringLiteral("/workflow/orders"),
                                  partText(request, "operation_id"),
                                  [&state, request] { return applyOrder(state, request); });
               });
    // Public handlers receive no caller, so a test can plan faults and read the operations without
    // signing in.
    routes.addPublic(
        "POST", QStringLiteral("/demo/workflow-faults"),
        [&state](const Request &request, const Captures &) { return planFaults(state, request); });
    routes.addPublic("GET", QStringLiteral("/demo/workflow-operations"),
                     [&state](const Request &, const Captures &) {
                         // Answers with the stored array as it is, in the order the operations
                         // first arrived.
                         return Response::json(200, state.workflowOperations);
                     });
}

} // namespace fake
