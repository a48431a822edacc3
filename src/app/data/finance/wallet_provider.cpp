/*
 * Holds the paged staff balances with their summary, one worker's wallet log, and the payouts that
 * change them. A fetch stores the session and filters in members, which the list's page callback
 * reads when it requests a page; applied() then records the page number and summary. A payout
 * corrects the held row and total in place instead of reloading. Log loads run beside the list and
 * are told apart by a generation number.
 */
#include "data/finance/wallet_provider.h"

#include "core/error_text.h"
#include "core/json.h"

#include <algorithm>
#include <limits>

WalletProvider::WalletProvider(QObject *parent)
    : AccountScopedHolder(parent), list_([this](int page, std::shared_ptr<ApiCancellation> cancellation) {
          // Reads the members at the time of the request, so session_, branchId_ and search_ must
          // be set before the list is told to load.
          return service_.getStaffBalancesPage({session_.token, std::move(cancellation)}, branchId_, search_,
                                               page);
      }) {
    list_.setRepeats(PagedListBase::Repeats::TakeNewer);
    list_.describeFailuresWith(
        [](std::exception_ptr failure) { return failureText(failure, ExceptionPrefix::every); });
    list_.setOnPageApplied([this](const Page<StaffBalance> &page, bool) { applied(page); });
    // The list's error, or its absence, is copied before listeners are told, so they find the two
    // in step.
    connect(&list_, &PagedListBase::changed, this, [this] {
        errorMessage_ = list_.error();
        notifyListeners();
    });
}

// Disposed while the other members still exist, because the list's callbacks use them through
// this.
WalletProvider::~WalletProvider() { list_.dispose(); }

void WalletProvider::applied(const Page<StaffBalance> &page) {
    currentPage_ = page.currentPage;
    const Json &summary = json::field(page.reply, "summary");
    // Taken from the page applied last. A page without a summary map removes the earlier one, and
    // the totals then come from the rows.
    summary_ = summary.is_object() ? std::optional<Json>(summary) : std::nullopt;
}

// Prefers the service's total, which is not tied to the rows loaded so far, and falls back to
// adding those up. Booleans are kept from Money::fromJson in both places, so true does not count
// as an amount.
Money WalletProvider::staffTotal() const {
    if (summary_) {
        const Json &total = json::field(*summary_, "total_balance");
        if (const std::optional<Money> read = total.is_boolean() ? std::nullopt : Money::fromJson(total))
            return *read;
    }
    // Covers the loaded rows alone. A balance that can't be read adds zero: 10, 2.50 and null give
    // 12.50.
    Money sum;
    for (const StaffBalance &row : list_.items()) {
        const Json &balance = json::field(*row.row, "wallet_balance");
        sum += (balance.is_boolean() ? std::nullopt : Money::fromJson(balance)).value_or(Money());
    }
    return sum;
}

int WalletProvider::staffCount() const {
    if (summary_) {
        const Json &count = json::field(*summary_, "staff_count");
        // Clamped before the cast so the value fits an int: -3 gives 0, and 5000000000 gives
        // 2147483647.
        if (!count.is_boolean())
            if (const std::optional<qint64> read = json::optInteger(count))
                return static_cast<int>(std::clamp<qint64>(*read, 0, std::numeric_limits<int>::max()));
    }
    return static_cast<int>(list_.items().size());
}

QCoro::Task<> WalletProvider::fetchStaffBalances(std::optional<qint64> branchId, QString search) {
    // The list reads with the session this call hands over.
    // Made before it is awaited: GCC 12 destroys a lambda built inside a co_await expression twice.
    auto calling = call([this, branchId, search](RequestSession session) {
        session_ = std::move(session);
        branchId_ = branchId;
        search_ = search;
        // Zero means no page has been applied yet, which makes loadMoreStaffBalances return until
        // the first one arrives.
        currentPage_ = 0;
        // Dropped with the old filters, so staffTotal() and staffCount() do not report the
        // previous search's figures.
        summary_.reset();
        errorMessage_.reset();
        return list_.reload(PagedListBase::Reload::ClearRows);
    });
    co_await std::move(calling);
}

