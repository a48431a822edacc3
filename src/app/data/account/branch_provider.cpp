#include "data/account/branch_provider.h"

#include "core/error_text.h"
#include "core/json_value.h"

BranchProvider::BranchProvider(QObject *parent) : AccountScopedHolder(parent) {}

QCoro::Task<> BranchProvider::fetchBranches() {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    QPointer<BranchProvider> self(this);
    const quint64 epoch = accountEpoch();
    isLoading_ = true;
    error_.reset();
    std::exception_ptr failure;
    QList<Branch> loaded;
    try {
        loaded = co_await service_.getBranches(std::move(token));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->accountEpoch() != epoch)
        co_return;
    if (failure) {
        error_ = errorTextOf(failure);
        loadError_ = error_;
    } else {
        branches_ = std::move(loaded);
        loadError_.reset();
    }
    isLoading_ = false;
    notifyListeners();
}

QCoro::Task<bool> BranchProvider::createBranch(Json body) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return false;
    QString token = *session;
    // Named local: GCC 12 destroys a temporary inside a co_await expression twice.
    std::function<QCoro::Task<Branch>()> send = [this, token, body] {
        return service_.createBranch(token, body);
    };
    co_return co_await changeBranches(std::move(send));
}

QCoro::Task<bool> BranchProvider::updateBranch(qint64 id, Json body) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return false;
    QString token = *session;
    std::function<QCoro::Task<Branch>()> send = [this, token, id, body] {
        return service_.updateBranch(token, id, body);
    };
    co_return co_await changeBranches(std::move(send));
}

// A creation or change, then the whole list read again. True when the service accepted the change,
// whatever the reload gave.
QCoro::Task<bool> BranchProvider::changeBranches(std::function<QCoro::Task<Branch>()> send) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return false;
    QString token = *session;
    QPointer<BranchProvider> self(this);
    const quint64 epoch = accountEpoch();
    isLoading_ = true;
    error_.reset();
    notifyListeners();
    std::exception_ptr failure;
    try {
        co_await send();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->accountEpoch() != epoch)
        co_return false;
    if (failure) {
        error_ = errorTextOf(failure);
        isLoading_ = false;
        notifyListeners();
        co_return false;
    }
    co_await fetchBranches();
    if (!self)
        co_return true;
    isLoading_ = false;
    notifyListeners();
    co_return true;
}

QCoro::Task<> BranchProvider::deleteBranch(qint64 id) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    QPointer<BranchProvider> self(this);
    const quint64 epoch = accountEpoch();
    error_.reset();
    const QList<Branch> before = branches_;
    branches_.removeIf([id](const Branch &b) { return b.id == id; });
    notifyListeners();
    std::exception_ptr failure;
    try {
        co_await service_.deleteBranch(std::move(token), id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || !self || self->accountEpoch() != epoch)
        co_return;
    error_ = errorTextOf(failure);
    branches_ = before;
    notifyListeners();
}

bool BranchProvider::clearAccountData() {
    const bool hadState = !branches_.isEmpty() || error_ || loadError_ || isLoading_;
    branches_.clear();
    error_.reset();
    loadError_.reset();
    isLoading_ = false;
    return hadState;
}
