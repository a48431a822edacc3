#include "data/finance/finance_provider.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/json_value.h"
#include "core/reply_shape_error.h"
#include "core/request_outcome.h"
#include "data/finance/finance_service.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace {
// A post whose reply the holder does not read.
QCoro::Task<> awaitedReply(QCoro::Task<Json> post) { co_await std::move(post); }
} // namespace

void FinanceProvider::startLoading() {
    ++loads_;
    errorMessage_.reset();
    notifyListeners();
}

void FinanceProvider::stopLoading() {
    loads_ = std::max(0, loads_ - 1);
    notifyListeners();
}

void FinanceProvider::handleFailure(const AuthException &failure) {
    // A refusal with field errors (422, 429) keeps its message and the first message of each field.
    errorMessage_ = failure.errors ? failure.toString() : failure.message;
}

void FinanceProvider::keepFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const AuthException &error) {
        handleFailure(error);
    } catch (const ApiRequestCancelled &) {
    } catch (...) {
        errorMessage_ = errorTextOf(std::current_exception());
    }
}

QCoro::Task<> FinanceProvider::fetchAccounts(std::optional<qint64> branchId) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    const QPointer<FinanceProvider> self(this);
    const quint64 epoch = accountEpoch();
    startLoading();
    std::optional<QList<FinancialAccount>> read;
    std::exception_ptr failure;
    try {
        read = co_await FinanceService::getAccounts(std::move(token), branchId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || accountEpoch() != epoch)
        co_return;
    if (read)
        accounts_ = std::move(*read);
    if (failure)
        keepFailure(failure);
    stopLoading();
}

QCoro::Task<bool> FinanceProvider::reread(quint64 epoch) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return false;
    QString token = *session;
    const QPointer<FinanceProvider> self(this);
    std::optional<QList<FinancialAccount>> read;
    std::exception_ptr failure;
    try {
        read = co_await FinanceService::getAccounts(std::move(token), std::nullopt);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || accountEpoch() != epoch)
        co_return false;
    if (read)
        accounts_ = std::move(*read);
    if (failure)
        keepFailure(failure);
    co_return true;
}

QCoro::Task<> FinanceProvider::write(Send send) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    const QPointer<FinanceProvider> self(this);
    const quint64 epoch = accountEpoch();
    startLoading();
    std::exception_ptr failure;
    bool unknown = false;
    try {
        co_await send();
    } catch (const ReplyShapeError &) {
        // The service answered with a success status, in a shape not read here: it was applied.
    } catch (...) {
        failure = std::current_exception();
        unknown = isOutcomeUnknown(failure);
    }
    if (!self || accountEpoch() != epoch) {
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    if (failure && !unknown) {
        try {
            std::rethrow_exception(failure);
        } catch (const AuthException &error) {
            handleFailure(error);
        } catch (...) {
        }
        stopLoading();
        std::rethrow_exception(failure);
    }
    // Applied, or perhaps applied: the balances are the service's from here on.
    if (co_await reread(epoch))
        stopLoading();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> FinanceProvider::createAccount(QString accountName, QString accountType,
                                             std::optional<QString> accountNumber,
                                             std::optional<qint64> branchId, Money initialBalance,
                                             QString idempotencyKey) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    Send send = [=]() -> QCoro::Task<> {
        return awaitedReply(FinanceService::createAccount(token, accountName, accountType, accountNumber,
                                                          branchId, initialBalance, idempotencyKey));
    };
    co_await write(std::move(send));
}

QCoro::Task<> FinanceProvider::transferMoney(qint64 fromAccountId, qint64 toAccountId, QString description,
                                             Money amount, QString idempotencyKey) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    Send send = [=]() -> QCoro::Task<> {
        return awaitedReply(FinanceService::transferMoney(token, fromAccountId, toAccountId, description,
                                                          amount, idempotencyKey));
    };
    co_await write(std::move(send));
}

QCoro::Task<> FinanceProvider::withdrawMoney(qint64 accountId, QString note, Money amount,
                                             QString idempotencyKey) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    Send send = [=]() -> QCoro::Task<> {
        return awaitedReply(FinanceService::ownerWithdraw(token, accountId, note, amount, idempotencyKey));
    };
    co_await write(std::move(send));
}

QCoro::Task<> FinanceProvider::deposit(qint64 accountId, Money amount, QString note, QDateTime date,
                                       QString idempotencyKey) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    Send send = [=]() -> QCoro::Task<> {
        return FinanceService::deposit(token, accountId, amount, note, date, idempotencyKey);
    };
    co_await write(std::move(send));
}

QList<FinancialAccount> FinanceProvider::getAccountsForBranch(std::optional<qint64> branchId) const {
    QList<FinancialAccount> usable;
    for (const FinancialAccount &account : accounts_)
        if (!account.branchId || (branchId && account.branchId == branchId))
            usable.append(account);
    return usable;
}

bool FinanceProvider::clearAccountData() {
    const bool held = !accounts_.isEmpty() || errorMessage_ || loads_ > 0;
    accounts_.clear();
    errorMessage_.reset();
    loads_ = 0;
    return held;
}