QCoro::Task<> WalletProvider::loadMoreStaffBalances() {
    // Does nothing during a load, before the first page or at the end: with page 2 of 2 held, 2 >=
    // 2 returns.
    if (list_.isLoading() || list_.isLoadingMore() || currentPage_ <= 0 || currentPage_ >= list_.lastPage())
        co_return;
    auto calling = call([this](RequestSession session) {
        // Renews the session but leaves the filters, so the next page continues the same search.
        session_ = std::move(session);
        return list_.loadMore();
    });
    co_await std::move(calling);
}

QCoro::Task<WriteOutcome> WalletProvider::payoutWorker(qint64 workerId, Money amount,
                                                       qint64 financialAccountId, QString category,
                                                       QString note, std::optional<QString> paymentDate) {
    // Names the payout by all six inputs, so changing one makes a different action for keys_. An
    // amount of 12.50 enters as 1250, and a missing date as "null". The three texts go into a
    // single arg() call because chained calls would also replace a marker such as "%5" typed
    // inside the category or note.
    const QString action = QStringLiteral("payout|%1|%2|%3|%4|%5|%6")
                               .arg(workerId)
                               .arg(amount.cents())
                               .arg(financialAccountId)
                               .arg(category, note, paymentDate.value_or(QStringLiteral("null")));
    // The service's reasons of a refusal come with its message.
    auto sentCall = call(
        [=, this](RequestSession session) {
            WalletService *service = &service_;
            return sendAction<Json>(keys_, action, [=](QString key) {
                return service->payoutWorker(session, workerId, amount, financialAccountId, category, note,
                                             paymentDate, std::move(key));
            });
        },
        {.prefix = ExceptionPrefix::kept});
    const Called<Json> sent = co_await std::move(sentCall);
    // A failed or dropped payout leaves the rows and summary as they were.
    if (!sent.ok())
        co_return sent.outcome;
    // Looks for the worker among the loaded rows; one on a page not yet loaded has no row to
    // correct. The balance is the one the service returned, not one computed here.
    for (qsizetype i = 0; i < list_.items().size(); ++i) {
        if (list_.items().at(i).id == workerId) {
            list_.itemAt(i).setBalance(json::field(*sent.value, "new_balance"));
            break;
        }
    }
    // With a held total of 500 and a payout of 120, the summary then says 380. Without a summary
    // there is no total to adjust, since staffTotal() adds up the rows.
    if (summary_) {
        Json summary = *summary_;
        summary["total_balance"] = (staffTotal() - amount).toDouble();
        summary_ = std::move(summary);
    }
    notifyListeners();
    co_return sent.outcome;
}

QCoro::Task<> WalletProvider::fetchWorkerLogs(qint64 workerId) {
    // Lives in the coroutine's frame, so the lambda's reference to it stays valid across the await
    // below.
    quint64 generation = 0;
    auto readCall = call(
        [this, workerId, &generation](RequestSession session) {
            // Two loads in a row take, say, 1 and 2. When the answer to 1 arrives, logGeneration_
            // is 2, so that answer is not kept.
            generation = ++logGeneration_;
            // A count rather than a flag, because log loads can overlap.
            ++busy_;
            workerLog_.reset();
            errorMessage_.reset();
            notifyListeners();
            return service_.getWorkerWalletLog(std::move(session), workerId);
        },
        {.prefix = ExceptionPrefix::every});
    const Called<Json> read = co_await std::move(readCall);
    // busy_ is not lowered here, as clearAccountData has its own reset of it to zero.
    if (read.dropped())
        co_return;
    busy_ = std::max(0, busy_ - 1);
    // The answer of the load asked for last is the one kept.
    if (generation == logGeneration_) {
        workerLog_ = read.value;
        if (!read.ok())
            errorMessage_ = read.outcome.text;
    }
    // Sent for an overtaken answer too, since busy_ has changed.
    notifyListeners();
}

bool WalletProvider::clearAccountData() {
    // Must be evaluated before the clearing below, which empties everything it looks at.
    const bool held = !list_.items().isEmpty() || summary_ || workerLog_ || errorMessage_ || busy_ > 0 ||
                      list_.isLoading() || list_.isLoadingMore();
    list_.clear();
    keys_->clear();
    session_ = RequestSession();
    branchId_.reset();
    search_.clear();
    currentPage_ = 0;
    summary_.reset();
    workerLog_.reset();
    errorMessage_.reset();
    busy_ = 0;
    // Moved on rather than reset to zero, so a log load begun earlier can't match the number of a
    // later one.
    ++logGeneration_;
    return held;
}
