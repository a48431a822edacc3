#pragma once

#include "core/api_errors.h"
#include "core/service_reads.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

// A list that the service hands out page by page, as every long list of the program holds it: the
// rows loaded so far (each id once), the page the next load asks for, whether a further page exists,
// the loading flags and the text of the last failure.
//
// A state holder keeps one and says how a page is read; a page shows `items()` and the flags:
//
//     // in the holder
//     PagedList<Supplier> suppliers_{[this](int page, std::shared_ptr<ApiCancellation> cancellation) {
//         return service_.getSuppliers(token_, branchId_, page, search_, std::move(cancellation));
//     }};
//     connect(&suppliers_, &PagedListBase::changed, this, &SupplierProvider::notifyListeners);
//
//     co_await suppliers_.reload();   // first page: a new search, a pull to refresh, F5
//     co_await suppliers_.loadMore(); // the next page, when the user nears the end of the list
//
// Rules:
// - Generations: every fresh load (reload, prepare, cancel, clear) counts `generation()` up and
//   cancels the read in flight through its ApiCancellation; the answer or failure of an older load
//   then changes nothing and emits nothing.
// - A fresh load asks for page 1 and replaces the rows when it arrives (Reload::ClearRows empties
//   them at once, for a change of branch or account; Reload::KeepRows leaves the old rows on screen
//   meanwhile). loadMore asks for `nextPage()`; it does nothing while a load runs or when no page is
//   left, and reloads page 1 when the first page never arrived (a failed first load). A list shown
//   a page at a time loads any page afresh with loadPage, which replaces the rows as page 1 does.
// - Rows are merged by id: a row whose id is already held (from this page or an earlier one) is
//   skipped, so a row that moved between pages while the user scrolled is shown once. With
//   Repeats::TakeNewer such a row instead takes the newer values in the place it first held (for
//   lists whose rows carry figures that change, such as balances).
//   Rows the holder marks as keyless (setKeyless: no id of their own, for a list whose rows the
//   service may send without one) are appended as sent, never merged.
// - The last page is the reply's "last_page"; without it, the next page exists when the reply holds a
//   "next_page_url" (see lastPageOf). `hasMore()` is whether the page just read is below it.
// - Lists whose ids are not whole numbers (the marketplace's ids, where the number 5 and the text "5"
//   are two rows) say how rows are told apart with `setKeyOf`; with it, rows with the same key text
//   are one row, whatever `idOf` gives.
// - Paging::NextPageUrl: the next page exists exactly when the reply holds a non-null
//   "next_page_url", whatever its "last_page" says.
// - A holder that reads a first page together with other reads (several lists filled by one load)
//   starts the fresh load with `startFresh` and hands the page it read to `finishFresh` (or its
//   failure to `failFresh`); both change nothing once a newer load has started.
// - A failure keeps the rows and the paging (the retry asks for the same page) and sets `error()`:
//   an AuthException's message, any other failure `failureText` (a cancellation sets no error).
// - `changed()` is emitted when a load starts, when it ends, and by every change made through the
//   list's own operations; `cancel()` alone is silent (the page that called it is closing).
class PagedListBase : public QObject {
    Q_OBJECT
public:
    enum class Reload { KeepRows, ClearRows };
    // What a row whose id is already held becomes when it comes again: the held row stays (the
    // default), or the newer row takes its place.
    enum class Repeats { KeepFirst, TakeNewer };
    // Where "has more" comes from: the reply's "last_page" (else its "next_page_url"), or its
    // "next_page_url" alone.
    enum class Paging { LastPage, NextPageUrl };

    // The text of a failed load that is not the service's own refusal.
    static const QString defaultFailureText;

    explicit PagedListBase(QObject *parent = nullptr);
    ~PagedListBase() override;

