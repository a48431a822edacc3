/*
 * Keeps the account list, the last error text and a count of running operations, and sends its
 * requests through the base class's call(). A fetch replaces the list or records an error. The
 * public writes only pack their arguments into a Send for write(), which sends it, reads the list
 * again unless the service refused, and rethrows a failure that remains. After each wait the
 * result is checked for having been dropped before any member is touched, because the holder may
 * be gone or serve another account by then.
 */
#include "data/finance/finance_provider.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/json_value.h"
#include "core/request_outcome.h"
#include "data/finance/finance_service.h"

#include <algorithm>
#include <utility>

namespace {

// A post whose reply the holder does not read.
QCoro::Task<> awaitedReply(QCoro::Task<Json> post) { co_await std::move(post); }

// How a failure is kept: a refusal with field errors (422, 429) with its message and the first
// message of each field, another refusal with its message; a write's other failures keep nothing.
QString refusalText(const std::exception &failure) {
    const auto *refused = dynamic_cast<const AuthException *>(&failure);
    return !refused ? QString() : refused->errors ? refused->toString() : refused->message;
}
// Unlike refusalText alone, this also words failures that are not an AuthException:
// fetchAccounts() and reread() throw nothing outwards, so the text is all that is left of the
// failure.
QString readFailureText(const std::exception &failure) {
    return dynamic_cast<const AuthException *>(&failure) ? refusalText(failure)
                                                         : failureText(failure, ExceptionPrefix::kept);
}
const QString unknownErrorText = QStringLiteral("Exception: unknown error");

} // namespace

// Starting any operation also clears the error an earlier one left. With two overlapping
// operations the count goes 0, 1, 2, and the first to end brings it back to 1, so isLoading()
// stays true.
void FinanceProvider::startLoading() {
    ++loads_;
    errorMessage_.reset();
    notifyListeners();
}

// Clamped because clearAccountData() sets the count to 0 on its own. At -1 the next startLoading()
// would only reach 0, and a running operation would not show as loading.
void FinanceProvider::stopLoading() {
    loads_ = std::max(0, loads_ - 1);
    notifyListeners();
}

QCoro::Task<> FinanceProvider::fetchAccounts(std::optional<qint64> branchId) {
    auto reading = call(
        [this, branchId](RequestSession session) {
            // The count rises when call() runs this lambda with a session, not on entry to
            // fetchAccounts().
            startLoading();
            return FinanceService::getAccounts(std::move(session), branchId);
        },
        {.unexpectedText = unknownErrorText, .failureText = readFailureText});
    Called<QList<FinancialAccount>> read = co_await std::move(reading);
    // Leaves without stopLoading(): members must not be touched here, and a change of account has
    // already reset the count.
    if (read.dropped())
        co_return;
    if (read.ok())
        accounts_ = std::move(*read.value);
    else
        errorMessage_ = read.outcome.text;
    stopLoading();
}

// Leaves the count alone, because write() still holds its own step and gives it back only when
// this returns true. An error recorded here therefore stands after a write that succeeded.
QCoro::Task<bool> FinanceProvider::reread() {
    auto reading = call(
        [](RequestSession session) { return FinanceService::getAccounts(std::move(session), std::nullopt); },
        {.unexpectedText = unknownErrorText, .failureText = readFailureText});
    Called<QList<FinancialAccount>> read = co_await std::move(reading);
    if (read.dropped())
        co_return false;
    if (read.ok())
        accounts_ = std::move(*read.value);
    else
        errorMessage_ = read.outcome.text;
    co_return true;
}

// Has three endings: applied returns normally, refused throws at once without a new read, and
// unknown reads the accounts first and throws afterwards.
QCoro::Task<> FinanceProvider::write(Send send) {
    auto sending = call(
        [this, send = std::move(send)](RequestSession session) {
            startLoading();
            return send(std::move(session));
        },
        {.failureText = refusalText});
    const Called<void> sent = co_await std::move(sending);
    // The service answered with a success status, in a shape not read here: it was applied.
    const bool applied = sent.ok() || requestOutcomeOf(sent.failure) == RequestOutcome::applied;
    // From here on an empty failure means the write took effect, so an unreadable success answer
    // follows the same path as a plain success.
    const std::exception_ptr failure = applied ? std::exception_ptr() : sent.failure;
    // The members are off limits, but the caller is still waiting and must hear of a failure.
    if (sent.dropped()) {
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    // A refusal changed no balance, so the held list stays valid and is not read again. The
    // loading step has to be given back before the throw, since nothing below runs after it.
    if (failure && !sent.unknown()) {
        // The text is empty for a failure that is not an AuthException; the error is then left
        // alone and the caller learns of it from the exception only.
        if (!sent.outcome.text.isEmpty())
            errorMessage_ = sent.outcome.text;
        stopLoading();
        std::rethrow_exception(failure);
    }
    // Applied, or perhaps applied: the balances are the service's from here on.
    if (co_await reread())
        stopLoading();
    // Only an unknown outcome still carries a failure here. Throwing it after the read lets the
    // caller find the newest balances that could be had.
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> FinanceProvider::createAccount(QString accountName, QString accountType,
                                             std::optional<QString> accountNumber,
                                             std::optional<qint64> branchId, Money initialBalance,
                                             QString idempotencyKey) {
    // Captures by copy, so the closure owns its arguments for as long as write() keeps it.
    // awaitedReply() drops the JSON so that the task fits Send.
    Send send = [=](RequestSession session) {
        return awaitedReply(FinanceService::createAccount(std::move(session), accountName, accountType,
                                                          accountNumber, branchId, initialBalance,
                                                          idempotencyKey));
    };
    co_await write(std::move(send));
}

QCoro::Task<> FinanceProvider::transferMoney(qint64 fromAccountId, qint64 toAccountId, QString description,
                                             Money amount, QString idempotencyKey) {
    Send send = [=](RequestSession session) {
        return awaitedReply(FinanceService::transferMoney(std::move(session), fromAccountId, toAccountId,
                                                          description, amount, idempotencyKey));
    };
    co_await write(std::move(send));
}

QCoro::Task<> FinanceProvider::withdrawMoney(qint64 accountId, QString note, Money amount,
                                             QString idempotencyKey) {
    Send send = [=](RequestSession session) {
        return awaitedReply(
            FinanceService::ownerWithdraw(std::move(session), accountId, note, amount, idempotencyKey));
    };
    co_await write(std::move(send));
}

QCoro::Task<> FinanceProvider::deposit(qint64 accountId, Money amount, QString note, QDateTime date,
                                       QString idempotencyKey) {
    // Needs no awaitedReply(), since the service's deposit already returns a task without a value.
    Send send = [=](RequestSession session) {
        return FinanceService::deposit(std::move(session), accountId, amount, note, date, idempotencyKey);
    };
    co_await write(std::move(send));
}

QList<FinancialAccount> FinanceProvider::getAccountsForBranch(std::optional<qint64> branchId) const {
    QList<FinancialAccount> usable;
    // With held accounts of branch 3, branch 5 and no branch, asking for 3 gives the first and the
    // last; asking without a branch gives only the last.
    for (const FinancialAccount &account : accounts_)
        if (!account.branchId || (branchId && account.branchId == branchId))
            usable.append(account);
    return usable;
}

bool FinanceProvider::clearAccountData() {
    // Must be worked out before the clearing below. A running operation counts as held even when
    // the list is empty, because resetting the count changes isLoading().
    const bool held = !accounts_.isEmpty() || errorMessage_ || loads_ > 0;
    accounts_.clear();
    errorMessage_.reset();
    loads_ = 0;
    return held;
}
