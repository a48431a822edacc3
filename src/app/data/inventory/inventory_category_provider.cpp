/*
 * Holds the searched list of item groups and sends their changes to the service. A load first
 * stores the session and the search, then starts the paged list, which calls back the reader set
 * up in the constructor; that reader takes both from the members. Creating and renaming share one
 * path that ends in a fresh load, while a deletion changes the rows first and asks the service
 * afterwards. Changes of the list are passed on to the provider's own listeners.
 */
#include "data/inventory/inventory_category_provider.h"

#include "core/error_text.h"
#include "data/inventory/inventory_category_service.h"

#include <utility>

InventoryCategoryProvider::InventoryCategoryProvider(QObject *parent)
    : AccountScopedHolder(parent),
      categories_([this](int page, std::shared_ptr<ApiCancellation> cancellation) {
          // Reads session_ and search_ when a page is asked for, not when the reader is made, so
          // both must be set before the list starts a load. The cancellation is the list's own,
          // which lets it stop its reads.
          return InventoryCategoryService::getCategories({session_.token, std::move(cancellation)}, search_,
                                                         page);
      }) {
    categories_.describeFailuresWith(
        [](std::exception_ptr failure) { return failureText(failure, ExceptionPrefix::first); });
    connect(&categories_, &PagedListBase::changed, this, &InventoryCategoryProvider::notifyListeners);
}

QCoro::Task<> InventoryCategoryProvider::fetchCategories(bool refresh, QString search) {
    // A next page of another search would be added under the wrong rows: with "silk" loaded,
    // asking for more of "cotton" does nothing.
    if (!refresh && search != search_)
        co_return;
    // The list reads with the session this call hands over.
    // Made before it is awaited: GCC 12 destroys a lambda built inside a co_await expression twice.
    auto calling = call([this, refresh, search](RequestSession session) {
        // Must come before loadMore or reload, whose reader uses this session's token.
        session_ = std::move(session);
        if (!refresh)
            return categories_.loadMore();
        // Only a fresh load changes the search, and it does so before the reload that reads it.
        search_ = search;
        return categories_.reload(PagedListBase::Reload::ClearRows);
    });
    co_await std::move(calling);
}

QCoro::Task<> InventoryCategoryProvider::loadMoreCategories(QString search) {
    // Tested before fetchCategories, so that the stored session is not replaced when there is
    // nothing to read.
    if (!categories_.hasMore() || categories_.isLoading() || categories_.isLoadingMore())
        co_return;
    co_await fetchCategories(false, std::move(search));
}

QCoro::Task<WriteOutcome> InventoryCategoryProvider::createCategory(QString name) {
    // This function is no coroutine, so its parameter is gone once the task is returned; the
    // lambda needs its own copy of the name.
    return save([name](RequestSession session) {
        return InventoryCategoryService::createCategory(std::move(session), name);
    });
}

QCoro::Task<WriteOutcome> InventoryCategoryProvider::updateCategory(qint64 id, QString name) {
    return save([id, name](RequestSession session) {
        return InventoryCategoryService::updateCategory(std::move(session), id, name);
    });
}

QCoro::Task<WriteOutcome> InventoryCategoryProvider::save(Save action) {
    // The stored group is not kept: the reload below brings it, also when its reply was unreadable.
    auto sentCall = call(std::move(action), {.prefix = ExceptionPrefix::first, .messageAlone = true});
    const Called<std::optional<InventoryCategory>> sent = co_await std::move(sentCall);
    // The fresh load drops the current search: a save made while "silk" is shown ends on page 1 of
    // all groups. Its failure does not alter the outcome of the save.
    if (sent.ok())
        co_await fetchCategories(true, QString());
    co_return sent.outcome;
}

QCoro::Task<WriteOutcome> InventoryCategoryProvider::deleteCategory(qint64 id) {
    // Comes before the generation is read, so that the number kept below belongs to this deletion
    // and not to the load it stops.
    categories_.cancel();
    const quint64 generation = categories_.generation();
    // Taken before the removal: with groups 4, 7 and 9, deleting 7 shows 4 and 9 at once, and a
    // refusal brings all three back.
    const QList<InventoryCategory> kept = categories_.items();
    if (categories_.removeAll(id) == 0)
        notifyListeners();
    auto sentCall = call(
        [id](RequestSession session) {
            return InventoryCategoryService::deleteCategory(std::move(session), id);
        },
        {.prefix = ExceptionPrefix::first});
    const Called<void> sent = co_await std::move(sentCall);
    // A different generation means newer rows may be in place, which the old copy must not
    // overwrite. A dropped call puts nothing back either.
    if (!sent.ok() && !sent.dropped() && categories_.generation() == generation)
        categories_.restoreRows(kept);
    co_return sent.outcome;
}

void InventoryCategoryProvider::dispose() { categories_.dispose(); }

bool InventoryCategoryProvider::clearAccountData() {
    // Only the list decides the result; a search or session left over does not count as held data.
    const bool held = categories_.clear();
    search_.clear();
    // Without this a later page could be asked for with the former account's token.
    session_ = RequestSession();
    return held;
}
