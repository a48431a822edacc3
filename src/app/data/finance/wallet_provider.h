#pragma once

#include "core/action_keys.h"
#include "core/json_fwd.h"
#include "core/money.h"
#include "core/optional_json.h"
#include "core/paged_list.h"
#include "data/account/account_scoped.h"
#include "data/finance/wallet_service.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

// The staff balances, page by page with the totals of the last page applied, one worker's wallet
// log and the payouts that lower a balance. The staff pages read it; none of its operations throws.
// Like every holder of business data it empties with a change of account.
class WalletProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    explicit WalletProvider(QObject *parent = nullptr);
    ~WalletProvider() override;

    // The rows of the pages loaded so far, each id once: a row that comes again takes the newer
    // values in the place it first held.
    const QList<StaffBalance> &staffBalances() const { return list_.items(); }
    // The first page loads, or a worker log load runs.
    bool isLoading() const { return list_.isLoading() || busy_ > 0; }
    bool isLoadingMore() const { return list_.isLoadingMore(); }
    const std::optional<QString> &errorMessage() const { return errorMessage_; }
    // The last page applied; 0 before the first answer.
    int currentPage() const { return currentPage_; }
    int lastPage() const { return list_.lastPage(); }
    // The "summary" map of the last page applied; none when that page had none.
    const OptionalJson &summary() const { return summary_; }
    const OptionalJson &workerLog() const { return workerLog_; }
    quint64 generation() const { return list_.generation(); }
    const WalletService &service() const { return service_; }

    // The summary's "total_balance" when it reads as a number, else the sum of the rows'
    // "wallet_balance" (a value that is no number counts 0), in whole cents.
    Money staffTotal() const;
    // The summary's "staff_count" when it is a whole number (or numeric text), else the number of
    // rows held: a count the service garbled is not shown as 0 beside a list of rows.
    int staffCount() const;

    // Starts the list over for the branch (none: every branch the caller may see) and search; an
    // answer of an earlier list is dropped.
    QCoro::Task<> fetchStaffBalances(std::optional<qint64> branchId, QString search);
    // The next page of the same list; nothing while a load runs or when no page is left.
    QCoro::Task<> loadMoreStaffBalances();
    // Pays the worker out; on success the worker's row takes the answer's "new_balance" and the
    // summary's total is lowered by the amount. A payout whose answer was lost keeps
    // its Idempotency-Key, so that the user's repeat of the very same payout is applied once.
    QCoro::Task<WriteOutcome> payoutWorker(qint64 workerId, Money amount, qint64 financialAccountId,
                                           QString category, QString note,
                                           std::optional<QString> paymentDate);
    // Loads one worker's log into `workerLog()`; the last answer wins.
    QCoro::Task<> fetchWorkerLogs(qint64 workerId);

protected:
    bool clearAccountData() override;

private:
    void applied(const Page<StaffBalance> &page);

    WalletService service_;
    PagedList<StaffBalance> list_;
    std::shared_ptr<ActionKeys> keys_ = std::make_shared<ActionKeys>();
    RequestSession session_; // the list's reads
    std::optional<qint64> branchId_;
    QString search_;
    int currentPage_ = 0;
    OptionalJson summary_;
    OptionalJson workerLog_;
    std::optional<QString> errorMessage_;
    int busy_ = 0;
    quint64 logGeneration_ = 0;
};
