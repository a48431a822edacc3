/*
 * Turns supplier operations into HTTP requests and checks the shape of what comes back. The two
 * reads build typed rows and throw ReplyShapeError on a wrong shape, while creating, updating and
 * paying return JSON that the caller has to interpret. Each request takes its token out of the
 * session passed to it, so a session serves one call.
 */
#include "data/inventory/supplier_service.h"

#include "core/json.h"
#include "core/service_reads.h"

#include <memory>
#include <utility>

namespace {

// Id 7 gives "/suppliers/7", to which the statement read adds "/statement".
QString supplierPath(qint64 id) { return QStringLiteral("/suppliers/%1").arg(id); }

} // namespace

Json SupplierService::supplierBody(const QString &name, const QString &phone, const QString &address,
                                   std::optional<qint64> branchId) {
    Json body = Json::object();
    body["name"] = json::toStd(name);
    body["phone"] = json::toStd(phone);
    body["address"] = json::toStd(address);
    // Without a branch the key is left out, not sent as null. An empty phone or address, by
    // contrast, is still sent, as an empty text.
    if (branchId)
        body["branch_id"] = *branchId;
    return body;
}

QCoro::Task<QList<Supplier>> SupplierService::getSuppliers(RequestSession session) {
    FormFields query;
    const Json reply =
        co_await service::get(QStringLiteral("/suppliers"), std::move(session.token), std::move(query));
    if (!reply.is_array())
        throw ReplyShapeError("suppliers: the reply is not a list");
    QList<Supplier> suppliers;
    // All or nothing: one entry that Supplier::fromJson rejects throws out of the loop, and the
    // rows read before it are lost with the list.
    for (const Json &entry : reply)
        suppliers.append(Supplier::fromJson(entry));
    co_return suppliers;
}

QCoro::Task<Json> SupplierService::createSupplier(RequestSession session, Json body, QString idempotencyKey) {
    std::optional<Json> sent = std::move(body);
    const Json reply = co_await ApiClient::authPost(QStringLiteral("/suppliers"), std::move(session.token),
                                                    std::move(sent), std::move(idempotencyKey));
    co_return reply;
}

QCoro::Task<Json> SupplierService::updateSupplier(RequestSession session, qint64 id, Json body,
                                                  QString idempotencyKey) {
    const Json reply = co_await ApiClient::authPut(supplierPath(id), std::move(session.token),
                                                   std::move(body), std::move(idempotencyKey));
    // {"data": {"id": 7}} gives {"id": 7}, while a bare {"id": 7} has no "data" and comes back
    // whole. `data` may point into `reply`, so `reply` has to live until the result is copied.
    const Json &data = json::field(reply, "data");
    co_return data.is_null() ? reply : data;
}

QCoro::Task<> SupplierService::deleteSupplier(RequestSession session, qint64 id) {
    co_await ApiClient::authDelete(supplierPath(id), std::move(session.token));
}

QCoro::Task<QList<SupplierStatementRow>> SupplierService::getSupplierStatement(RequestSession session,
                                                                               qint64 id) {
    FormFields query;
    const Json reply = co_await service::get(supplierPath(id) + QStringLiteral("/statement"),
                                             std::move(session.token), std::move(query));
    if (!reply.is_object())
        throw ReplyShapeError("supplier statement: the reply is not a map");
    const Json &history = json::field(reply, "history");
    QList<SupplierStatementRow> rows;
    // No history is an empty statement, not an error; only a value of another type, such as a
    // text, throws below.
    if (history.is_null())
        co_return rows;
    if (!history.is_array())
        throw ReplyShapeError("supplier statement: \"history\" is not a list");
    for (const Json &row : history) {
        // Checked here because SupplierStatementRow::fromJson never throws: a row that is no map
        // would otherwise pass as a movement made of fallbacks.
        if (!row.is_object())
            throw ReplyShapeError("supplier statement: a row is not a map");
        rows.append(SupplierStatementRow::fromJson(row));
    }
    co_return rows;
}

// The key is passed on as given, even when empty; none is made up here.
QCoro::Task<Json> SupplierService::makePayment(RequestSession session, Json body, QString idempotencyKey) {
    std::optional<Json> sent = std::move(body);
    const Json reply =
        co_await ApiClient::authPost(QStringLiteral("/supplier-payments"), std::move(session.token),
                                     std::move(sent), std::move(idempotencyKey));
    co_return reply;
}
