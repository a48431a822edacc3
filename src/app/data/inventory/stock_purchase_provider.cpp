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
    purchases_.setOnPageApplied(
        [this](const Page<StockPurchase> &page, bool) { currentPage_ = page.currentPage; });
    connect(&purchases_, &PagedListBase::changed, this, &StockPurchaseProvider::notifyListeners);
}

QCoro::Task<Page<StockPurchase>>
StockPurchaseProvider::readPage(int page, std::shared_ptr<ApiCancellation> cancellation) {
    const Json reply = co_await StockPurchaseService::getPurchases(
        token_, branchId_, endDate_, page, search_, startDate_, std::move(cancellation));
    const Json &rows = json::field(reply, "data");
    if (!rows.is_array())
        throw ReplyShapeError("stock purchases: \"data\" is not a list");
    const Json &last = json::field(reply, "last_page");
    if (!last.is_number_integer())
        throw ReplyShapeError("stock purchases: \"last_page\" is not an integer");
    Page<StockPurchase> read;
    read.currentPage = page;
    read.lastPage = static_cast<int>(std::clamp<qint64>(last.get<qint64>(), 1, service::maxPagingNumber));
    for (const Json &row : rows)
        read.items.append(StockPurchase::fromJson(row));
    co_return read;
}

QCoro::Task<> StockPurchaseProvider::fetchPurchases(std::optional<qint64> branchId,
                                                    std::optional<QDate> endDate, QString search,
                                                    bool refresh, std::optional<QDate> startDate) {
    QString token = requestToken();
    if (token.isEmpty())
        co_return;
    token_ = std::move(token);
    if (refresh) {
        branchId_ = branchId;
        endDate_ = endDate;
        startDate_ = startDate;
        search_ = std::move(search);
        currentPage_ = 1;
        co_await purchases_.reload(PagedListBase::Reload::ClearRows);
        co_return;
    }
    if (purchases_.isLoading() || purchases_.isLoadingMore() || !purchases_.firstPageLoaded() || !hasMore())
        co_return;
    co_await purchases_.loadMore();
}

bool StockPurchaseProvider::clearAccountData() {
    const bool held = purchases_.clear();
    token_.clear();
    branchId_.reset();
    startDate_.reset();
    endDate_.reset();
    search_.clear();
    currentPage_ = 1;
    return held;
}