    bool isLoading() const { return loading_; }         // a fresh load, or a prepared one
    bool isLoadingMore() const { return loadingMore_; } // a next-page load
    bool firstPageLoaded() const { return firstPageLoaded_; }
    bool hasMore() const { return hasMore_; }
    int nextPage() const { return nextPage_; }
    int lastPage() const { return lastPage_; }
    // The page the last page applied says it is, and the rows it says there are in all (if it says).
    int currentPage() const { return currentPage_; }
    const std::optional<int> &total() const { return total_; }
    quint64 generation() const { return generation_; }
    const std::optional<QString> &error() const { return error_; }
    bool isDisposed() const { return disposed_; }
    // Counts every change of the rows other than rows appended at the end (a fresh first page, a row
    // replaced, patched or removed, the rows cleared or put back), in values no other list uses: a
    // view that took the rows at one revision and finds it unchanged knows that the rows it holds are
    // still the list's first rows and that only the rows after them are new.
    quint64 rowsRevision() const { return rowsRevision_; }
    // The token of the read in flight, if any.
    std::shared_ptr<ApiCancellation> pendingRead() const { return running_; }

    // The holder may report its other operations' failures here, so that the page shows one error.
    // Notifies unless told not to (the holder notifies once for several changes).
    void setError(std::optional<QString> error, bool notify = true);
    // The text a non-service failure sets (default: defaultFailureText).
    void setFailureText(QString text) { failureText_ = std::move(text); }
    // In place of the two rules above: the error of a failed load is what `describe` makes of the
    // failure (a cancellation still sets none).
    void describeFailuresWith(std::function<QString(std::exception_ptr)> describe) {
        describeFailure_ = std::move(describe);
    }

    void setRepeats(Repeats repeats) { repeats_ = repeats; }
    Repeats repeats() const { return repeats_; }
    void setPaging(Paging paging) { paging_ = paging; }
    Paging paging() const { return paging_; }

    // A search typed but not yet sent: abandons the running load and shows the old rows as
    // unconfirmed (loading, first page not loaded, no further page) until the next fresh load.
    void prepare();
    // Abandons any running or prepared load and clears the loading flags, silently.
    void cancel();
    // Back to the state of a new list (no rows, nothing loading, no error), abandoning any load;
    // true when something was held. Silent: the holder notifies.
    bool clear();
    // Nothing loads any more and no answer in flight is applied.
    void dispose();

signals:
    void changed();

protected:
    // Starts a load: a new generation and token for a fresh one. Returns the token for the read.
    std::shared_ptr<ApiCancellation> beginLoad(bool fresh);
    // Whether the answer of the load of `generation` may still be applied.
    bool isCurrent(quint64 generation) const { return !disposed_ && generation == generation_; }
    void finishLoad(const std::shared_ptr<ApiCancellation> &token);
    void failLoad(std::exception_ptr failure);
    void abandonRead();
    virtual void clearRows() = 0;
    virtual bool hasRows() const = 0;
    // The rows changed otherwise than by an append: a new rowsRevision.
    void rowsEdited();

    bool loading_ = false;
    bool loadingMore_ = false;
    bool firstPageLoaded_ = true;
    bool hasMore_ = true;
    int nextPage_ = 1;
    int lastPage_ = 1;
    int currentPage_ = 1;
    std::optional<int> total_;
    quint64 generation_ = 0;
    std::optional<QString> error_;
    bool disposed_ = false;
    std::shared_ptr<ApiCancellation> running_;
    QString failureText_;
    std::function<QString(std::exception_ptr)> describeFailure_;
    Repeats repeats_ = Repeats::KeepFirst;
    Paging paging_ = Paging::LastPage;
    quint64 rowsRevision_ = 0;
};

template <typename T>
class PagedList : public PagedListBase {
public:
    // Reads page `page`, abandoning the read when `cancellation` is cancelled.
    using Fetch =
        std::function<QCoro::Task<Page<T>>(int page, std::shared_ptr<ApiCancellation> cancellation)>;
    using IdOf = std::function<qint64(const T &)>;
    // The text that tells rows apart, for lists whose ids are not whole numbers.
    using KeyOf = std::function<QString(const T &)>;
    // A fresh load begun by `startFresh`: its generation and the token its read may be cancelled by.
    struct FreshLoad {
        quint64 generation = 0;
        std::shared_ptr<ApiCancellation> cancellation;
    };

    explicit PagedList(Fetch fetch, QObject *parent = nullptr)
        : PagedList(
              std::move(fetch), [](const T &row) { return static_cast<qint64>(row.id); }, parent) {}
    PagedList(Fetch fetch, IdOf idOf, QObject *parent = nullptr)
        : PagedListBase(parent), fetch_(std::move(fetch)), idOf_(std::move(idOf)) {}

