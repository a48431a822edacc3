#pragma once

#include "core/api_errors.h"
#include "core/json_fwd.h"
#include "core/paged_list.h"
#include "core/service_reads.h"
#include "data/account/account_scoped.h"
#include "data/inventory/inventory_item.h"
#include "data/inventory/stock_item_row.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

// The inventory state holder; like every holder of business data, it empties with a change of
// account.
//
// It holds one list of materials as the service sent them (one branch and one search text), page by
// page; a fresh load counts the list's generation up, so that the answer of an overtaken search or of
// a next page asked before it changes nothing.
class InventoryProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    static const QString deleteFailedText; // "Lama tirtiri karin agabka"

    explicit InventoryProvider(QObject *parent = nullptr);

    // The items of the pages loaded, in the service's order.
    const QList<StockItemRow> &items() const { return items_.items(); }
    // A fresh load runs.
    bool isLoading() const { return items_.isLoading(); }
    bool isLoadingMore() const { return items_.isLoadingMore(); }
    int lastPage() const { return items_.lastPage(); }
    // The text of the last failed list load (fresh or next page), none after a load that worked.
    const std::optional<QString> &loadError() const { return items_.error(); }
    bool firstPageLoaded() const { return items_.firstPageLoaded(); }
    bool hasMore() const { return items_.hasMore(); }
    const QString &query() const { return query_; }
    const std::optional<qint64> &branchId() const { return branchId_; }

    // Page 1 of a branch's materials (none: every branch) matching `query`, afresh: the list empties at
    // once. A failed load leaves an empty list and sets loadError(). Never throws.
    QCoro::Task<> fetchItems(std::optional<qint64> branchId, QString query = {});
    // The next page of the same list. Never throws.
    QCoro::Task<> loadMoreItems();
    // Changes an item and writes the reply's keys over its row (page 1 of the same list is read again
    // when the row is not held). A refusal carries the service's field errors.
    QCoro::Task<WriteOutcome> updateItem(StockItemChange change, qint64 id);
    // Deletes an item and removes its rows; a failure says deleteFailedText.
    QCoro::Task<WriteOutcome> deleteItem(qint64 id);

    // One page of the materials of a branch (none: every branch the caller may see) whose name or
    // group matches `search` (the whole list when empty), from GET "/inventory-items". The page's
    // current and last page are 1 when the reply does not say; a reply without "data" has no rows,
    // one whose "data" is no list fails.
    // Keeps no state; a failure is logged and raised again; without a session it ends as cancelled.
    QCoro::Task<Page<InventoryItem>>
    fetchInventoryItemsWithPagination(std::optional<qint64> branchId, int page, QString search,
                                      std::shared_ptr<ApiCancellation> cancellation = {});

protected:
    bool clearAccountData() override;

private:
    QCoro::Task<Page<StockItemRow>> readPage(int page, std::shared_ptr<ApiCancellation> cancellation);

    RequestSession session_; // the list's reads
    QString query_;
    std::optional<qint64> branchId_;
    PagedList<StockItemRow> items_;
};
