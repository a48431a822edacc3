#pragma once

#include "core/paged_list.h"
#include "data/account/account_scoped.h"
#include "data/inventory/stock_purchase.h"

#include <QDate>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

// The stock purchase history: the purchases as the service sent them, page by page, with the
// filters of the last refresh. Like every holder of business data, it empties with a change of
// account, so the next person to sign in never sees the previous account's purchases.
//
// A reply whose "data" is not a list or whose "last_page" is not an integer counts as a failed load:
// after a refresh the list stays empty, after a next page the rows stay and the same page is asked
// for again. The failure's text is kept in `error()` for the page to show with its retry.
class StockPurchaseProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    explicit StockPurchaseProvider(QObject *parent = nullptr);

    bool isLoading() const { return purchases_.isLoading(); }
    bool isLoadingMore() const { return purchases_.isLoadingMore(); }
    // The rows loaded so far, in the order of the replies.
    const QList<StockPurchase> &purchases() const { return purchases_.items(); }
    const std::optional<QDate> &startDate() const { return startDate_; }
    const std::optional<QDate> &endDate() const { return endDate_; }
    const std::optional<qint64> &branchId() const { return branchId_; }
    const QString &search() const { return search_; }
    int currentPage() const { return currentPage_; }
    int lastPage() const { return purchases_.lastPage(); }
    bool hasMore() const { return currentPage_ < purchases_.lastPage(); }
    const std::optional<QString> &error() const { return purchases_.error(); }
    bool firstPageLoaded() const { return purchases_.firstPageLoaded(); }

    // With `refresh`, page 1 with the given filters (the rows empty at once); without it, the next page
    // with the filters of the last refresh (the given ones are ignored), and nothing when the last
    // page is loaded. Notifies when it starts and when it ends. Never throws.
    QCoro::Task<> fetchPurchases(std::optional<qint64> branchId = std::nullopt,
                                 std::optional<QDate> endDate = std::nullopt, QString search = {},
                                 bool refresh = false, std::optional<QDate> startDate = std::nullopt);

protected:
    bool clearAccountData() override;

private:
    QCoro::Task<Page<StockPurchase>> readPage(int page, std::shared_ptr<ApiCancellation> cancellation);

    RequestSession session_; // the list's reads
    std::optional<qint64> branchId_;
    std::optional<QDate> startDate_;
    std::optional<QDate> endDate_;
    QString search_;
    int currentPage_ = 1;
    PagedList<StockPurchase> purchases_;
};
