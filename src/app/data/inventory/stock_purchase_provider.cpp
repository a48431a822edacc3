/*
 * Holds the purchase history and loads it page by page. A refresh stores the session and the
 * filters in members and then reloads the list; the reader given to the list, `readPage`, takes
 * them from there. Each page applied moves `currentPage_`, which together with the last page
 * decides whether a further one may be asked for.
 */
#include "data/inventory/stock_purchase_provider.h"

#include "core/error_text.h"
#include "core/json.h"
#include "data/inventory/stock_purchase_service.h"

#include <algorithm>

StockPurchaseProvider::StockPurchaseProvider(QObject *parent)
    : AccountScopedHolder(parent), purchases_(
                                       [this](int page, std::shared_ptr<ApiCancellation> cancellation) {
                                           return readPage(page, std::move(cancellation));
                                       },
                                       [](const StockPurchase &row) { return row.key; }) {
    // Moves only once a page is applied: with page 2 of 3 in place, 2 < 3 lets the next call go
    // on.
    purchases_.setOnPageApplied(
        [this](const Page<StockPurchase> &page, bool) { currentPage_ = page.currentPage; });
    connect(&purchases_, &PagedListBase::changed, this, &StockPurchaseProvider::notifyListeners);
}

QCoro::Task<Page<StockPurchase>>
StockPurchaseProvider::readPage(int page, std::shared_ptr<ApiCancellation> cancellation) {
    // The stored token is paired with this load's own cancellation, not with the one held in
    // `session_`.
    const Json reply = co_await StockPurchaseService::getPurchases(
        {session_.token, std::move(cancellation)}, branchId_, endDate_, page, search_, startDate_);
    const Json &rows = json::field(reply, "data");
    if (!rows.is_array())
        throw ReplyShapeError("stock purchases: \"data\" is not a list");
    const Json &last = json::field(reply, "last_page");
    if (!last.is_number_integer())
        throw ReplyShapeError("stock purchases: \"last_page\" is not an integer");
    Page<StockPurchase> read;
    read.currentPage = page;
    // Clamped as a 64-bit number before the cast, so a huge value can't wrap. A last page of 0
    // becomes 1, which leaves nothing more to load after page 1.
    read.lastPage = static_cast<int>(std::clamp<qint64>(last.get<qint64>(), 1, service::maxPagingNumber));
    for (const Json &row : rows)
        read.items.append(StockPurchase::fromJson(row));
    co_return read;
}

QCoro::Task<> StockPurchaseProvider::fetchPurchases(std::optional<qint64> branchId,
                                                    std::optional<QDate> endDate, QString search,
                                                    bool refresh, std::optional<QDate> startDate) {
    if (!refresh &&
        (purchases_.isLoading() || purchases_.isLoadingMore() || !purchases_.firstPageLoaded() || !hasMore()))
        co_return;
    // The list reads with the session this call hands over.
    // Made before it is awaited: GCC 12 destroys a lambda built inside a co_await expression twice.
    auto calling = call([=, this](RequestSession session) {
        session_ = std::move(session);
        if (!refresh)
            return purchases_.loadMore();
        // The filters must be in place before the reload, since the reader sees the members and
        // not these arguments.
        branchId_ = branchId;
        endDate_ = endDate;
        startDate_ = startDate;
        search_ = search;
        currentPage_ = 1;
        return purchases_.reload(PagedListBase::Reload::ClearRows);
    });
    co_await std::move(calling);
}

bool StockPurchaseProvider::clearAccountData() {
    // The result is what the list reports; dropping the session and the filters doesn't change it.
    const bool held = purchases_.clear();
    session_ = RequestSession();
    branchId_.reset();
    startDate_.reset();
    endDate_.reset();
    search_.clear();
    currentPage_ = 1;
    return held;
}
