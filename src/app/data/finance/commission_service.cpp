/*
 * Sends the requests for labour rates and takes the useful part out of each reply. Callers receive
 * raw JSON and turn it into records themselves; a failed request leaves as the client's exception.
 */
#include "data/finance/commission_service.h"

#include "core/api_client.h"
#include "core/json.h"
#include "core/service_reads.h"

#include <memory>

QCoro::Task<Json> CommissionService::getRates(RequestSession session) {
    FormFields query;
    std::optional<std::chrono::milliseconds> timeout = readTimeout;
    // The read passes on the session's cancellation; the create and the delete take only its
    // token.
    const Json reply = co_await service::get(QStringLiteral("/commission-rates"), std::move(session.token),
                                             std::move(query), std::move(session.cancellation), timeout);
    if (!reply.is_array())
        throw ReplyShapeError("commission rates: the reply is not a list");
    co_return reply;
}

QCoro::Task<std::optional<Json>> CommissionService::createRate(RequestSession session, qint64 productId,
                                                               QString taskType, Money amount) {
    Json sent = Json::object();
    sent["product_id"] = productId;
    sent["task_type"] = json::toStd(taskType);
    sent["commission_amount"] = amount.toJson();
    // Sent as an explicit null, so a rate created here belongs to every branch.
    sent["branch_id"] = nullptr;
    std::optional<Json> body = std::move(sent);
    const Json reply = co_await ApiClient::authPost(QStringLiteral("/commission-rates"),
                                                    std::move(session.token), std::move(body));
    const Json &data = json::field(reply, "data");
    // {"data": {"id": 3}} and a bare {"id": 3} both yield {"id": 3}. With "data": [] the result is
    // none, since only a null "data" falls back to the whole reply.
    const Json &taken = data.is_null() ? reply : data;
    // None instead of an exception, because the rate is already stored:
    // CommissionProvider::addRate then reads the list again rather than reporting a failure.
    if (!taken.is_object())
        co_return std::nullopt;
    co_return taken;
}

QCoro::Task<> CommissionService::deleteRate(RequestSession session, qint64 id) {
    std::optional<std::chrono::milliseconds> timeout = readTimeout;
    co_await ApiClient::authDelete(QStringLiteral("/commission-rates/%1").arg(id), std::move(session.token),
                                   timeout);
}
