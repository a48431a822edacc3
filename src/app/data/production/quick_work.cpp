/*
 * Turns workflow replies into quick work tasks and pages, and builds and sends the operations that
 * act on them. A read goes from the session overload of tasks to the token overload, which asks
 * WorkflowService and parses the reply. A write starts in request, whose result the caller passes
 * to send together with a key from pendingKey; pending reads back what is stored under that key.
 * request and pending both use operationPath, so a change of path has to reach both.
 */
#include "data/production/quick_work.h"

#include "core/json.h"
#include "core/preference_keys.h"
#include "core/workflow_service.h"
#include "data/account/auth_provider.h"

QuickWorkTask QuickWorkTask::fromJson(const Json &map) {
    QuickWorkTask task;
    task.id = json::optInteger(json::field(map, "id"));
    task.item = json::optText(json::field(map, "item"));
    task.taskType = json::text(json::field(map, "task_type"));
    task.customer = json::text(json::field(map, "customer"));
    task.orderId = json::text(json::field(map, "order_id"));
    task.quantityText = json::text(json::field(map, "quantity"));
    // Read from the same field as quantityText but as a number: a quantity of "2.5" keeps its text
    // above and gives 0 here.
    task.quantity = json::integer(json::field(map, "quantity"), 0);
    task.costText = json::text(json::field(map, "cost_amount"));
    task.cost = Money::fromJson(json::field(map, "cost_amount")).value_or(Money());
    task.workerName = json::text(json::field(map, "worker_name"));
    task.branchId = json::optInteger(json::field(map, "branch_id"));
    return task;
}

QuickWorkTaskPage QuickWorkTaskPage::fromJson(const Json &map, int requested) {
    QuickWorkTaskPage page;
    if (const Json &data = json::field(map, "data"); data.is_array()) {
        page.tasks.reserve(static_cast<qsizetype>(data.size()));
        for (const Json &task : data)
            page.tasks.append(QuickWorkTask::fromJson(task));
    }
    page.currentPage = static_cast<int>(json::integer(json::field(map, "current_page"), requested));
    // Falls back to the page settled just above, so a reply without paging counts as its own last
    // page: asked for page 3, it reads as 3 of 3.
    page.lastPage = static_cast<int>(json::integer(json::field(map, "last_page"), page.currentPage));
    return page;
}

namespace quick_work {

QString pendingKey(const SessionUser &user) { return prefkeys::productionPendingPrefix + user.storeKeyPart; }

QCoro::Task<QuickWorkTaskPage> tasks(const AuthProvider *session, std::optional<qint64> branchId,
                                     QString mode, int page, QString search) {
    // The token is copied out before the first suspension, so session is not used once the read is
    // waiting.
    QString token = requireSessionToken(session);
    co_return co_await tasks(std::move(token), branchId, std::move(mode), page, std::move(search));
}

QCoro::Task<OperationResult> send(PendingOperations &queue, QString key, PendingOperation operation,
                                  const AuthProvider *session) {
    QString token = requireSessionToken(session);
    co_return co_await queue.send(std::move(key), std::move(operation), std::move(token));
}

PendingOperations::Stored pending(const QString &key) { return PendingOperations().read(key, operationPath); }

QCoro::Task<OperationResult> send(QString key, PendingOperation operation, const AuthProvider *session) {
    // Lives in the coroutine's frame, so the reference passed to the other overload stays valid
    // until the send has finished.
    PendingOperations queue;
    co_return co_await send(queue, std::move(key), std::move(operation), session);
}

QCoro::Task<QuickWorkTaskPage> tasks(QString token, std::optional<qint64> branchId, QString mode, int page,
                                     QString search) {
    WorkflowService service;
    const Json reply =
        co_await service.tasks(std::move(token), branchId, std::move(mode), page, std::move(search));
    co_return QuickWorkTaskPage::fromJson(reply, page);
}

PendingOperation request(const QString &action, std::optional<qint64> workerId,
                         const QList<std::pair<qint64, int>> &entries) {
    Json body = Json::object();
    // Each call takes a new id, so a retry has to reuse the operation already built; calling
    // request again would make a different operation.
    body["operation_id"] = json::toStd(workflowId());
    body["action"] = json::toStd(action);
    // Without a worker the key is left out, not sent as null.
    if (workerId)
        body["worker_id"] = *workerId;
    // Starts as an explicit array so that no entries give [] and not null; the pair (7, 2) becomes
    // {"id": 7, "quantity": 2}.
    Json list = Json::array();
    for (const auto &[taskId, quantity] : entries)
        list.push_back(Json{{"id", taskId}, {"quantity", quantity}});
    body["entries"] = std::move(list);
    return PendingOperation::ofJson(operationPath, body);
}

QString walletCredit(const OperationResult &result) {
    return result.reply ? json::text(json::field(*result.reply, "wallet_credit")) : QString();
}

} // namespace quick_work
