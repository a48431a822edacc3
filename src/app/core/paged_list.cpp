/*
 * Holds the paging state that does not depend on the row type: flags, generation, running token
 * and error. A load goes through beginLoad, then failLoad if its read threw, then finishLoad.
 * Starting afresh, preparing, cancelling, clearing or disposing raises the generation, so a late
 * answer fails isCurrent and is dropped.
 */
#include "core/paged_list.h"

#include <atomic>

const QString PagedListBase::defaultFailureText =
    QStringLiteral("Xogta lama soo rari karin. Fadlan dib u tijaabi.");

PagedListBase::PagedListBase(QObject *parent) : QObject(parent), failureText_(defaultFailureText) {
    rowsEdited();
}

void PagedListBase::rowsEdited() {
    // One counter serves the lists of every row type, so no two share a revision; the first value
    // given out is 1.
    static std::atomic<quint64> revisions{0};
    rowsRevision_ = ++revisions;
}

PagedListBase::~PagedListBase() { dispose(); }

void PagedListBase::setError(std::optional<QString> error, bool notify) {
    if (error == error_)
        return;
    error_ = std::move(error);
    if (notify && !disposed_)
        emit changed();
}

std::shared_ptr<ApiCancellation> PagedListBase::beginLoad(bool fresh) {
    if (fresh) {
        // Raised before the cancel, so a read that ends while being cancelled is already out of
        // date.
        ++generation_;
        abandonRead();
        firstPageLoaded_ = false;
        nextPage_ = 1;
        hasMore_ = true;
        loading_ = true;
        loadingMore_ = false;
    } else {
        loadingMore_ = true;
    }
    running_ = ApiCancellation::create();
    error_.reset();
    emit changed();
    return running_;
}

void PagedListBase::finishLoad(const std::shared_ptr<ApiCancellation> &token) {
    if (running_ == token)
        running_.reset();
    loading_ = false;
    loadingMore_ = false;
    emit changed();
}

// Sets only the error; the caller must still run finishLoad to clear the flags.
void PagedListBase::failLoad(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiRequestCancelled &) {
        // Cancelled from outside while current: the load ends without an error.
        return;
    } catch (...) {
    }
    if (describeFailure_) {
        error_ = describeFailure_(failure);
        return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const AuthException &e) {
        error_ = e.message;
    } catch (...) {
        error_ = failureText_;
    }
}

void PagedListBase::abandonRead() {
    if (running_)
        running_->cancel();
    running_.reset();
}

void PagedListBase::prepare() {
    if (disposed_)
        return;
    ++generation_;
    abandonRead();
    // Still false after a later cancel(), so loadMore() then reloads page 1 although hasMore_ is
    // false.
    firstPageLoaded_ = false;
    hasMore_ = false;
    loadingMore_ = false;
    loading_ = true;
    error_.reset();
    emit changed();
}

void PagedListBase::cancel() {
    ++generation_;
    abandonRead();
    loading_ = false;
    loadingMore_ = false;
}

bool PagedListBase::clear() {
    // Taken before the resets below, which would leave nothing to report.
    const bool held = hasRows() || error_ || loading_ || loadingMore_;
    ++generation_;
    abandonRead();
    clearRows();
    loading_ = false;
    loadingMore_ = false;
    firstPageLoaded_ = true;
    hasMore_ = true;
    nextPage_ = 1;
    lastPage_ = 1;
    currentPage_ = 1;
    total_.reset();
    error_.reset();
    return held;
}

void PagedListBase::dispose() {
    if (disposed_)
        return;
    disposed_ = true;
    ++generation_;
    abandonRead();
}
