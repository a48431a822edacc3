#pragma once

#include "core/one_shot_clock.h"
#include "ui/kit/page_scope.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>

class AppLoading;
class QAction;
class AppTextField;
class BusinessEmptyState;
class CollectionPanel;
class FloatingActionButton;
class FormNotice;
class LazyWidgetList;
class QLabel;
class QScrollBar;
class QVBoxLayout;
class TextController;
class QMenu;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class RecordListModelBase;
class RecordListView;
class PageAppBar;

// The frame of a long list page, from the top: the app bar (title centred, a refresh button), the
// search field, a thin progress bar while a load runs over rows already shown, the notice that the
// rows shown are the previous results while a newer load is pending behind them (not after it
// failed), the error row with its
// retry, and the list itself: the record cards of the model (RecordListView), or a spinner while the
// first page loads, or the error state (a failed load with no cards: crossed-out cloud, the error and
// the retry; never the empty state), or the empty state; a small spinner under the cards while the
// next page loads, or, on a page that asks for it, the footer that offers the next page; the floating
// add button over it all.
//
// The page owns the data and the requests; the shell shows the state it is given and calls the
// page back. A list over a holder's PagedList binds in one call with bindList (list_binding.h; the
// customer list is the example), a PagedList the page holds itself (a picker's) with bindOwnList;
// a page with a short list of another kind gives its loads to bind() and its state to setState()
// (the accounts page). By hand, a page built on it:
//
//     model_ = new RecordListModel<Supplier>(presentSupplier, this);
//     shell_ = new ListPageShell({.title = "Iibiyeyaasha", .searchHint = "Raadi...",
//                                 .emptyText = "Ma jiraan iibiyeyaal.", .emptyIcon = icon,
//                                 .addLabel = "Ku dar", .onAdd = [this] { add(); },
//                                 .onSearchEdited = [this](const QString &t) { holder->prepareSearch(t); },
//                                 .onSearch = [this](const QString &) { load(true); },
//                                 .onRefresh = [this] { return load(true); },
//                                 .onRetry = [this] { load(false); },
//                                 .onLoadMore = [this] { load(false); },
//                                 .onOpen = [this](int row) { open(model_->at(row)); },
//                                 .rowActions = [this](int row) { return actionsFor(model_->at(row)); }},
//                                model_, this);
//     // on every notice of the holder:
//     model_->setRows(holder->suppliers());
//     shell_->setState({.loading = holder->isLoading(), .loadingMore = holder->isLoadingMore(),
//                       .confirmed = holder->firstPageLoaded(), .hasMore = holder->hasMore(),
//                       .error = holder->error().value_or(QString())});
//
// Behaviour:
// - Texts given are source texts, shown through appText (again on a change of language); the error
//   is shown through appErrorText.
// - Search: every edit calls onSearchEdited at once and, `searchDelayMs` after the last edit,
//   onSearch; Enter in the field calls onSearch at once and stops the pending one. Down moves into
//   the list.
// - Refresh (the app bar's button or F5) runs onRefresh with a spinner that stays until it ends, one
//   at a time, with or without cards (an empty or failed list is read again as well); the button is
//   enabled whenever refresh would run.
// - Next page: onLoadMore whenever the list is scrolled to within `loadMoreDistance` of its end, and
//   after each change when the cards do not reach that far (a first page that does not fill the
//   view), unless a load runs, no page is left, the first page is unconfirmed or an error is shown.
//   While an error is shown nothing loads by itself, scrolled or not: only the retry loads again.
//   A page that sets `loadMoreOnScroll` false loads the next page only from the footer's button.
// - Footer (a page that gives `loadMoreLabel`): under the cards, while a next page loads, its
//   spinner; else, after a failed load, the error and a button `retryLabel` (onRetry); else, while a
//   further page exists, a button `loadMoreLabel` (onLoadMore). The error row above the list is then
//   not shown: the footer says it.
// - Pager (a page that gives `nextLabel`, for a list read a page at a time): under the list, with
//   the cards or the empty state but not while loading nor after a failure, the line `pageLine`
//   makes, then the buttons `previousLabel` and `nextLabel`, which call onPage with the page before
//   and after the state's `page`; the first only from page 2 on, the second only below `lastPage`.
// - Rows: a click or Enter on a card calls onOpen; its menu button, a right click, the Menu key or
//   Shift+F10 open a menu of rowActions. Both are ignored while the list is not interactive (the
//   first page unconfirmed or a load running), so that rows of an unconfirmed search cannot be
//   opened, edited or deleted.
//
// A settings catalogue (a short list the page filters by itself) is the same shell with other
// defaults, `settingsDefaults()`: its rows are widgets given by setWidgetRows() and built as they
// come into view, and everything scrolls as one body, top to bottom: a panel with the optional
// notice and the search field ("Raadi", a clear button while it holds text); then, while loading, a
// busy indicator filling the view (even over rows already shown); else, with an error and no rows,
// the error state; else the error row above the rows; else the empty state; then the optional
// footer (not while loading) and the brand footer with `spaceUnderFooter` pixels under it.
class ListPageShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultLoadMoreDistance = 200;
    static constexpr int spaceUnderFooter = 88;
    enum class Rows { records, widgets };
    struct RowAction {
        QString text{}; // source text
        QIcon icon{};
        std::function<void()> run{};
    };
    struct Params {
        QString title{};
        QString searchHint{};
        QString emptyText{};
        // Under the empty state's title (a source text); empty: none.
        QString emptyMessage{};
        QIcon emptyIcon{};
        QString addLabel{}; // empty: no floating button
        QIcon addIcon{};
        std::function<void()> onAdd{};
        std::function<void(const QString &text)> onSearchEdited{};
        std::function<void(const QString &text)> onSearch{};
        std::function<QCoro::Task<>()> onRefresh{};
        std::function<void()> onRetry{};
        std::function<void()> onLoadMore{};
        std::function<void(int row)> onOpen{};
        std::function<QList<RowAction>(int row)> rowActions{};
        int searchDelayMs = 350;
        // False: typing searches nothing; Enter searches, and so does the field's clear button
        // (tooltip "Nadiifi"), which empties it.
        bool searchWhileTyping = true;
        // Shown under the search field (filters of the list); the shell takes it over.
        QWidget *filters = nullptr;
        // Shown above the search field (the page's heading and its actions); the shell takes it over.
        QWidget *header = nullptr;
        // The text of the notice over rows kept while a newer load is pending.
        QString previousResultsNotice =
            QStringLiteral("Natiijooyinkii hore ayaa muuqda inta raadinta cusub la xaqiijinayo.");
        QString retryLabel = QStringLiteral("Dib u tijaabi");
        // The title of the error state (a failed load with no cards), the error under it; empty: the
        // error itself is the title.
        QString errorTitle = QStringLiteral("Xogta lama soo helin.");
        // Non-empty: the footer under the cards (see above) with this label on its button.
        QString loadMoreLabel{};
        // False: the next page loads only from the footer's button (and its retry), never by a
        // scroll or to fill the view.
        bool loadMoreOnScroll = true;
        // How near the end of the list a scroll asks for the next page, in pixels.
        int loadMoreDistance = defaultLoadMoreDistance;
        // Cards of the model, or widgets of setWidgetRows().
        Rows rows = Rows::records;
        // The field's floating label (a source text); empty: none.
        QString searchLabel{};
        // The tooltip of the field's clear button; empty: "Nadiifi", and the button only on a list
        // that searches on Enter.
        QString clearLabel{};
        // Holds the search text; none: the shell keeps its own.
        TextController *searchController = nullptr;
        // False: refresh (the button and F5) waits while a load runs, the next page's included.
        bool refreshWhileLoading = true;
        // False: no search field (a list the page neither searches nor filters).
        bool searchable = true;
        // Widget lists: false, an empty list shows nothing in place of the empty state.
        bool emptyState = true;
        // Widget lists: false, no brand footer under the rows.
        bool brandFooter = true;
        // What the app bar's refresh button does when it is not what F5 does (a refresh that keeps
        // the filters beside F5's that clears them); none: refresh().
        std::function<void()> onRefreshButton{};
        // The state's error is a display text already (shown as given, not as a service's message).
        bool errorAsGiven = false;
        // False: the app bar has no refresh button (a list the page reads again only on its own).
        bool refreshButton = true;
        // Non-empty: the pager under the list (see above), with these source texts on its buttons.
        QString previousLabel{};
        QString nextLabel{};
        // The pager's line, made again on every change of the state or the language.
        std::function<QString()> pageLine{};
        std::function<void(int page)> onPage{};
    };
    // The rows of a widget list (Rows::widgets).
    struct WidgetRows {
        int count = 0;
        std::function<QWidget *(int index)> builder{};
        QString emptyText{};       // shown as given; empty: the shell's own
        QString notice{};          // shown as given above the search field; empty: none
        QWidget *footer = nullptr; // under the rows; the shell takes it over
    };
    // A settings catalogue: widget rows, the search labelled, the errors said with "Cilad ayaa
    // dhacday" and "Isku day mar kale".
    static Params settingsDefaults();
    struct State {
        bool loading = false;     // the first page (or a prepared search) is loading
        bool loadingMore = false; // the next page is loading
        bool confirmed = true;    // the first page of the current search has arrived
        bool hasMore = false;     // a further page exists
        QString error{};          // empty: none
        // A line under the error where the error takes the list's place (the failed request's
        // status), shown as given; empty: none.
        QString errorDetail{};
        int page = 1;     // the pager's page shown
        int lastPage = 1; // and the last page there is
        // The page shows content of the list's own in its header (a summary above the rows): with
        // no rows and no load running the list stays in place, empty, instead of the empty state or
        // the failure in its place, and the page tells a failure itself (no error row, no error line
        // in the footer; the footer's retry button stays).
        bool headerContent = false;
    };

    // What a bound list loads (bind(); see bindList in list_binding.h for a holder's PagedList).
    struct Loads {
        // Page 1 afresh for the search text shown: the first load, a search, refresh, a retry while
        // no rows are shown. Required.
        std::function<QCoro::Task<>(QString search)> reload{};
        // The next page (and a retry over rows already shown); none: the list has one page.
        std::function<QCoro::Task<>()> loadMore{};
        // A search typed but not yet sent (its delay runs).
        std::function<void(const QString &search)> prepare{};
        // The page closes: what runs is dropped.
        std::function<void()> cancel{};
        // A page of a list read a page at a time (the pager's buttons).
        std::function<QCoro::Task<>(int page)> loadPage{};
        // The first load when it is more than `reload` (the page also reads what its filters offer).
        std::function<void()> firstLoad{};
        // Whether a search (after its delay, or Enter) reloads; false on a list the page filters
        // itself.
        bool searchReloads = true;
    };

    ListPageShell(Params params, RecordListModelBase *model, QWidget *parent = nullptr);
    ~ListPageShell() override;

    // Binds the shell to what the page's list loads: the first load runs once the shell has first
    // been shown and laid out; the search (after its delay, or at once on Enter), refresh, retry and
    // the next page call `loads`, each where the page gave no handler of its own in its Params.
    void bind(Loads loads);
    // A bound list's first page again for the search shown (the scope it was loaded for changed);
    // before the first load nothing, since that load follows the first showing.
    void reloadNow();
    // Whether a bound list's first load has been started.
    bool hasStarted() const { return started_; }
    // A load that has nothing to do (the page is in no frame, or signed out).
    static QCoro::Task<> nothing();

    void setState(State state);
    // The rows of a widget list and the state to show them in.
    void setWidgetRows(WidgetRows rows, State state);
    const WidgetRows &widgetRows() const { return widgetRows_; }
    // The rows of a widget list built so far (those in view and near it), in order.
    QList<QWidget *> builtRows() const;
    // A new title (a source text).
    void setTitle(const QString &title);
    // A new label of the floating add button (a source text).
    void setAddLabel(const QString &label);
    const State &state() const { return state_; }
    // Whether rows react to clicks, Enter and their menu.
    bool isInteractive() const { return state_.confirmed && !state_.loading; }

    QString searchText() const;
    // Stops a pending search (the page closes or searches by itself).
    void cancelPendingSearch() { debounce_.reset(); }
    bool hasPendingSearch() const { return debounce_ && debounce_->isPending(); }
    // The clock the search delay runs on (the event loop's unless another is given).
    void setClock(std::shared_ptr<OneShotClock> clock) { clock_ = std::move(clock); }
    void refresh();
    bool isRefreshing() const { return refreshing_; }

    PageAppBar *appBar() const { return appBar_; }
    AppTextField *searchField() const { return search_; }
    RecordListView *view() const { return view_; }       // null on a widget list
    LazyWidgetList *rowList() const { return rowList_; } // null on a record list
    QScrollBar *verticalScrollBar() const;
    QAction *clearSearchAction() const { return clearAction_; }
    // The notice above the search field of a widget list.
    FormNotice *topNotice() const { return topNotice_; }
    QProgressBar *progressBar() const { return progress_; }
    FormNotice *noticeBox() const { return notice_; }
    QWidget *errorRow() const { return errorRow_; }
    QLabel *errorLabel() const { return errorLabel_; }
    QPushButton *retryButton() const { return retry_; }
    AppLoading *loadingIndicator() const { return loading_; }
    BusinessEmptyState *emptyState() const { return empty_; }
    // The error state: shown in place of the empty state when a load failed with no cards.
    BusinessEmptyState *errorState() const { return errorState_; }
    QWidget *moreIndicator() const { return moreSpinner_; }
    // The footer under the cards (pages with a load-more label), its error line and its button.
    QWidget *footer() const { return moreRow_; }
    QLabel *footerError() const { return footerError_; }
    QPushButton *footerButton() const { return footerButton_; }
    // The pager (pages with a next label), its line and its buttons; null without one.
    QWidget *pager() const { return pager_; }
    QLabel *pageLine() const { return pageLine_; }
    QPushButton *previousButton() const { return previous_; }
    QPushButton *nextButton() const { return next_; }
    int loadMoreDistance() const { return params_.loadMoreDistance; }
    FloatingActionButton *addButton() const { return add_; }
    QToolButton *refreshButton() const { return refreshButton_; }
    AppLoading *refreshSpinner() const;
    QMenu *openMenu() const; // the row menu on screen, if any

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildSearch(QVBoxLayout *layout);
    void buildWidgetBody();
    void buildPager(QVBoxLayout *layout);
    void applyPager(bool shown);
    void layOutWidgetRows(bool errorInPlace, const QString &error);
    void retry();
    bool refreshWaits() const;
    void retranslate();
    void applyState();
    void keepFocusInList(QWidget *old);
    QMetaObject::Connection focusWatch_;
    void scheduleFillCheck();
    void checkNearEnd(bool fromScroll);
    void openRow(int row);
    void showMenu(int row, const QPoint &globalPos);
    QCoro::Task<> runRefresh();
    int rowCount() const;

    Params params_;
    State state_;
    WidgetRows widgetRows_;
    QPointer<RecordListModelBase> model_;
    PageAppBar *appBar_;
    QToolButton *refreshButton_;
    AppTextField *search_;
    QProgressBar *progress_;
    FormNotice *notice_;
    QWidget *errorRow_;
    QLabel *errorLabel_;
    QPushButton *retry_;
    QStackedWidget *stack_;
    RecordListView *view_ = nullptr;
    LazyWidgetList *rowList_ = nullptr;
    CollectionPanel *searchPanel_ = nullptr;
    FormNotice *topNotice_ = nullptr;
    QWidget *footerRow_ = nullptr;
    QVBoxLayout *footerLayout_ = nullptr;
    QPointer<QWidget> footerWidget_;
    QWidget *brandRow_ = nullptr;
    TextController *ownSearch_;
    AppLoading *loading_;
    BusinessEmptyState *empty_;
    BusinessEmptyState *errorState_;
    QWidget *moreRow_;
    QWidget *moreSpinner_;
    QLabel *footerError_;
    QPushButton *footerButton_;
    QWidget *pager_ = nullptr;
    QLabel *pageLine_ = nullptr;
    QPushButton *previous_ = nullptr;
    QPushButton *next_ = nullptr;
    QAction *clearAction_ = nullptr;
    FloatingActionButton *add_ = nullptr;
    QWidget *refreshDisc_;
    QPointer<QMenu> menu_;
    std::shared_ptr<OneShotClock> clock_ = OneShotClock::system();
    std::unique_ptr<OneShotClock::Timer> debounce_;
    bool refreshing_ = false;
    bool fillCheckQueued_ = false;
    Loads loads_;
    bool started_ = false;
    PageScope launches_; // the loads started and not awaited
};
