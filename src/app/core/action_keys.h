#pragma once

#include "core/api_errors.h"
#include "core/http_transport.h"
#include "core/request_outcome.h"

#include <QHash>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>
#include <memory>
#include <type_traits>

// The Idempotency-Keys of a holder's user actions, named by what an action sends (its path and
// values). A key stays while the action's outcome is unknown, so that the user's own repeat of the
// very same action carries it again and the service applies it once; once the service has answered
// (or the request never went out) the next action gets a new key.
class ActionKeys {
public:
    QString keyFor(const QString &action) {
        auto found = keys_.find(action);
        if (found == keys_.end())
            found = keys_.insert(action, newIdempotencyKey());
        return *found;
    }

    // Forgets the action's key unless `failure` left its outcome unknown.
    void settle(const QString &action, std::exception_ptr failure) {
        if (failure && isOutcomeUnknown(failure))
            return;
        keys_.remove(action);
    }

    void clear() { keys_.clear(); }

    static bool isOutcomeUnknown(std::exception_ptr failure) {
        return ::isOutcomeUnknown(std::move(failure));
    }

private:
    QHash<QString, QString> keys_;
};

// Sends one user action with its key (see ActionKeys) and settles the key with the outcome. The keys
// are shared so that a holder gone during the call leaves nothing dangling.
template <typename T>
QCoro::Task<T> sendAction(std::shared_ptr<ActionKeys> keys, QString action,
                          std::function<QCoro::Task<T>(QString key)> send) {
    const QString key = keys->keyFor(action);
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        try {
            co_await send(key);
        } catch (...) {
            failure = std::current_exception();
        }
        keys->settle(action, failure);
        if (failure)
            std::rethrow_exception(failure);
    } else {
        std::optional<T> result;
        try {
            result.emplace(co_await send(key));
        } catch (...) {
            failure = std::current_exception();
        }
        keys->settle(action, failure);
        if (failure)
            std::rethrow_exception(failure);
        co_return std::move(*result);
    }
}
