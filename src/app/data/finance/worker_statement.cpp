/*
 * Turns the wallet log and the task figures of one worker into plain values for display, without
 * requests or shared state. Each reader takes the single figures first and then walks its list in
 * the order sent, so a missing list leaves the figures intact.
 */
#include "data/finance/worker_statement.h"

#include "core/json.h"

namespace {
// Keeps a null apart from an empty text, which the plain string of json::shownText could not do.
std::optional<QString> workerPresentText(const Json &value) {
    if (value.is_null())
        return std::nullopt;
    return json::shownText(value);
}
} // namespace

WorkerWalletLog WorkerWalletLog::fromJson(const Json &reply) {
    WorkerWalletLog log;
    log.balance = Money::ofJson(json::field(json::field(reply, "worker"), "wallet_balance"));
    const Json &breakdown = json::field(json::field(reply, "summary"), "income_breakdown");
    log.cutting = Money::ofJson(json::field(breakdown, "jarjarid"));
    log.sewing = Money::ofJson(json::field(breakdown, "tolmo"));
    log.finishing = Money::ofJson(json::field(breakdown, "feynuus"));
    const Json &rows = json::field(json::field(reply, "logs"), "data");
    if (rows.is_array())
        for (const Json &row : rows) {
            WalletMovement movement;
            // The size before the append: 0 for the first row, 1 for the second. No row is
            // skipped, so it is also the index in `movements`.
            movement.position = static_cast<int>(log.movements.size());
            // An exact match with the text "income"; "Income", a missing type or any other value
            // counts as not income.
            movement.income = json::field(row, "type") == Json("income");
            movement.amount = Money::ofJson(json::field(row, "amount"));
            movement.createdAt = json::shownText(json::field(row, "created_at"));
            movement.description = workerPresentText(json::field(row, "description"));
            log.movements.append(movement);
        }
    return log;
}

WorkerStats WorkerStats::fromJson(const Json &reply) {
    WorkerStats stats;
    const Json &summary = json::field(reply, "summary");
    // Without a map the summary stays unset, so "not sent" differs from a total of 0.
    if (summary.is_object())
        stats.summary = Summary{json::shownText(json::field(summary, "completed_tasks")),
                                json::shownText(json::field(summary, "pending_tasks")),
                                Money::ofJson(json::field(summary, "total_earned"))};
    const Json &rows = json::field(reply, "tasks_list");
    if (rows.is_array())
        for (const Json &row : rows) {
            WorkerTask task;
            task.position = static_cast<int>(stats.tasks.size());
            task.done = json::field(row, "status") == Json("completed");
            task.productName = workerPresentText(json::field(row, "product_name"));
            task.taskType = json::shownText(json::field(row, "task_type"));
            const Json &group = json::field(row, "order_group_id");
            // Only a null group gives way: group 12 beside "dalab_id" 40 shows "12", a null group
            // shows "40". A group sent as empty text is kept.
            task.orderRef = json::shownText(group.is_null() ? json::field(row, "dalab_id") : group);
            task.time = workerPresentText(json::field(row, "time"));
            task.cost = Money::ofJson(json::field(row, "cost"));
            stats.tasks.append(task);
        }
    return stats;
}