    const QList<T> &items() const { return items_; }
    // Called with each page as it is applied (after the rows are merged, before `changed()`), for a
    // holder that keeps keys of the reply beside the rows (a summary).
    void setOnPageApplied(std::function<void(const Page<T> &page, bool fresh)> applied) {
        applied_ = std::move(applied);
    }
    // The row at `index`, to change in place (a figure patched after a write); the holder notifies.
    T &itemAt(qsizetype index) {
        forgetPlaces(); // the caller may change anything, the id too
        rowsEdited();
        return items_[index];
    }
    qint64 idOf(const T &row) const { return idOf_(row); }
    // Rows for which `keyless` holds carry no id to merge by: each is appended as sent.
    void setKeyless(std::function<bool(const T &)> keyless) {
        keyless_ = std::move(keyless);
        forgetPlaces();
    }
    // Rows are told apart by `keyOf` from now on (see the rules above).
    void setKeyOf(KeyOf keyOf) {
        keyOf_ = std::move(keyOf);
        forgetPlaces();
    }

    // The last page a page reply points at: its "last_page", else the page after it when the reply
    // holds a non-null "next_page_url", else the page itself.
    static int lastPageOf(const Page<T> &page, Paging paging = Paging::LastPage) {
        if (page.lastPage && paging == Paging::LastPage)
            return *page.lastPage;
        const bool more =
            page.reply.has("next_page_url") && page.currentPage < std::numeric_limits<int>::max();
        return more ? page.currentPage + 1 : page.currentPage;
    }

    // Loads page 1 afresh; completes when the load has ended, however it ended. Never throws.
    QCoro::Task<> reload(Reload mode = Reload::KeepRows) {
        if (disposed_)
            co_return;
        if (mode == Reload::ClearRows)
            clearRows();
        const std::shared_ptr<ApiCancellation> token = beginLoad(true);
        co_await run(token, generation_, 1, true);
    }

    // Loads page `page` afresh in place of the rows, for a list shown a page at a time (a pager);
    // completes when the load has ended, however it ended. Never throws.
    QCoro::Task<> loadPage(int page, Reload mode = Reload::KeepRows) {
        if (disposed_)
            co_return;
        if (mode == Reload::ClearRows)
            clearRows();
        const std::shared_ptr<ApiCancellation> token = beginLoad(true);
        co_await run(token, generation_, page, true);
    }

    // Loads the next page (page 1 again when the first page never arrived); see the rules above.
    QCoro::Task<> loadMore() {
        if (disposed_ || loading_ || loadingMore_)
            co_return;
        if (!firstPageLoaded_) {
            co_await reload();
            co_return;
        }
        if (!hasMore_)
            co_return;
        const std::shared_ptr<ApiCancellation> token = beginLoad(false);
        co_await run(token, generation_, nextPage_, false);
    }

    // Begins a fresh load as reload() does, for a page the holder reads itself (see the rules above).
    FreshLoad startFresh(Reload mode = Reload::KeepRows) {
        if (disposed_)
            return FreshLoad{generation_, ApiCancellation::create()};
        if (mode == Reload::ClearRows)
            clearRows();
        std::shared_ptr<ApiCancellation> token = beginLoad(true);
        return FreshLoad{generation_, std::move(token)};
    }
    // Whether no newer load has started since `load`.
    bool isCurrentLoad(const FreshLoad &load) const { return isCurrent(load.generation); }
    // Applies the first page of `load` and ends it; false (nothing changed) when it is no longer current.
    bool finishFresh(const FreshLoad &load, const Page<T> &page) {
        if (!isCurrent(load.generation))
            return false;
        merge(page, 1, true);
        if (applied_)
            applied_(page, true);
        finishLoad(load.cancellation);
        return true;
    }
    // Ends `load` with its failure, as a failed reload() ends; false when it is no longer current.
    bool failFresh(const FreshLoad &load, std::exception_ptr failure) {
        if (!isCurrent(load.generation))
            return false;
        failLoad(std::move(failure));
        finishLoad(load.cancellation);
        return true;
    }

