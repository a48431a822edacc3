#pragma once

#include "core/api_errors.h"

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// Thrown into a page's coroutine, at its next await, once the page has closed. It is deliberately not
// a std::exception: a page's `catch (const std::exception &)` lets it pass and the coroutine unwinds
// without touching the page. A page's `catch (...)` must come after `catch (const PageClosed &) {
// throw; }`.
class PageClosed {};

// The end of a task a page awaited through PageScope::attempt: its value, or the error it ended with.
template <typename T>
struct Attempted {
    std::optional<T> value;
    std::exception_ptr failure;
    explicit operator bool() const { return !failure; }
};
template <>
struct Attempted<void> {
    std::exception_ptr failure;
    explicit operator bool() const { return !failure; }
};

// Whether an attempt ended with an error of type E (an abandoned request, a refusal of a kind).
template <typename E>
bool endedWith(const std::exception_ptr &failure) {
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const E &) {
        return true;
    } catch (...) {
    }
    return false;
}

// The asynchronous work a page owns. A page keeps one as a member and awaits every request, dialog or
// other task through it:
//
//     const Debtors debtors = co_await scope_(provider->fetchDebtors(...));
//     rows_ = debtors.rows; // the page is still open here
//
// When the page closes (the scope is destroyed), the requests given `token()` are abandoned and every
// coroutine waiting on the scope resumes with PageClosed in place of its result, so no code after an
// await ever runs on a closed page and no page checks a QPointer to itself by hand.
//
// Await into a local, then store it: GCC 12 reads the page while it unwinds `member_ = co_await
// scope_(...)` from a closed page.
class PageScope {
public:
    PageScope() = default;
    ~PageScope() { token_->cancel(); }
    PageScope(const PageScope &) = delete;
    PageScope &operator=(const PageScope &) = delete;

    // The cancellation for the page's requests; cancelled when the page closes.
    const std::shared_ptr<ApiCancellation> &token() const { return token_; }
    bool isClosed() const { return token_->isCancelled(); }

    // Awaits `task` while the page is open: its result, its error, or PageClosed as soon as the page
    // closes (the task itself runs on; its later outcome is ignored).
    template <typename T>
    QCoro::Task<T> operator()(QCoro::Task<T> task) const {
        return guarded<T>(token_, std::move(task));
    }

    // As operator(), with the error kept in place of thrown: only PageClosed still leaves the page's
    // coroutine.
    //
    //     const Attempted<QString> sent = co_await scope_.attempt(auth->resendOtp(userName_));
    //     if (!sent)
    //         showFailure(sent.failure);
    template <typename T>
    QCoro::Task<Attempted<T>> attempt(QCoro::Task<T> task) const {
        return attempted<T>(token_, std::move(task));
    }

    // Starts a coroutine of the page and lets it run on its own. Its end by PageClosed or by a
    // cancelled request is quiet; any other escaping error is logged, as the page handles its own.
    void launch(QCoro::Task<> task) const { runDetached(std::move(task)); }

private:
    template <typename T>
    static QCoro::Task<T> guarded(std::shared_ptr<ApiCancellation> token, QCoro::Task<T> task) {
        if (token->isCancelled())
            throw PageClosed();
        std::exception_ptr failure;
        if constexpr (std::is_void_v<T>) {
            try {
                co_await ApiCancellation::bind(token, std::move(task));
            } catch (...) {
                failure = std::current_exception();
            }
            if (token->isCancelled())
                throw PageClosed();
            if (failure)
                std::rethrow_exception(failure);
        } else {
            std::optional<T> value;
            try {
                value.emplace(co_await ApiCancellation::bind(token, std::move(task)));
            } catch (...) {
                failure = std::current_exception();
            }
            if (token->isCancelled())
                throw PageClosed();
            if (failure)
                std::rethrow_exception(failure);
            co_return std::move(*value);
        }
    }

    template <typename T>
    static QCoro::Task<Attempted<T>> attempted(std::shared_ptr<ApiCancellation> token, QCoro::Task<T> task) {
        Attempted<T> result;
        try {
            QCoro::Task<T> running = guarded<T>(token, std::move(task));
            if constexpr (std::is_void_v<T>)
                co_await std::move(running);
            else
                result.value.emplace(co_await std::move(running));
        } catch (const PageClosed &) {
            throw;
        } catch (...) {
            result.failure = std::current_exception();
        }
        co_return result;
    }

    static QCoro::Task<> runDetached(QCoro::Task<> task);

    std::shared_ptr<ApiCancellation> token_ = ApiCancellation::create();
};
