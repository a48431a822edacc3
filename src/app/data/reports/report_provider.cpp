/*
 * Fetches the business reports and holds the latest result of each, with a shared loading flag and
 * error text. Every fetch goes through run, which sends the request and sorts the outcome into a
 * Loaded. Most reach it by way of load, which settles the branch and filter and reports a missing
 * token; loadList and loadObject then fill a member. The daily statement, fixed salary and
 * inventory fetches call run directly, because they need other arguments and treat a missing
 * session as silent. After a dropped reply no fetch touches the holder.
 */
#include "data/reports/report_provider.h"

#include "core/error_text.h"
#include "core/json_reply.h"
#include "core/json_value.h"
#include "data/account/auth_provider.h"
#include "data/reports/report_rows_json.h"

const QString ReportProvider::noTokenText = QStringLiteral("Token lama helin.");

namespace {
// Without a range both dates stay unset, so the filter carries no period.
ReportService::Filter reportFilterOf(const std::optional<ReportRange> &range,
                                     std::optional<qint64> branchId) {
    ReportService::Filter filter;
    filter.branchId = branchId;
    if (range) {
        filter.startDate = range->startDate;
        filter.endDate = range->endDate;
    }
    return filter;
}

// Wraps a ReportService method in a callable of the form load expects, so a fetch only names the
// method while load supplies the service, session and filter.
template <auto Method>
auto reportServiceCall() {
    return [](ReportService &service, RequestSession session, ReportService::Filter filter) {
        return (service.*Method)(std::move(session), filter);
    };
}
} // namespace

// What run hands back. Check started and ownerGone before the rest: when the request never went
// out, answer and error are both empty, which must not be taken for a success.
struct ReportProvider::Loaded {
    bool started = false;   // the request went out
    bool ownerGone = false; // dropped: nothing of the holder may be touched
    std::optional<Json> answer;
    Outcome error;
};

ReportProvider::ReportProvider(AuthProvider *auth, QObject *parent) : AccountScopedHolder(parent) {
    bindSession(auth);
    if (auth)
        connect(auth, &AuthProvider::changed, this, &ReportProvider::onAuthChanged);
}

// Cancels loads still running, whose replies would otherwise come back to a destroyed holder.
ReportProvider::~ReportProvider() { life_->cancel(); }

void ReportProvider::onAuthChanged() {
    // Other changes of the session pass through here without effect; only a sign-out clears the
    // reports.
    if (session() && session()->status() == AuthStatus::Unauthenticated)
        clearReportData();
}

void ReportProvider::clearReportData() {
    financialSummary_ = std::nullopt;
    inventoryUsage_.reset();
    productionStatus_.reset();
    duePayments_.reset();
    expensesByCategory_.reset();
    stockExpenses_.reset();
    bestCustomers_.reset();
    topProducts_.reset();
    errorMessage_.reset();
    notifyListeners();
}

// With allBranches an owner gets none, meaning no branch filter. Anyone else asking for all
// branches with branchId 4 still gets 4, and without a branchId gets the selected branch.
std::optional<qint64> ReportProvider::branchOf(std::optional<qint64> branchId, bool allBranches) const {
    if (allBranches && sessionUser().isOwner())
        return std::nullopt;
    return branchId ? branchId : selectedBranch();
}

QCoro::Task<ReportProvider::Loaded> ReportProvider::run(std::function<QCoro::Task<Json>(RequestSession)> read,
                                                        ExceptionPrefix prefix) {
    // The lambda below writes to this through a reference; that holds because the coroutine's
    // frame keeps it alive until the call has ended.
    Loaded loaded;
    // The flag and the error change only when the request goes out (there is a session).
    QCoro::Task<Called<Json>> sentTask = call(
        [this, &loaded, read = std::move(read)](RequestSession session) {
            loaded.started = true;
            isLoading_ = true;
            errorMessage_.reset();
            notifyListeners();
            return read(std::move(session));
        },
        {.prefix = prefix, .cancellation = life_});
    Called<Json> sent = co_await std::move(sentTask);
    if (sent.dropped()) {
        // Tells two kinds of drop apart: if the request had gone out, the holder is off limits; if
        // it never did, ownerGone stays false and the caller may still use its members.
        loaded.ownerGone = loaded.started;
        co_return loaded;
    }
    isLoading_ = false;
    loaded.answer = std::move(sent.value);
    if (!sent.ok())
        loaded.error = sent.outcome.text;
    co_return loaded;
}

