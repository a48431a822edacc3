#include "data/finance/commission_provider.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "data/account/optimistic_removal.h"
#include "data/account/whole_list_read.h"
#include "data/finance/commission_service.h"

#include <QPointer>

WholeListFields<CommissionProvider, CommissionRate> CommissionProvider::listFields() {
    return {&CommissionProvider::rates_, &CommissionProvider::loading_, &CommissionProvider::errorMessage_,
            &CommissionProvider::request_};
}

QCoro::Task<> CommissionProvider::fetchRates() {
    QString token = requestToken();
    if (token.isEmpty())
        co_return;
    QCoro::Task<> read =
        readWholeList(this, listFields(), [token] { return CommissionService::getRates(token); });
    co_await std::move(read);
}

QCoro::Task<bool> CommissionProvider::addRate(qint64 productId, QString taskType, Money amount) {
    QString token = requestToken();
    if (token.isEmpty())
        co_return false;
    const QPointer<CommissionProvider> self(this);
    const quint64 epoch = accountEpoch();
    loading_ = true;
    errorMessage_.reset();
    errors_.reset();
    notifyListeners();
    std::optional<Json> created;
    std::exception_ptr failure;
    try {
        created = co_await CommissionService::createRate(token, productId, std::move(taskType), amount);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->accountEpoch() != epoch)
        co_return false;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const AuthException &refused) {
            errors_ = refused.errors;
            errorMessage_ = refused.message;
        } catch (...) {
            errorMessage_ = failureText(failure, ExceptionPrefix::every);
        }
    } else if (created) {
        ++request_; // a load on its way holds the list from before
        if (const std::optional<CommissionRate> rate = readRecord<CommissionRate>(*created))
            rates_.append(*rate);
    } else {
        // Stored, but the reply holds no rate: the list is read again instead.
        QCoro::Task<> reread = rereadWholeList(this, listFields(), epoch,
                                               [token] { return CommissionService::getRates(token); });
        co_await std::move(reread);
        if (!self || self->accountEpoch() != epoch)
            co_return false;
    }
    loading_ = false;
    notifyListeners();
    co_return !failure;
}

QCoro::Task<> CommissionProvider::deleteRate(qint64 id) {
    const QString token = requestToken();
    if (token.isEmpty())
        co_return;
    // Made before it is awaited: GCC 12 destroys a lambda built inside a co_await expression twice.
    QCoro::Task<> removal = removeOptimistically(
        this, &CommissionProvider::rates_, &CommissionProvider::errorMessage_,
        [id](const CommissionRate &rate) { return rate.id == id; },
        [token, id] { return CommissionService::deleteRate(token, id); }, [this] { return fetchRates(); });
    co_await std::move(removal);
}

bool CommissionProvider::clearAccountData() {
    const bool held = !rates_.isEmpty() || loading_ || errorMessage_.has_value() || errors_.has_value();
    ++request_;
    rates_.clear();
    loading_ = false;
    errorMessage_.reset();
    errors_.reset();
    return held;
}
