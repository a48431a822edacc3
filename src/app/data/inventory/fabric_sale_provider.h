#pragma once

#include "core/action_keys.h"
#include "core/json_fwd.h"
#include "core/optional_json.h"
#include "core/paged_list.h"
#include "data/account/account_scoped.h"
#include "data/inventory/fabric_sale.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>

// The fabric sales: the history of past sales page by page with its totals, and the state of one
// sale being sent. Like every holder of business data, it empties with a change of account. The
// service records a sale; the stock and the account balances are never changed here.
//
// Only the newest history load lands: a fresh load abandons the one before it (PagedList
// generations), so that an older search's rows never replace a newer one's.
class FabricSaleProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    // What an unknown outcome of a sale says (no answer came: it may have been recorded).
    static const QString unknownOutcomeText;

    explicit FabricSaleProvider(QObject *parent = nullptr);
    ~FabricSaleProvider() override;

    bool isSubmitting() const { return submitting_; }
    // The errors of a failed sale: {"general": text} or the service's field errors (field -> its
    // messages); {"general": unknownOutcomeText} when no answer said how it ended. None for no failure
    // or one that was abandoned.
    static OptionalJson errorsOf(std::exception_ptr failure);
    // `errors` in one line: the "general" text when there is one, otherwise the first field's message
    // ("[A, B]" for a list of them); none without a map of errors or for an empty one.
    static std::optional<QString> errorLineOf(const OptionalJson &errors);

    const QList<FabricSale> &sales() const { return history_.items(); }
    bool isLoading() const { return history_.isLoading(); }
    bool isLoadingMore() const { return history_.isLoadingMore(); }
    bool hasMore() const { return history_.hasMore(); }
    int currentPage() const { return history_.nextPage(); }
    std::optional<QString> errorMessage() const { return history_.error(); }
    double totalYardsSold() const { return totalYardsSold_; }
    Money totalRevenue() const { return totalRevenue_; }
    const PagedList<FabricSale> &history() const { return history_; }

    // Loads one page of the history: with `isRefresh` the first page afresh (the rows emptied at once),
    // else the next page (nothing while one loads or when none is left). Never throws.
    QCoro::Task<> fetchSalesHistory(bool isRefresh = false, QString searchQuery = {},
                                    std::optional<QString> startDate = std::nullopt,
                                    std::optional<QString> endDate = std::nullopt,
                                    std::optional<qint64> branchId = std::nullopt);
    // Sends one sale with the user action's Idempotency-Key. Never throws: saved when the service
    // recorded it; unknown (unknownOutcomeText) when no answer said how it ended; else failed with
    // the line of its errors (errorLineOf). The failure itself comes with it.
    QCoro::Task<Called<void>> sellFabric(qint64 inventoryId, double yards, double pricePerYard,
                                         qint64 accountId, std::optional<QString> customerName,
                                         std::optional<qint64> buyerBranchId);

protected:
    bool clearAccountData() override;

private:
    struct Query {
        RequestSession session;
        QString search;
        std::optional<QString> startDate;
        std::optional<QString> endDate;
        std::optional<qint64> branchId;
    };

    Query query_;
    PagedList<FabricSale> history_;
    std::shared_ptr<ActionKeys> keys_ = std::make_shared<ActionKeys>();
    bool submitting_ = false;
    double totalYardsSold_ = 0;
    Money totalRevenue_;
};
