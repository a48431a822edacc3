#pragma once

#include "core/json_fwd.h"
#include "core/paged_list.h"
#include "data/account/account_scoped.h"
#include "data/inventory/inventory_item.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

// The business's item groups, page by page and searched by the service. Every fresh load, save and
// deletion counts the list's generation up, so that only the newest request changes the list; a next
// page shares the generation of the fresh load it follows. Deletions take the group off at once and
// put it back when the service refuses, unless a newer request has started meanwhile. Like every
// holder of business data, it empties with a change of account.
class InventoryCategoryProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    explicit InventoryCategoryProvider(QObject *parent = nullptr);

    const QList<InventoryCategory> &categories() const { return categories_.items(); }
    // A fresh load runs.
    bool isLoading() const { return categories_.isLoading(); }
    bool isLoadingMore() const { return categories_.isLoadingMore(); }
    // The text of the last failed load, its first "Exception: " taken out.
    std::optional<QString> errorMessage() const { return categories_.error(); }
    bool hasMore() const { return categories_.hasMore(); }
    const QString &search() const { return search_; }
    quint64 generation() const { return categories_.generation(); }
    // The list itself, for a list page's state.
    const PagedList<InventoryCategory> &list() const { return categories_; }

    // With `refresh`, page 1 of `search` afresh; without, the next page of the loaded search (nothing
    // when `search` is another, when a load runs or when no page is left). Never throws.
    QCoro::Task<> fetchCategories(bool refresh, QString search = {});
    QCoro::Task<> loadMoreCategories(QString search);
    // Saved: page 1 of every group is then read afresh. A refusal carries the service's field errors.
    QCoro::Task<WriteOutcome> createCategory(QString name);
    QCoro::Task<WriteOutcome> updateCategory(qint64 id, QString name);
    // The group leaves the list at once and comes back when the service refuses (while no newer
    // request has started).
    QCoro::Task<WriteOutcome> deleteCategory(qint64 id);
    // Nothing loads any more and no answer on its way is applied.
    void dispose();

protected:
    bool clearAccountData() override;

private:
    using Save = std::function<QCoro::Task<std::optional<InventoryCategory>>(RequestSession)>;
    QCoro::Task<WriteOutcome> save(Save action);

    RequestSession session_; // the list's reads
    QString search_;
    PagedList<InventoryCategory> categories_;
};
