/*
 * Runs the production calls through the holder's call() and keeps their results in fields the
 * pages read. Each operation pairs a ProductionService request with the failure rules of
 * rulesOf(), waits, checks the outcome and only then stores the result and notifies. Assigning and
 * completing share runTaskWrite(), while an undo reloads the history through
 * fetchProductionHistory(). Since operations may overlap, the fields show whichever ended last.
 */
#include "data/production/production_provider.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/json.h"

#include <exception>

holder_call::Rules ProductionProvider::rulesOf(Operation operation) {
    const ExceptionPrefix prefix =
        operation == Operation::complete ? ExceptionPrefix::kept : ExceptionPrefix::every;
    if (operation != Operation::assign && operation != Operation::complete)
        return {.prefix = prefix};
    // The prefix is captured by value because the function runs after rulesOf() has returned.
    return {.prefix = prefix, .failureText = [prefix](const std::exception &failure) {
                if (const auto *refused = dynamic_cast<const AuthException *>(&failure))
                    return refused->message;
                return ::failureText(failure, prefix);
            }};
}

void ProductionProvider::notify() {
    // Holds back only the notice; it does not stop a result from being stored.
    if (!disposed_)
        notifyListeners();
}

bool ProductionProvider::clearAccountData() {
    // Worked out before the resets, since afterwards there is nothing left to tell. A lastHistory_
    // holding an empty list still counts as held.
    const bool held = lastItemId_ || lastHistory_ || errorMessage_ || !history_.empty() || workerStats_;
    lastItemId_.reset();
    lastHistory_.reset();
    errorMessage_.reset();
    history_.clear();
    workerStats_.reset();
    return held;
}

QCoro::Task<WriteOutcome> ProductionProvider::assignTask(qint64 itemId, QString taskType, qint64 workerId,
                                                         qint64 quantity) {
    return runTaskWrite(Operation::assign, itemId, std::move(taskType), workerId, quantity);
}

QCoro::Task<WriteOutcome> ProductionProvider::completeTask(qint64 itemId, QString taskType) {
    // The two zeros fill the worker and quantity, which runTaskWrite() reads only for an
    // assignment.
    return runTaskWrite(Operation::complete, itemId, std::move(taskType), 0, 0);
}

QCoro::Task<WriteOutcome> ProductionProvider::runTaskWrite(Operation operation, qint64 itemId,
                                                           QString taskType, qint64 workerId,
                                                           qint64 quantity) {
    QCoro::Task<Called<Json>> sending = call(
        [=, this](RequestSession session) {
            if (operation == Operation::assign)
                return service_.assignTask(std::move(session), itemId, taskType, workerId, quantity);
            return service_.completeTask(std::move(session), itemId, taskType);
        },
        rulesOf(operation));
    // A reply that reaches another account's session is not this session's to keep.
    const Called<Json> sent = co_await std::move(sending);
    if (!sent.ok())
        co_return sent.outcome;
    // Id and history change together with no wait between them, so listeners never see one item's
    // id beside another's history. That is why a reply without a list clears lastHistory_, while
    // an empty list is stored as an empty history.
    lastItemId_ = itemId;
    const Json &returned = json::field(*sent.value, "history");
    if (returned.is_array())
        lastHistory_ = ProductionHistoryRow::listFromJson(returned);
    else
        lastHistory_.reset();
    // An assignment reply without a list leaves history_ as it was.
    if (operation == Operation::assign && lastHistory_)
        history_ = *lastHistory_;
    notify();
    co_return sent.outcome;
}

QCoro::Task<WriteOutcome> ProductionProvider::revertTask(qint64 itemId, QString taskType) {
    QCoro::Task<Called<void>> sending = call(
        [=, this](RequestSession session) {
            return service_.revertTaskCompletion(std::move(session), itemId, taskType);
        },
        rulesOf(Operation::revert));
    const Called<void> sent = co_await std::move(sending);
    // A failed undo returns before the reload, so history_ and errorMessage_ stay untouched here.
    if (!sent.ok())
        co_return sent.outcome;
    // The history read notifies as it ends; nothing of the holder is touched after it.
    co_await fetchProductionHistory(itemId);
    // This is the undo's outcome: a reload that fails shows only in errorMessage_.
    co_return sent.outcome;
}

QCoro::Task<> ProductionProvider::fetchProductionHistory(qint64 itemId) {
    QCoro::Task<Called<QList<ProductionHistoryRow>>> reading = call(
        [this, itemId](RequestSession session) {
            // The old error goes as the request starts, but the previous rows stay visible until
            // new ones arrive, and also after a failed read.
            errorMessage_.reset();
            notify();
            return service_.getProductionHistory(std::move(session), itemId);
        },
        rulesOf(Operation::history));
    Called<QList<ProductionHistoryRow>> read = co_await std::move(reading);
    // A dropped call has neither a result nor an error to show, so no field is written and no
    // notice sent.
    if (read.dropped())
        co_return;
    if (read.value)
        history_ = std::move(*read.value);
    else
        errorMessage_ = read.outcome.text;
    notify();
}

QCoro::Task<> ProductionProvider::fetchWorkerDailyStats(qint64 userId, QString startDate, QString endDate) {
    QCoro::Task<Called<Json>> reading = call(
        [=, this](RequestSession session) {
            errorMessage_.reset();
            // Unlike the history, old figures are cleared at the start, so those of another worker
            // or period are not shown while this loads.
            workerStats_.reset();
            notify();
            return service_.getWorkerDailyStats(std::move(session), userId, startDate, endDate);
        },
        rulesOf(Operation::stats));
    Called<Json> read = co_await std::move(reading);
    if (read.dropped())
        co_return;
    if (read.value)
        workerStats_ = std::move(*read.value);
    else
        errorMessage_ = read.outcome.text;
    notify();
}
