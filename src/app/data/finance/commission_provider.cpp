#include "data/finance/commission_provider.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "data/account/optimistic_removal.h"
#include "data/finance/commission_service.h"

#include <QPointer>

namespace {

bool rateHasId(const Json &map, qint64 id) {
    const Json &value = json::field(map, "id");
    return value.is_number_integer() && value.get<qint64>() == id;
}

QList<Json> rateMaps(const Json &reply) {
    QList<Json> rows;
    for (const Json &entry : reply)
        rows.append(entry);
    return rows;
}

} // namespace

QCoro::Task<> CommissionProvider::fetchRates() {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    const QPointer<CommissionProvider> self(this);
    const quint64 epoch = accountEpoch();
    const quint64 number = ++request_;
    loading_ = true;
    errorMessage_.reset();
    notifyListeners();
    std::optional<QList<Json>> read;
    std::optional<QString> failure;
    try {
        const Json reply = co_await CommissionService::getRates(std::move(token));
        read = rateMaps(reply);
    } catch (...) {
        failure = failureText(std::current_exception(), ExceptionPrefix::every);
    }
    if (!self || self->accountEpoch() != epoch || self->request_ != number)
        co_return;
    rates_ = read.value_or(QList<Json>());
    errorMessage_ = failure;
    loading_ = false;
    notifyListeners();
}

QCoro::Task<bool> CommissionProvider::addRate(qint64 productId, QString taskType, double amount) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return false;
    QString token = *session;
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
        rates_.append(*created);
    } else {
        // Stored, but the reply holds no rate: the list is read again instead.
        const quint64 number = ++request_;
        std::optional<QList<Json>> read;
        try {
            const Json reply = co_await CommissionService::getRates(token);
            read = rateMaps(reply);
        } catch (...) {
        }
        if (!self || self->accountEpoch() != epoch)
            co_return false;
        if (read && request_ == number)
            rates_ = *read;
    }
    loading_ = false;
    notifyListeners();
    co_return !failure;
}

QCoro::Task<> CommissionProvider::deleteRate(qint64 id) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    const QString token = *session;
    // Made before it is awaited: GCC 12 destroys a lambda built inside a co_await expression twice.
    QCoro::Task<> removal = removeOptimistically(
        this, &CommissionProvider::rates_, &CommissionProvider::errorMessage_,
        [id](const Json &map) { return rateHasId(map, id); },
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
