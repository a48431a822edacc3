#pragma once

#include "core/async_wait.h"
#include "core/optional_json.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

// The one error type of every failed service call.
class AuthException : public std::exception {
public:
    explicit AuthException(QString message, std::optional<int> statusCode = std::nullopt,
                           OptionalJson errors = {},
                           std::optional<QString> errorCode = std::nullopt, bool sessionRevoked = false);

    const QString message;
    const std::optional<int> statusCode;
    // Field errors: a map of field name to messages (422), or the lockout data (429).
    const OptionalJson errors;
    const std::optional<QString> errorCode;
    const bool sessionRevoked;
    // The request may have reached the service and been applied: it went out and no answer came back
    // (a drop, a time-out, a refused resend). Callers read the record again and never offer a plain
    // retry.
    bool outcomeUnknown = false;

    // The message, then one line per field error (a list written as its items joined with ", ").
    QString toString() const;
    const char *what() const noexcept override { return text_.constData(); }

private:
    QByteArray text_;
};

// Raised by a call or a wait that was abandoned through its cancellation token. Callers ignore it.
class ApiRequestCancelled : public std::exception {
public:
    const char *what() const noexcept override { return "ApiRequestCancelled"; }
};

// A transport failure: the connection failed or broke, the time-out ran out, the reply's body passed
// the size limit, or the request could not be made at all. ApiClient turns it into its texts; the
// workflow operations pass it on (an oversized reply becomes their failure for a reply they cannot
// read), and their callers count the outcome as unconfirmed. `outcomeUnknown`: a request other than
// GET or HEAD went out whole and no readable answer came back, so the service may have applied it.
class NetworkFailure : public std::exception {
public:
    // TooLarge: a reply over the size limit; FileTooLarge: a file part over maxUploadFileBytes, refused
    // before anything was sent.
    enum class Kind { Connection, Timeout, TooLarge, FileTooLarge, Other };
    NetworkFailure(QString message, Kind kind, bool outcomeUnknown = false);
    const QString message;
    const Kind kind;
    const bool outcomeUnknown;
    bool timedOut() const { return kind == Kind::Timeout; }
    const char *what() const noexcept override { return text_.constData(); }

private:
    QByteArray text_;
};

// A one-shot cancellation token for a request or a page load. Once cancelled it stays so; a new load
// takes a new token. Held through shared pointers so that a pending call can outlive its page.
class ApiCancellation : public QObject {
    Q_OBJECT
public:
    static std::shared_ptr<ApiCancellation> create() { return std::make_shared<ApiCancellation>(); }

    void cancel();
    bool isCancelled() const { return cancelled_; }
    void throwIfCancelled() const;

    // Ends with the task's result or error, or fails with ApiRequestCancelled as soon as the token is
    // cancelled, whichever comes first. The task itself runs on; its later outcome is ignored.
    template <typename T>
    static QCoro::Task<T> bind(std::shared_ptr<ApiCancellation> token, QCoro::Task<T> task);

signals:
    void cancelled();

private:
    bool cancelled_ = false;
};

namespace detail {
// A bound task's outcome and the one coroutine waiting for it. A finished task resumes the waiter at
// once, as awaiting the task itself would; a cancellation resumes it from the event loop, never inside
// cancel() (which runs while a page is being destroyed).
struct BoundState {
    std::exception_ptr error;
    bool done = false;           // the task has ended
    bool cancelledFirst = false; // the token was cancelled before the task ended
    bool released = false;       // the waiter may go on
    std::coroutine_handle<> waiter{};
    QObject context; // queued resumes die with the state

    void release() {
        if (released)
            return;
        released = true;
        if (const std::coroutine_handle<> handle = std::exchange(waiter, {}))
            handle.resume();
    }
    void releaseLater() {
        QMetaObject::invokeMethod(&context, [this] { release(); }, Qt::QueuedConnection);
    }

    struct Awaiter {
        BoundState *state;
        bool await_ready() const noexcept { return state->released; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
        void await_resume() const noexcept {}
    };
    Awaiter wait() { return Awaiter{this}; }
};
template <typename T>
struct BoundOutcome : BoundState {
    std::optional<T> value;
};
template <>
struct BoundOutcome<void> : BoundState {};

template <typename T>
QCoro::Task<> runBound(QCoro::Task<T> task, std::shared_ptr<BoundOutcome<T>> outcome) {
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            outcome->value.emplace(co_await task);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    outcome->release();
}
} // namespace detail

template <typename T>
QCoro::Task<T> ApiCancellation::bind(std::shared_ptr<ApiCancellation> token, QCoro::Task<T> task) {
    if (token && token->isCancelled())
        throw ApiRequestCancelled();
    auto outcome = std::make_shared<detail::BoundOutcome<T>>();
    detail::runBound<T>(std::move(task), outcome);
    QMetaObject::Connection link;
    if (token && !outcome->released)
        link = QObject::connect(token.get(), &ApiCancellation::cancelled, &outcome->context,
                                [o = outcome.get()] {
                                    if (!o->done) {
                                        o->cancelledFirst = true;
                                        o->releaseLater();
                                    }
                                });
    co_await outcome->wait();
    QObject::disconnect(link);
    if (outcome->cancelledFirst)
        throw ApiRequestCancelled();
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*outcome->value);
}
