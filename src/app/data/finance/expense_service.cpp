/*
 * Turns the four expense operations into requests on one endpoint, each sent with the token of the
 * session it is given. List, create and update check only the outer shape of the answer and hand
 * the raw JSON back for the caller to parse; the delete returns nothing. A ReplyShapeError is
 * raised after the service has answered, so on a create or an update it does not mean that nothing
 * was saved.
 */
#include "data/finance/expense_service.h"

#include "core/api_client.h"
#include "core/json.h"
#include "core/service_reads.h"

#include <memory>
#include <string>

QCoro::Task<Json> ExpenseService::getExpenses(RequestSession session, std::optional<qint64> branchId) {
    QString path = QStringLiteral("/operational-expenses");
    FormFields query;
    // Tests whether a branch was given, not its value: a branch of 0 would still go out as
    // "branch_id=0".
    if (branchId)
        query.append({QStringLiteral("branch_id"), QString::number(*branchId)});
    std::shared_ptr<ApiCancellation> cancellation;
    std::optional<std::chrono::milliseconds> timeout = readTimeout;
    const Json reply = co_await service::get(std::move(path), std::move(session.token), std::move(query),
                                             std::move(cancellation), timeout);
    // An empty list passes and is returned as it is; a list wrapped in an object is refused.
    if (!reply.is_array())
        throw ReplyShapeError("expenses: the reply is not a list");
    co_return reply;
}

QCoro::Task<Json> ExpenseService::createExpense(RequestSession session, qint64 branchId, QString category,
                                                Money amount, QString expenseDate, qint64 financialAccountId,
                                                std::optional<QString> description, QString idempotencyKey) {
    Json body = Json::object();
    body["branch_id"] = branchId;
    body["category"] = json::toStd(category);
    body["amount"] = amount.toDouble();
    body["expense_date"] = json::toStd(expenseDate);
    body["financial_account_id"] = financialAccountId;
    // A description that is present but empty goes out as "", not as null.
    body["description"] = description ? Json(json::toStd(*description)) : Json(nullptr);
    QString path = QStringLiteral("/operational-expenses");
    const Json reply = co_await ApiClient::authPost(std::move(path), std::move(session.token),
                                                    std::move(body), std::move(idempotencyKey));
    if (!reply.is_object())
        throw ReplyShapeError("expenses: the created expense is not a map");
    co_return reply;
}

QCoro::Task<Json> ExpenseService::updateExpense(RequestSession session, qint64 expenseId, Json fields) {
    Json body = Json::object();
    // Anything but an object leaves the body as {}, and the PUT is still sent.
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (it.key() == "paymentMethod")
                continue;
            // For example {"financialAccountId": 7} becomes {"financial_account_id": 7}. If both
            // spellings came in, they would share one key and the one visited later would win.
            body[it.key() == "financialAccountId" ? std::string("financial_account_id") : it.key()] =
                it.value();
        }
    }
    QString path = QStringLiteral("/operational-expenses/%1").arg(expenseId);
    const Json reply =
        co_await ApiClient::authPut(std::move(path), std::move(session.token), std::move(body));
    if (!reply.is_object())
        throw ReplyShapeError("expenses: the changed expense is not a map");
    co_return reply;
}

QCoro::Task<> ExpenseService::deleteExpense(RequestSession session, qint64 expenseId) {
    QString path = QStringLiteral("/operational-expenses/%1").arg(expenseId);
    // The delete takes the 15-second limit of the list read; create and update pass no limit of
    // their own.
    std::optional<std::chrono::milliseconds> timeout = readTimeout;
    co_await ApiClient::authDelete(std::move(path), std::move(session.token), timeout);
}