    // Puts `row` in place of the first row with its id; false when there is none.
    bool replaceFirst(const T &row) {
        const qint64 id = idOf_(row);
        for (qsizetype i = 0; i < items_.size(); ++i) {
            if (idOf_(items_.at(i)) == id) {
                items_[i] = row;
                rowsEdited();
                emit changed();
                return true;
            }
        }
        return false;
    }
    // Puts `rows` back as the list's rows: an optimistic change the service refused, undone.
    void restoreRows(QList<T> rows) {
        items_ = std::move(rows);
        forgetPlaces();
        rowsEdited();
        emit changed();
    }
    // Removes every row with the id; the count removed.
    qsizetype removeAll(qint64 id) {
        const qsizetype removed = items_.removeIf([this, id](const T &row) { return idOf_(row) == id; });
        if (removed > 0) {
            forgetPlaces();
            rowsEdited();
            emit changed();
        }
        return removed;
    }

protected:
    void clearRows() override {
        rowsEdited();
        items_.clear();
        places_.clear();
        keyPlaces_.clear();
        placesKnown_ = true;
    }
    bool hasRows() const override { return !items_.isEmpty(); }

private:
    QCoro::Task<> run(std::shared_ptr<ApiCancellation> token, quint64 generation, int page, bool fresh) {
        const QPointer<PagedListBase> self(this);
        std::optional<Page<T>> answer;
        std::exception_ptr failure;
        try {
            QCoro::Task<Page<T>> read = fetch_(page, token);
            answer.emplace(co_await std::move(read));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || !isCurrent(generation))
            co_return;
        if (answer) {
            merge(*answer, page, fresh);
            if (applied_)
                applied_(*answer, fresh);
        } else
            failLoad(failure);
        finishLoad(token);
    }

    // A next page is appended in place: only its own rows are looked up in the index of the ids held,
    // which the list keeps from page to page (the list held is not copied nor its ids hashed again
    // for every page).
    void merge(const Page<T> &answer, int page, bool fresh) {
        if (fresh) {
            rowsEdited();
            items_.clear();
            places_.clear();
            keyPlaces_.clear();
            placesKnown_ = true;
        } else if (!placesKnown_) {
            indexPlaces();
        }
        for (const T &row : answer.items) {
            if (keyless_ && keyless_(row)) {
                items_.append(row);
                continue;
            }
            const std::optional<qsizetype> held = placeOf(row);
            if (held) {
                if (repeats_ == Repeats::TakeNewer) {
                    items_[*held] = row;
                    rowsEdited();
                }
                continue;
            }
            remember(row, items_.size());
            items_.append(row);
        }
        firstPageLoaded_ = true;
        currentPage_ = answer.currentPage;
        total_ = answer.total;
        lastPage_ = lastPageOf(answer, paging_);
        hasMore_ = page < lastPage_;
        nextPage_ = page + 1;
    }

    // The place of each id held, made again after a change that moved rows or may have changed ids.
    void indexPlaces() {
        places_.clear();
        keyPlaces_.clear();
        places_.reserve(items_.size());
        for (qsizetype i = 0; i < items_.size(); ++i)
            if (!keyless_ || !keyless_(items_.at(i)))
                remember(items_.at(i), i);
        placesKnown_ = true;
    }
    void forgetPlaces() {
        places_.clear();
        keyPlaces_.clear();
        placesKnown_ = false;
    }
    // The place of the row held with the same id (or key), if any.
    std::optional<qsizetype> placeOf(const T &row) const {
        if (keyOf_) {
            const auto held = keyPlaces_.constFind(keyOf_(row));
            return held == keyPlaces_.constEnd() ? std::nullopt : std::optional<qsizetype>(*held);
        }
        const auto held = places_.constFind(idOf_(row));
        return held == places_.constEnd() ? std::nullopt : std::optional<qsizetype>(*held);
    }
    void remember(const T &row, qsizetype place) {
        if (keyOf_)
            keyPlaces_.insert(keyOf_(row), place);
        else
            places_.insert(idOf_(row), place);
    }

    Fetch fetch_;
    IdOf idOf_;
    QList<T> items_;
    QHash<qint64, qsizetype> places_; // id -> its row in items_, while placesKnown_
    KeyOf keyOf_;
    QHash<QString, qsizetype> keyPlaces_; // with keyOf_: key -> its row in items_, while placesKnown_
    bool placesKnown_ = true;
    std::function<void(const Page<T> &, bool)> applied_;
    std::function<bool(const T &)> keyless_;
};
