#pragma once

#include "core/api_client.h"
#include "core/json_fwd.h"
#include "data/inventory/supplier.h"
#include "data/request_session.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// The supplier calls, read whole (the list is small). Stateless; the client's default time-out.
class SupplierService {
public:
    // The body of a new or changed supplier: "name", "phone", "address", and "branch_id" only with a
    // branch.
    static Json supplierBody(const QString &name, const QString &phone, const QString &address,
                             std::optional<qint64> branchId);

    // GET "/suppliers": a list whose every element reads as a Supplier, in the service's order.
    static QCoro::Task<QList<Supplier>> getSuppliers(RequestSession session);
    // POST "/suppliers": the reply (a map) is the new supplier, read by the caller.
    static QCoro::Task<Json> createSupplier(RequestSession session, Json body, QString idempotencyKey = {});
    // PUT "/suppliers/{id}": the reply's "data" when present and not null, else the reply itself.
    static QCoro::Task<Json> updateSupplier(RequestSession session, qint64 id, Json body,
                                            QString idempotencyKey = {});
    static QCoro::Task<> deleteSupplier(RequestSession session, qint64 id);
    // GET "/suppliers/{id}/statement": the rows of "history" (none when absent or null).
    static QCoro::Task<QList<SupplierStatementRow>> getSupplierStatement(RequestSession session, qint64 id);
    // POST "/supplier-payments" with the body as given; the reply as it came (its
    // "new_supplier_balance" is read by the caller).
    static QCoro::Task<Json> makePayment(RequestSession session, Json body, QString idempotencyKey = {});
};
