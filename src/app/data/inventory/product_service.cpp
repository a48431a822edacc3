/*
 * Sends the catalogue's read and write requests and reduces the replies to raw JSON for the caller
 * to decode. The read insists on a bare list, while both writes pass their reply through
 * productMapOf, which reports a missing product as none instead of an error because the write
 * itself has gone through.
 */
#include "data/inventory/product_service.h"

#include "core/api_client.h"
#include "core/json.h"
#include "core/service_reads.h"

#include <memory>

namespace {

QString productItemPath(qint64 id) { return QStringLiteral("/products/%1").arg(id); }

} // namespace

std::optional<Json> ProductService::productMapOf(const Json &reply) {
    // The first key that is not null decides, even when it holds no map: {"data": [], "product":
    // {...}} gives none, because "product" is not looked at once "data" is taken.
    const Json *taken = &reply;
    if (!json::field(reply, "data").is_null())
        taken = &json::field(reply, "data");
    else if (!json::field(reply, "product").is_null())
        taken = &json::field(reply, "product");
    if (!taken->is_object())
        return std::nullopt;
    return *taken;
}

QCoro::Task<Json> ProductService::getProducts(RequestSession session) {
    QString path = QStringLiteral("/products");
    FormFields query;
    // The read gets this empty cancellation and not the session's own; readTimeout is the limit
    // passed with it.
    std::shared_ptr<ApiCancellation> cancellation;
    std::optional<std::chrono::milliseconds> timeout = readTimeout;
    const Json reply = co_await service::get(std::move(path), std::move(session.token), std::move(query),
                                             std::move(cancellation), timeout);
    if (!reply.is_array())
        throw ReplyShapeError("products: the reply is not a list");
    co_return reply;
}

QCoro::Task<std::optional<Json>> ProductService::createProduct(RequestSession session, QString name,
                                                               Money consumablesCost) {
    std::optional<Json> body =
        Json{{"name", json::toStd(name)}, {"consumables_cost", consumablesCost.toJson()}};
    const Json reply =
        co_await ApiClient::authPost(QStringLiteral("/products"), std::move(session.token), std::move(body));
    co_return productMapOf(reply);
}

QCoro::Task<std::optional<Json>> ProductService::updateProduct(RequestSession session, qint64 id,
                                                               QString name, bool isActive,
                                                               Money consumablesCost) {
    // All three fields go out with each change, so a caller that alters one must pass the held
    // values of the others.
    Json body{
        {"name", json::toStd(name)}, {"is_active", isActive}, {"consumables_cost", consumablesCost.toJson()}};
    const Json reply =
        co_await ApiClient::authPut(productItemPath(id), std::move(session.token), std::move(body));
    co_return productMapOf(reply);
}

QCoro::Task<> ProductService::deleteProduct(RequestSession session, qint64 id) {
    // The delete is given the same time limit as the read, while create and update pass none of
    // their own.
    std::optional<std::chrono::milliseconds> timeout = readTimeout;
    co_await ApiClient::authDelete(productItemPath(id), std::move(session.token), timeout);
}
