#pragma once

#include "core/api_errors.h"
#include "core/service_reads.h"
#include "data/account/account_scoped.h"
#include "data/inventory/inventory_item.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

// The inventory state holder; like every holder of business data, it empties with a change of
// account.
class InventoryProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    using AccountScopedHolder::AccountScopedHolder;

    // One page of the materials of a branch (none: every branch the caller may see) whose name or
    // group matches `search` (the whole list when empty), from GET "/inventory-items". The page's
    // current and last page are 1 when the reply does not say; a reply without "data" has no rows.
    // Keeps no state; a failure is logged and raised again.
    static QCoro::Task<Page<InventoryItem>>
    fetchInventoryItemsWithPagination(std::optional<qint64> branchId, int page, QString search, QString token,
                                      std::shared_ptr<ApiCancellation> cancellation = {});
};
