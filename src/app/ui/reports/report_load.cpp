/*
 * Runs a page's request in a coroutine loop and keeps the loading, pending and error state that
 * the page draws. Two counters decide which outcome counts: forget raises generation_, which makes
 * the running pass's result stale, and each call of passes raises runs_, which retires any older
 * loop.
 */
#include "ui/reports/report_load.h"

#include "core/error_text.h"

#include <exception>

ReportLoad::ReportLoad(PageScope &scope, Pass pass, std::function<bool()> canStart,
                       std::function<void()> redraw)
    : scope_(scope), pass_(std::move(pass)), canStart_(std::move(canStart)), redraw_(std::move(redraw)) {}

void ReportLoad::run() { scope_.launch(runAndWait()); }

QCoro::Task<> ReportLoad::runAndWait() {
    if (scope_.isClosed())
        co_return;
    if (loading_) {
        pending_ = true;
        co_return;
    }
    if (canStart_ && !canStart_())
        co_return;
    co_await passes();
}

void ReportLoad::restart() {
    if (!loading_) {
        run();
        return;
    }
    if (scope_.isClosed() || (canStart_ && !canStart_()))
        return;
    // The older loop finds a higher runs_ when it wakes and ends without clearing loading_.
    forget();
    scope_.launch(passes());
}

void ReportLoad::forget() {
    ++generation_;
    error_.reset();
}

QCoro::Task<> ReportLoad::passes() {
    const quint64 run = ++runs_;
    loading_ = true;
    error_.reset();
    redraw_();
    do {
        // Cleared before the request is sent, so that a run() during the wait can set it again.
        pending_ = false;
        const quint64 generation = generation_;
        std::optional<QString> error;
        try {
            error = co_await scope_(pass_());
        } catch (const PageClosed &) {
            // Passed on without the final redraw_, as the page is closed.
            throw;
        } catch (const std::exception &failure) {
            error = failureText(failure, ExceptionPrefix::kept);
        }
        if (generation == generation_)
            error_ = error;
    } while (run == runs_ && pending_ && !scope_.isClosed());
    if (run != runs_)
        co_return; // a newer pass ends the load
    loading_ = false;
    redraw_();
}
