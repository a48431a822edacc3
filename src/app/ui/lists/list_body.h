#pragma once

#include "ui/async/page_scope.h"

#include <QMenu>

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class AppLoading;
class BusinessEmptyState;
class FormNotice;
class LazyWidgetList;
class NearEndPager;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QStackedWidget;
class QVBoxLayout;
class RecordListModelBase;
class RecordListView;

// The body of a list, without a page around it: it fits a page (ListPageShell puts the app bar, the
// search and the add button over it), a tab or a picker. From the top: a thin progress bar while a
// load runs over rows already shown, the notice that the rows shown are the previous results while a
// newer load is pending behind them (not after it failed), the error row with its retry, and the list
// itself: the record cards of the model (RecordListView), or a spinner while the first page loads, or
// the error state (a failed load with no rows: crossed-out cloud, the error and the retry; never the
// empty state), or the empty state; a small spinner under the cards while the next page loads, or, on
// a list that asks for it, the footer that offers the next page.
//
// A list of widget rows (Rows::widgets, a short list built as its rows come into view) scrolls as one
// body, top to bottom: the optional leading panel; then, while loading, a busy indicator filling the
// view (even over rows already shown); else, with an error and no rows, the error state; else the
// error row above the rows; else the empty state; then the optional footer (not while loading) and
// the brand footer with `spaceUnderFooter` pixels under it.
//
// Behaviour:
// - Texts given are source texts, shown through appText (again on a change of language); the error
//   is shown through appErrorText unless `errorAsGiven`.
// - Loads (bind()): the first load runs once the body has first been shown and laid out; the retry
//   reads page 1 again while no rows are shown (or the list has one page), else the next page.
// - Next page: whenever the list is scrolled to within `loadMoreDistance` of its end, and after each
//   change when the cards do not reach that far (a first page that does not fill the view), unless a
//   load runs, no page is left, the first page is unconfirmed or an error is shown. While an error is
//   shown nothing loads by itself, scrolled or not: only the retry loads again. A list that sets
//   `loadMoreOnScroll` false loads the next page only from the footer's button.
// - Footer (a list that gives `loadMoreLabel`): under the cards, while a next page loads, its
//   spinner; else, after a failed load, the error and a button `retryLabel`; else, while a further
//   page exists, a button `loadMoreLabel`. The error row above the list is then not shown.
// - Pager (a list that gives `nextLabel`, read a page at a time): under the list, with the cards or
//   the empty state but not while loading nor after a failure, the line `pageLine` makes, then the
//   buttons `previousLabel` and `nextLabel`, which call onPage with the page before and after the
//   state's `page`; the first only from page 2 on, the second only below `lastPage`.
// - Rows: a click or Enter on a card calls onOpen; its menu button, a right click, the Menu key or
//   Shift+F10 open a menu of rowActions. Both are ignored while the list is not interactive (the
//   first page unconfirmed or a load running), so that rows of an unconfirmed search cannot be
//   opened, edited or deleted.
class ListBody : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultLoadMoreDistance = 200;
    static constexpr int spaceUnderFooter = 88;
    enum class Rows { records, widgets };
    // What fills the body now, for a page that reports it.
    enum class Shown { loading, failed, empty, rows };
    struct RowAction {
        QString text{}; // source text
        QIcon icon{};
        std::function<void()> run{};
    };
    struct Params {
        QString emptyText{};
        // Under the empty state's title (a source text); empty: none.
        QString emptyMessage{};
        QIcon emptyIcon{};
        // The text of the notice over rows kept while a newer load is pending.
        QString previousResultsNotice =
            QStringLiteral("Natiijooyinkii hore ayaa muuqda inta raadinta cusub la xaqiijinayo.");
        QString retryLabel = QStringLiteral("Dib u tijaabi");
        // The title of the error state (a failed load with no rows), the error under it; empty: the
        // error itself is the title.
        QString errorTitle = QStringLiteral("Xogta lama soo helin.");
        // Non-empty: the footer under the cards with this label on its button.
        QString loadMoreLabel{};
        bool loadMoreOnScroll = true;
        // How near the end of the list a scroll asks for the next page, in pixels.
        int loadMoreDistance = defaultLoadMoreDistance;
        Rows rows = Rows::records;
        // Widget lists: false, an empty list shows nothing in place of the empty state.
        bool emptyState = true;
        // Widget lists: false, no brand footer under the rows.
        bool brandFooter = true;
        // The state's error is a display text already (shown as given, not as a service's message).
        bool errorAsGiven = false;
        // Non-empty: the pager under the list, with these source texts on its buttons.
        QString previousLabel{};
        QString nextLabel{};
        // The pager's line, made again on every change of the state or the language.
        std::function<QString()> pageLine{};
        std::function<void(int page)> onPage{};
        std::function<void()> onRetry{};
        std::function<void()> onLoadMore{};
        std::function<void(int row)> onOpen{};
        std::function<QList<RowAction>(int row)> rowActions{};
        // Widget lists: the panel first in the scrolling body (the body takes it over), shown while
        // `leadingShown` or the rows carry a notice.
        QWidget *leading = nullptr;
        bool leadingShown = false;
        // Room kept under the last card (for a floating button over the list).
        int trailingSpace = 0;
        // The search text a load reads (page 1 again on a retry, reloadNow()); none: empty.
        std::function<QString()> searchText{};
    };
    // The rows of a widget list (Rows::widgets).
    struct WidgetRows {
        int count = 0;
        std::function<QWidget *(int index)> builder{};
        QString emptyText{};       // shown as given; empty: the body's own
        QString notice{};          // shown as given, in the leading panel; empty: none
        QWidget *footer = nullptr; // under the rows; the body takes it over
    };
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
    // What a bound list loads (see bindList in list_binding.h for a holder's PagedList).
    struct Loads {
        // Page 1 afresh for a search text: the first load, a search, refresh, a retry while no rows
        // are shown. Required.
        std::function<QCoro::Task<>(QString search)> reload{};
        // The next page (and a retry over rows already shown); none: the list has one page.
        std::function<QCoro::Task<>()> loadMore{};
        // A search typed but not yet sent (its delay runs).
        std::function<void(const QString &search)> prepare{};
        // The body closes: what runs is dropped.
        std::function<void()> cancel{};
        // A page of a list read a page at a time (the pager's buttons).
        std::function<QCoro::Task<>(int page)> loadPage{};
        // The first load when it is more than `reload` (the page also reads what its filters offer).
        std::function<void()> firstLoad{};
        // Whether a search (after its delay, or Enter) reloads; false on a list the page filters
        // itself.
        bool searchReloads = true;
    };

    ListBody(Params params, RecordListModelBase *model, QWidget *parent = nullptr);
    ~ListBody() override;

    // Binds the body to what its list loads: the first load once it has first been shown and laid
    // out; the retry, the next page and the pager call `loads`, each where no handler was given.
    void bind(Loads loads);
    const Loads &loads() const { return loads_; }
    // Page 1 afresh for `search`, owned by the body (dropped when it closes).
    void reload(const QString &search);
    // A bound list's first page again (the scope it was loaded for changed); before the first load
    // nothing, since that load follows the first showing.
    void reloadNow();
    bool hasStarted() const { return started_; }
    // A load that has nothing to do (the page is in no frame, or signed out).
    static QCoro::Task<> nothing();

    void setState(State state);
    void setWidgetRows(WidgetRows rows, State state);
    const WidgetRows &widgetRows() const { return widgetRows_; }
    QList<QWidget *> builtRows() const;
    const State &state() const { return state_; }
    Shown shown() const;
    bool isInteractive() const { return state_.confirmed && !state_.loading; }
    // Whether a refresh that waits for running loads would wait now.
    bool isBusy() const { return state_.loading || state_.loadingMore; }
    int rowCount() const;
    void retry();

    RecordListView *view() const { return view_; }       // null on a widget list
    LazyWidgetList *rowList() const { return rowList_; } // null on a record list
    QWidget *list() const;
    QScrollBar *verticalScrollBar() const;
    QProgressBar *progressBar() const { return progress_; }
    FormNotice *noticeBox() const { return notice_; }
    QWidget *errorRow() const { return errorRow_; }
    QLabel *errorLabel() const { return errorLabel_; }
    QPushButton *retryButton() const { return retry_; }
    // The retry the state offers now: the error state's where the failure takes the list's place,
    // else the error row's.
    QPushButton *shownRetryButton() const;
    AppLoading *loadingIndicator() const { return loading_; }
    BusinessEmptyState *emptyState() const { return empty_; }
    BusinessEmptyState *errorState() const { return errorState_; }
    QWidget *moreIndicator() const { return moreSpinner_; }
    QWidget *footer() const { return moreRow_; }
    QLabel *footerError() const { return footerError_; }
    QPushButton *footerButton() const { return footerButton_; }
    QWidget *pager() const { return pager_; }
    QLabel *pageLine() const { return pageLine_; }
    QPushButton *previousButton() const { return previous_; }
    QPushButton *nextButton() const { return next_; }
    int loadMoreDistance() const { return params_.loadMoreDistance; }
    QMenu *openMenu() const { return menu_; }
    // The top of the list's area, in the body's coordinates.
    int listTop() const;

