/*
 * Keeps the branch list with its loading and error state, and runs reads and writes through the
 * inherited call(). A creation or change reloads the list with fetchBranches, while a deletion
 * edits the list first and puts it back on failure. Dropped results leave the fields as they are.
 */
#include "data/account/branch_provider.h"

#include "core/error_text.h"
#include "core/json_value.h"

namespace {

// A branch failure is shown as the service's whole text.
const holder_call::Rules branchRules{.prefix = ExceptionPrefix::kept};

// The branch form shows a refusal as its one line, field messages included.
WriteOutcome asOneLine(WriteOutcome outcome) {
    // Other outcomes, success included, pass through unchanged.
    if (outcome.kind == WriteOutcome::Kind::refused)
        return WriteOutcome::failed(outcome.text);
    return outcome;
}

} // namespace

BranchProvider::BranchProvider(QObject *parent) : AccountScopedHolder(parent) {}

QCoro::Task<> BranchProvider::fetchBranches() {
    const Called<QList<Branch>> read = co_await call(
        [this](RequestSession session) {
            // Set inside the callback, so the state changes only once call() runs it. loadError_
            // is left alone here and still tells of the previous read.
            isLoading_ = true;
            error_.reset();
            return service_.getBranches(std::move(session));
        },
        branchRules);
    // A dropped read writes nothing, not even isLoading_; clearAccountData resets that flag.
    if (read.dropped())
        co_return;
    if (read.value) {
        branches_ = *read.value;
        loadError_.reset();
    } else {
        error_ = read.outcome.text;
        loadError_ = error_;
    }
    isLoading_ = false;
    notifyListeners();
}

QCoro::Task<WriteOutcome> BranchProvider::createBranch(Json body) {
    // Named local: GCC 12 destroys a temporary inside a co_await expression twice.
    std::function<QCoro::Task<Branch>(RequestSession)> send = [this, body](RequestSession session) {
        return service_.createBranch(std::move(session), body);
    };
    co_return co_await changeBranches(std::move(send));
}

QCoro::Task<WriteOutcome> BranchProvider::updateBranch(qint64 id, Json body) {
    std::function<QCoro::Task<Branch>(RequestSession)> send = [this, id, body](RequestSession session) {
        return service_.updateBranch(std::move(session), id, body);
    };
    co_return co_await changeBranches(std::move(send));
}

QCoro::Task<WriteOutcome>
BranchProvider::changeBranches(std::function<QCoro::Task<Branch>(RequestSession)> send) {
    QCoro::Task<Called<Branch>> sending = call(std::move(send), branchRules);
    const Called<Branch> sent = co_await std::move(sending);
    // The reload is awaited, so the list has been read again before the caller gets its outcome. A
    // reload that fails shows in loadError_ and does not turn the accepted write into a failure.
    if (sent.ok())
        co_await fetchBranches();
    co_return asOneLine(sent.outcome);
}

QCoro::Task<WriteOutcome> BranchProvider::deleteBranch(qint64 id) {
    QList<Branch> before;
    const Called<void> sent = co_await call(
        [this, id, &before](RequestSession session) {
            // The copy must be taken before the removal. Capturing `before` by reference works
            // because this coroutine's frame lives on while the call is awaited.
            before = branches_;
            branches_.removeIf([id](const Branch &b) { return b.id == id; });
            notifyListeners();
            return service_.deleteBranch(std::move(session), id);
        },
        branchRules);
    // A dropped deletion must not restore the rows, as they could belong to an account that is no
    // longer the current one.
    if (!sent.ok() && !sent.dropped()) {
        branches_ = before;
        notifyListeners();
    }
    co_return sent.outcome;
}

bool BranchProvider::clearAccountData() {
    // Must be worked out before the resets below. A running read counts as state even when the
    // list is empty.
    const bool hadState = !branches_.isEmpty() || error_ || loadError_ || isLoading_;
    branches_.clear();
    error_.reset();
    loadError_.reset();
    isLoading_ = false;
    return hadState;
}
