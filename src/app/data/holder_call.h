#pragma once

#include "core/api_errors.h"
#include "core/error_text.h"
#include "data/request_session.h"
#include "data/write_outcome.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// The one way a state holder runs a request. Written once here, for every holder:
//  - the session: no token, no request (the call ends `dropped`, or `failed` with the rules' text);
//  - the owner guard: a holder gone while the request ran ends it `dropped`, and the caller returns at
//    once without touching the holder;
//  - the account epoch and the newer call: a reply that belongs to an earlier account, or that a newer
//    call of the same kind replaced, ends `dropped`;
//  - one catch, and the failure sorted by the common rules into the outcome: cancelled (`dropped`),
//    sent whole with no answer (`unknown`), refused with field errors (`refused`), else `failed`.
//
// A holder writes (the task a named local, awaited apart: GCC 12 destroys a lambda or a braced
// `Rules` made inside a co_await expression twice)
//     QCoro::Task<Called<Customer>> sending = call([=](RequestSession session) {
//         return service_.createCustomer(std::move(session), customer);
//     });
//     const Called<Customer> sent = co_await std::move(sending);
//     if (sent.dropped())
//         co_return sent.outcome;
// and reads `sent.value` when it was saved, or returns `sent.outcome` as the write's outcome.
namespace holder_call {

// How a failure is told.
struct Rules {
    ExceptionPrefix prefix = ExceptionPrefix::every; // how a thrown failure's text is shown
    QString unknownText{};    // the text of an unknown outcome; empty: the failure's own
    QString unexpectedText{}; // the text of a failure of no known kind; empty: its own
    // The text of a failure of a known kind (an unknown outcome's too, without `unknownText`); unset:
    // its text form with `prefix` applied.
    std::function<QString(const std::exception &)> failureText{};
    // Turns a field error's message into what is shown under the field; unset: the message itself.
    std::function<QString(const QString &)> fieldText{};
    // A refusal's text is the service's message alone, its field messages left to their fields.
    bool messageAlone = false;
    std::shared_ptr<ApiCancellation> cancellation{}; // handed to the request's session
    // A counter of the holder's calls of one kind: each call counts it up, and a reply of a call that a
    // newer one replaced ends `dropped`. Must belong to the holder (read only while it is alive).
    quint64 *generation = nullptr;
    // Non-empty: a call without a session ends `failed` with this text (not `dropped`).
    QString noSessionText{};
    // The request needs no session (a sign-in, a wait of the holder's own): it runs without a token.
    bool withoutSession = false;
};

// Sorts a caught failure into an outcome by the rules above.
WriteOutcome outcomeOf(std::exception_ptr failure, const Rules &rules = {});

// The HTTP status the service answered a failed request with; none for a failure without one.
std::optional<int> statusOf(std::exception_ptr failure);
// The service's answer to a failed request (its status, message and errors map as sent), for a holder
// that keeps more of a refusal than the outcome carries; none for a failure of another kind.
std::optional<AuthException> refusalOf(std::exception_ptr failure);

} // namespace holder_call

// The result of a holder's call: the value read or sent back when it was saved, its outcome, and the
// failure itself for a holder that needs more than the outcome (a status code).
template <typename T>
struct Called {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    std::optional<Value> value{};
    WriteOutcome outcome{};
    std::exception_ptr failure{};

    bool ok() const { return outcome.isSaved(); }
    // The value, for a read whose caller takes its failure: the failure itself is thrown, and a call
    // dropped without one ends as cancelled.
    Value take() && {
        if (value && ok())
            return std::move(*value);
        if (failure)
            std::rethrow_exception(failure);
        throw ApiRequestCancelled();
    }
    bool dropped() const { return outcome.kind == WriteOutcome::Kind::dropped; }
    bool unknown() const { return outcome.kind == WriteOutcome::Kind::unknown; }
};

namespace holder_call {

// The call itself. `owner` is the holder; `stillCurrent` (read only while the owner is alive) says the
// reply still belongs to what the holder shows (its account); `work` sends the request with the
// session and yields the reply.
template <typename Work>
auto run(QObject *owner, std::optional<QString> token, std::function<bool()> stillCurrent, Work work,
         Rules rules)
    -> QCoro::Task<Called<typename std::invoke_result_t<Work, RequestSession>::value_type>> {
    using T = typename std::invoke_result_t<Work, RequestSession>::value_type;
    Called<T> result;
    if (!rules.withoutSession && (!token || token->isEmpty())) {
        if (!rules.noSessionText.isEmpty())
            result.outcome = WriteOutcome::failed(rules.noSessionText);
        co_return result;
    }
    const QPointer<QObject> self(owner);
    const quint64 generation = rules.generation ? ++*rules.generation : 0;
    quint64 *const counter = rules.generation;
    // The session and the task are named locals: GCC 12 mishandles temporaries inside a co_await.
    RequestSession session(token.value_or(QString()), rules.cancellation);
    try {
        auto sent = work(std::move(session));
        if constexpr (std::is_void_v<T>) {
            co_await std::move(sent);
            result.value.emplace();
        } else {
            result.value.emplace(co_await std::move(sent));
        }
    } catch (...) {
        result.failure = std::current_exception();
    }
    if (!self || (stillCurrent && !stillCurrent()) || (counter && *counter != generation)) {
        result.value.reset();
        result.outcome = WriteOutcome::dropped();
        co_return result;
    }
    result.outcome = result.failure ? outcomeOf(result.failure, rules) : WriteOutcome::saved();
    co_return result;
}

// What became of a wait of the holder's own that is no request of the service (a paged list's load,
// which tells its own failures; a navigation; a platform's answer; a write on a worker).
template <typename T>
struct Waited {
    bool outlived = false; // false: the holder went meanwhile, and its caller returns at once
    std::optional<typename Called<T>::Value> value{};
    std::exception_ptr failure{}; // what the wait failed with, caught once here
};

// Runs `wait()` under the owner guard and the one catch of the call above, without a session, account
// or generation: unlike a dropped call, a holder that went is told apart from a wait that failed.
template <typename Wait>
auto outlive(QObject *owner, Wait wait)
    -> QCoro::Task<Waited<typename std::invoke_result_t<Wait>::value_type>> {
    using T = typename std::invoke_result_t<Wait>::value_type;
    const QPointer<QObject> self(owner);
    QCoro::Task<Called<T>> waiting = run(
        owner, std::nullopt, {}, [wait = std::move(wait)](RequestSession) mutable { return wait(); },
        Rules{.withoutSession = true});
    Called<T> waited = co_await std::move(waiting);
    co_return Waited<T>{!self.isNull(), std::move(waited.value), waited.failure};
}

} // namespace holder_call