QCoro::Task<ReportProvider::Loaded> ReportProvider::load(Read read, std::optional<ReportRange> range,
                                                         bool allBranches, std::optional<qint64> branchId) {
    // The branch is settled before the request is sent, so selecting another one during the load
    // does not change what is asked.
    const ReportService::Filter filter = reportFilterOf(range, branchOf(branchId, allBranches));
    auto send = [this, read = std::move(read), filter](RequestSession session) {
        return read(service_, std::move(session), filter);
    };
    QCoro::Task<Loaded> loading = run(std::move(send), ExceptionPrefix::everyWithAuth);
    Loaded loaded = co_await std::move(loading);
    // No session: the text is stored and also returned, so the page and the caller both learn of
    // it.
    if (!loaded.started) {
        errorMessage_ = noTokenText;
        notifyListeners();
        loaded.error = noTokenText;
    } else if (!loaded.ownerGone && loaded.error) {
        // Does not notify here; the caller first updates its slot and then notifies, so listeners
        // see the error and the data change together.
        errorMessage_ = loaded.error;
    }
    co_return loaded;
}

// Loads a list report into its slot. Any failure, a missing token included, empties the slot, so
// old rows never stand beside a new error.
template <typename Row>
QCoro::Task<ReportProvider::Outcome>
ReportProvider::loadList(Read read, std::optional<ReportSlot<Row>> ReportProvider::*slot,
                         std::optional<ReportRange> range) {
    Loaded loaded = co_await load(std::move(read), range);
    if (loaded.ownerGone)
        co_return std::nullopt;
    if (loaded.answer) {
        // The range is stored with the rows, so a reader can tell which period they cover. The
        // rows are built before the answer is moved away for release.
        this->*slot = ReportSlot<Row>{reportRows<Row>(*loaded.answer), range};
        json::releaseInBackground(std::move(*loaded.answer));
    } else {
        (this->*slot).reset();
    }
    notifyListeners();
    co_return loaded.error;
}

QCoro::Task<ReportProvider::Outcome> ReportProvider::loadObject(Read read, OptionalJson ReportProvider::*slot,
                                                                ReportRange range, bool allBranches,
                                                                std::optional<qint64> branchId) {
    const Loaded loaded = co_await load(std::move(read), range, allBranches, branchId);
    if (loaded.ownerGone)
        co_return std::nullopt;
    // Assigned even when there is no answer, so a failed load empties the member.
    this->*slot = loaded.answer;
    notifyListeners();
    co_return loaded.error;
}

QCoro::Task<ReportProvider::Outcome> ReportProvider::fetchStockExpenses(std::optional<ReportRange> range) {
    // The six list fetches differ only in service method and slot, and each passes its range on
    // unchanged; load adds the branch.
    return loadList(reportServiceCall<&ReportService::getStockExpenses>(), &ReportProvider::stockExpenses_,
                    range);
}
QCoro::Task<ReportProvider::Outcome> ReportProvider::fetchBestCustomers(std::optional<ReportRange> range) {
    return loadList(reportServiceCall<&ReportService::getBestCustomers>(), &ReportProvider::bestCustomers_,
                    range);
}
QCoro::Task<ReportProvider::Outcome> ReportProvider::fetchDuePayments(std::optional<ReportRange> range) {
    return loadList(reportServiceCall<&ReportService::getDuePayments>(), &ReportProvider::duePayments_,
                    range);
}
QCoro::Task<ReportProvider::Outcome>
ReportProvider::fetchExpensesByCategory(std::optional<ReportRange> range) {
    return loadList(reportServiceCall<&ReportService::getExpensesByCategory>(),
                    &ReportProvider::expensesByCategory_, range);
}
QCoro::Task<ReportProvider::Outcome> ReportProvider::fetchProductionStatus(std::optional<ReportRange> range) {
    return loadList(reportServiceCall<&ReportService::getProductionStatus>(),
                    &ReportProvider::productionStatus_, range);
}
QCoro::Task<ReportProvider::Outcome> ReportProvider::fetchTopProducts(std::optional<ReportRange> range) {
    return loadList(reportServiceCall<&ReportService::getTopProducts>(), &ReportProvider::topProducts_,
                    range);
}
QCoro::Task<ReportProvider::Outcome> ReportProvider::fetchFinancialSummary(ReportRange range) {
    const Loaded loaded = co_await load(reportServiceCall<&ReportService::getFinancialSummary>(), range);
    if (loaded.ownerGone)
        co_return std::nullopt;
    // Goes through load but not loadList, since the answer becomes a single record and not rows
    // with a range.
    financialSummary_ = loaded.answer ? FinancialSummary::fromJson(*loaded.answer) : std::nullopt;
    notifyListeners();
    co_return loaded.error;
}
QCoro::Task<ReportProvider::Outcome>
ReportProvider::fetchAllStaffPayouts(bool allBranches, std::optional<qint64> branchId, ReportRange range) {
    // allBranches is only a wish: branchOf grants it to owners alone.
    return loadObject(reportServiceCall<&ReportService::getAllStaffPayouts>(), &ReportProvider::staffPayouts_,
                      range, allBranches, branchId);
}

