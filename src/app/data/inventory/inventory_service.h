#pragma once

#include "core/json_fwd.h"
#include "core/service_reads.h"

#include "data/request_session.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

// The calls on "/inventory-items", a branch's materials. Stateless.
class InventoryService {
public:
    // GET "/inventory-items" with "page", "search" (when not empty, as typed) and "branch_id" (when
    // given): the reply, which must be a JSON map.
    static QCoro::Task<Json> getInventoryItems(std::optional<qint64> branchId, QString search,
                                               RequestSession session, int page = 1);
    // PUT "/inventory-items/{id}" with the item form's body: the reply (a map when it can be read).
    static QCoro::Task<Json> updateInventoryItem(Json body, qint64 id, RequestSession session);
    // DELETE "/inventory-items/{id}".
    static QCoro::Task<> deleteInventoryItem(qint64 id, RequestSession session);
};
