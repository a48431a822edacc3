#include "data/production/production_provider.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/json.h"

#include <QPointer>

QString ProductionProvider::failureText(Operation operation, std::exception_ptr failure) {
    const bool write = operation == Operation::assign || operation == Operation::complete;
    if (write) {
        try {
            std::rethrow_exception(failure);
        } catch (const AuthException &e) {
            return e.message;
        } catch (...) {
        }
    }
    return ::failureText(failure,
                         operation == Operation::complete ? ExceptionPrefix::kept : ExceptionPrefix::every);
}

void ProductionProvider::notify() {
    if (!disposed_)
        notifyListeners();
}

bool ProductionProvider::clearAccountData() {
    const bool held = lastItemId_ || lastHistory_ || errorMessage_ || !history_.empty() || workerStats_;
    lastItemId_.reset();
    lastHistory_.reset();
    errorMessage_.reset();
    history_.clear();
    workerStats_.reset();
    return held;
}

QCoro::Task<bool> ProductionProvider::assignTask(qint64 itemId, QString taskType, qint64 workerId,
                                                 qint64 quantity) {
    return runTaskWrite(Operation::assign, itemId, std::move(taskType), workerId, quantity);
}

QCoro::Task<bool> ProductionProvider::completeTask(qint64 itemId, QString taskType) {
    return runTaskWrite(Operation::complete, itemId, std::move(taskType), 0, 0);
}

QCoro::Task<bool> ProductionProvider::runTaskWrite(Operation operation, qint64 itemId, QString taskType,
                                                   qint64 workerId, qint64 quantity) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return false;
    QString token = *session;
    const QPointer<ProductionProvider> self(this);
    const quint64 epoch = accountEpoch();
    errorMessage_.reset();
    notify();
    Json reply;
    std::exception_ptr failure;
    try {
        if (operation == Operation::assign)
            reply = co_await service_.assignTask(std::move(token), itemId, std::move(taskType), workerId,
                                                 quantity);
        else
            reply = co_await service_.completeTask(std::move(token), itemId, std::move(taskType));
    } catch (...) {
        failure = std::current_exception();
    }
    // A reply that reaches another account's session is not this session's to keep.
    if (!self || accountEpoch() != epoch)
        co_return false;
    if (failure) {
        errorMessage_ = failureText(operation, failure);
        notify();
        co_return false;
    }
    lastItemId_ = itemId;
    const Json &returned = json::field(reply, "history");
    if (returned.is_array())
        lastHistory_ = ProductionHistoryRow::listFromJson(returned);
    else
        lastHistory_.reset();
    if (operation == Operation::assign && lastHistory_)
        history_ = *lastHistory_;
    notify();
    co_return true;
}

QCoro::Task<bool> ProductionProvider::revertTask(qint64 itemId, QString taskType) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return false;
    QString token = *session;
    const QPointer<ProductionProvider> self(this);
    const quint64 epoch = accountEpoch();
    errorMessage_.reset();
    notify();
    std::exception_ptr failure;
    bool reverted = false;
    try {
        reverted = co_await service_.revertTaskCompletion(token, itemId, std::move(taskType));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || accountEpoch() != epoch)
        co_return false;
    if (failure) {
        errorMessage_ = failureText(Operation::revert, failure);
        notify();
        co_return false;
    }
    if (reverted) {
        co_await fetchProductionHistory(itemId);
        if (!self || accountEpoch() != epoch)
            co_return false;
    }
    notify();
    co_return reverted;
}

QCoro::Task<> ProductionProvider::fetchProductionHistory(qint64 itemId) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    const QPointer<ProductionProvider> self(this);
    const quint64 epoch = accountEpoch();
    errorMessage_.reset();
    notify();
    std::optional<QList<ProductionHistoryRow>> read;
    std::exception_ptr failure;
    try {
        read = co_await service_.getProductionHistory(std::move(token), itemId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || accountEpoch() != epoch)
        co_return;
    if (failure)
        errorMessage_ = failureText(Operation::history, failure);
    else
        history_ = std::move(*read);
    notify();
}

QCoro::Task<> ProductionProvider::fetchWorkerDailyStats(qint64 userId, QString startDate, QString endDate) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    const QPointer<ProductionProvider> self(this);
    const quint64 epoch = accountEpoch();
    errorMessage_.reset();
    workerStats_.reset();
    notify();
    std::optional<Json> read;
    std::exception_ptr failure;
    try {
        read = co_await service_.getWorkerDailyStats(std::move(token), userId, std::move(startDate),
                                                     std::move(endDate));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || accountEpoch() != epoch)
        co_return;
    if (failure)
        errorMessage_ = failureText(Operation::stats, failure);
    else
        workerStats_ = std::move(read);
    notify();
}
