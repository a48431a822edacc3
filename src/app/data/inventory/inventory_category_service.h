#pragma once

#include "core/json_fwd.h"
#include "core/service_reads.h"
#include "data/inventory/inventory_item.h"

#include "data/request_session.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

// The calls on "/inventory-categories", the business's item groups. Stateless.
class InventoryCategoryService {
public:
    // GET "/inventory-categories" with "page" and, when not empty, "search" (as typed). The reply's
    // "data" must be a list of maps; its "current_page" and "last_page" are read when they are numbers.
    static QCoro::Task<Page<InventoryCategory>> getCategories(RequestSession session, QString search,
                                                              int page);
    // POST {"name": name}; the stored group, none when the service stored it but its reply is no map.
    static QCoro::Task<std::optional<InventoryCategory>> createCategory(RequestSession session, QString name);
    // PUT "/inventory-categories/{id}" with {"name": name}; as createCategory.
    static QCoro::Task<std::optional<InventoryCategory>> updateCategory(RequestSession session, qint64 id,
                                                                        QString name);
    // DELETE "/inventory-categories/{id}".
    static QCoro::Task<> deleteCategory(RequestSession session, qint64 id);
};
