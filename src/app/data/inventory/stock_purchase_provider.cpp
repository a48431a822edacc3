#include "data/inventory/stock_purchase_provider.h"

#include "core/error_text.h"
#include "data/inventory/stock_purchase_service.h"

#include <QHash>

#include <algorithm>

// A row without an integer id is not merged with another row.
qint64 StockPurchaseProvider::rowId(const Json &row) {
    const Json &id = json::field(row, "id");
    if (id.is_number_integer())
        return id.get<qint64>();
    return -static_cast<qint64>(qHash(QByteArray::fromStdString(row.dump())) & 0x7fffffff) - 1;
}

StockPurchaseProvider::StockPurchaseProvider(QObject *parent)
    : AccountScopedHolder(parent), purchases_(
                                       [this](int page, std::shared_ptr<ApiCancellation> cancellation) {
                                           return readPage(page, std::move(cancellation));
                                       },
                                       rowId) {
    purchases_.setOnPageApplied([this](const Page<Json> &page, bool) { currentPage_ = page.currentPage; });
    connect(&purchases_, &PagedListBase::changed, this, &StockPurchaseProvider::notifyListeners);
}

QCoro::Task<Page<Json>> StockPurchaseProvider::readPage(int page,
                                                        std::shared_ptr<ApiCancellation> cancellation) {
    const Json reply = co_await StockPurchaseService::getPurchases(
        token_, branchId_, endDate_, page, search_, startDate_, std::move(cancellation));
    const Json &rows = json::field(reply, "data");
    if (!rows.is_array())
        throw ReplyShapeError("stock purchases: \"data\" is not a list");
    const Json &last = json::field(reply, "last_page");
    if (!last.is_number_integer())
        throw ReplyShapeError("stock purchases: \"last_page\" is not an integer");
    Page<Json> read;
    read.currentPage = page;
    read.lastPage = static_cast<int>(std::clamp<qint64>(last.get<qint64>(), 1, service::maxPagingNumber));
    for (const Json &row : rows)
        read.items.append(row);
    co_return read;
}

QCoro::Task<> StockPurchaseProvider::fetchPurchases(std::optional<qint64> branchId,
                                                    std::optional<QDate> endDate, QString search,
                                                    bool refresh, std::optional<QDate> startDate) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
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