QCoro::Task<ReportProvider::Outcome> ReportProvider::fetchDailyStatement(std::optional<qint64> branchId,
                                                                         QString startDate, QString endDate) {
    // Uses run and not load, so branchId goes out as given: none stays none and is not replaced by
    // the selected branch.
    QCoro::Task<Loaded> loadedTask = run(
        [this, branchId, startDate, endDate](RequestSession session) {
            return service_.getDailyStatement(branchId, startDate, endDate, std::move(session));
        },
        ExceptionPrefix::kept);
    const Loaded loaded = co_await std::move(loadedTask);
    // A missing session ends here with no error text and no notification, unlike the fetches that
    // go through load.
    if (!loaded.started || loaded.ownerGone)
        co_return std::nullopt;
    // A failure empties the statement, so figures for other dates do not stay on show.
    if (loaded.answer)
        dailyStatement_ = DailyStatement::fromJson(*loaded.answer);
    else
        dailyStatement_.reset();
    errorMessage_ = loaded.error;
    notifyListeners();
    co_return loaded.error;
}

QCoro::Task<ReportProvider::Outcome> ReportProvider::fetchFixedSalaryReport(std::optional<qint64> branchId,
                                                                            QString startDate,
                                                                            QString endDate,
                                                                            bool allBranches) {
    // Worked out before the request, with the same owner rule as the other reports.
    const std::optional<qint64> branch = branchOf(branchId, allBranches);
    QCoro::Task<Loaded> loadedTask = run(
        [this, branch, startDate, endDate](RequestSession session) {
            return service_.getFixedSalaryReport(std::move(session), branch, startDate, endDate);
        },
        ExceptionPrefix::everyWithAuth);
    const Loaded loaded = co_await std::move(loadedTask);
    if (!loaded.started || loaded.ownerGone)
        co_return std::nullopt;
    // On failure only the error changes; the earlier report stays held.
    if (loaded.answer)
        fixedSalaryReport_ = loaded.answer;
    else
        errorMessage_ = loaded.error;
    notifyListeners();
    co_return loaded.error;
}

QCoro::Task<ReportProvider::Outcome> ReportProvider::fetchInventoryUsage(std::optional<ReportRange> range,
                                                                         QString search) {
    // There is no branch argument: the selected branch applies, for owners too.
    const ReportService::Filter filter = reportFilterOf(range, selectedBranch());
    QCoro::Task<Loaded> loadedTask = run(
        [this, filter, search](RequestSession session) {
            return service_.getInventoryUsage(std::move(session), filter, search);
        },
        ExceptionPrefix::everyWithAuth);
    const Loaded loaded = co_await std::move(loadedTask);
    if (!loaded.started || loaded.ownerGone)
        co_return std::nullopt;
    // Rows are replaced only on success, so a failed search leaves the earlier rows with the range
    // they were loaded for.
    if (loaded.answer)
        inventoryUsage_ = ReportSlot<InventoryUsageRow>{reportRows<InventoryUsageRow>(*loaded.answer), range};
    else
        errorMessage_ = loaded.error;
    notifyListeners();
    co_return loaded.error;
}