signals:
    // The state or the rows shown changed.
    void stateShown();
    // The list had the focus and gave its place to a state (loading, empty, failed).
    void focusLeavesList();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildWidgetBody();
    void buildPager(QVBoxLayout *layout);
    void applyPager(bool shown);
    void layOutWidgetRows(bool errorInPlace, const QString &error);
    void retranslate();
    void applyState();
    void keepFocusInList(QWidget *old);
    bool mayLoadMore(bool fromScroll) const;
    void openRow(int row);
    void showMenu(int row, const QPoint &globalPos);

    Params params_;
    State state_;
    WidgetRows widgetRows_;
    QPointer<RecordListModelBase> model_;
    QMetaObject::Connection focusWatch_;
    QProgressBar *progress_;
    FormNotice *notice_;
    QWidget *errorRow_;
    QLabel *errorLabel_;
    QPushButton *retry_;
    QStackedWidget *stack_;
    RecordListView *view_ = nullptr;
    LazyWidgetList *rowList_ = nullptr;
    NearEndPager *pagerRule_ = nullptr;
    QWidget *footerRow_ = nullptr;
    QVBoxLayout *footerLayout_ = nullptr;
    QPointer<QWidget> footerWidget_;
    QWidget *brandRow_ = nullptr;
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
    QPointer<QMenu> menu_;
    Loads loads_;
    bool started_ = false;
    PageScope launches_; // the loads started and not awaited
};
