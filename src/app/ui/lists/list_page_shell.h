#pragma once

#include "core/one_shot_clock.h"
#include "ui/lists/list_body.h"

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
class TextController;
class QProgressBar;
class QPushButton;
class QToolButton;
class RecordListModelBase;
class RecordListView;
class PageAppBar;

// A long list page: the app bar (title centred, a refresh button), the search field, the list's body
// under them (ListBody: the states, the cards or widget rows, the next page, the retry) and the
// floating add button over it all.
//
// The page owns the data and the requests; the shell shows the state it is given and calls the
// page back. A list over a holder's PagedList binds in one call with bindList (list_binding.h; the
// customer list is the example), a PagedList the page holds itself (a picker's) likewise; a page
// with a short list of widget rows gives its loads to bind() and its rows to setWidgetRows() (the
// accounts page).
//
// Behaviour beside the body's (list_body.h):
// - Texts given are source texts, shown through appText (again on a change of language).
// - Search: every edit calls onSearchEdited at once and, `searchDelayMs` after the last edit,
//   onSearch; Enter in the field calls onSearch at once and stops the pending one. Down moves into
//   the list.
// - Refresh (the app bar's button or F5) runs onRefresh with a spinner that stays until it ends, one
//   at a time, with or without cards (an empty or failed list is read again as well); the button is
//   enabled whenever refresh would run.
//
// A settings catalogue (a short list the page filters by itself) is the same shell with other
// defaults, `settingsDefaults()`: its rows are widgets, and the panel with the optional notice and
// the search field ("Raadi", a clear button while it holds text) scrolls with them.
class ListPageShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultLoadMoreDistance = ListBody::defaultLoadMoreDistance;
    static constexpr int spaceUnderFooter = ListBody::spaceUnderFooter;
    using Rows = ListBody::Rows;
    using RowAction = ListBody::RowAction;
    using WidgetRows = ListBody::WidgetRows;
    using State = ListBody::State;
    using Loads = ListBody::Loads;
    // The fields the body also has mean what they mean there (list_body.h).
    struct Params {
        QString title{};
        QString searchHint{};
        QString emptyText{};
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
        QString previousResultsNotice =
            QStringLiteral("Natiijooyinkii hore ayaa muuqda inta raadinta cusub la xaqiijinayo.");
        QString retryLabel = QStringLiteral("Dib u tijaabi");
        QString errorTitle = QStringLiteral("Xogta lama soo helin.");
        QString loadMoreLabel{};
        bool loadMoreOnScroll = true;
        int loadMoreDistance = defaultLoadMoreDistance;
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
        bool emptyState = true;
        bool brandFooter = true;
        // What the app bar's refresh button does when it is not what F5 does (a refresh that keeps
        // the filters beside F5's that clears them); none: refresh().
        std::function<void()> onRefreshButton{};
        bool errorAsGiven = false;
        // False: the app bar has no refresh button (a list the page reads again only on its own).
        bool refreshButton = true;
        QString previousLabel{};
        QString nextLabel{};
        std::function<QString()> pageLine{};
        std::function<void(int page)> onPage{};
    };
    // A settings catalogue: widget rows, the search labelled, the errors said with "Cilad ayaa
    // dhacday" and "Isku day mar kale".
    static Params settingsDefaults();

    ListPageShell(Params params, RecordListModelBase *model, QWidget *parent = nullptr);
    ~ListPageShell() override;

    // Binds the list to what it loads (ListBody::bind); the search (after its delay, or at once on
    // Enter) and refresh call `loads` as well, each where the page gave no handler of its own.
    void bind(Loads loads);
    // A bound list's first page again for the search shown (the scope it was loaded for changed);
    // before the first load nothing, since that load follows the first showing.
    void reloadNow();
    bool hasStarted() const { return body_->hasStarted(); }
    static QCoro::Task<> nothing() { return ListBody::nothing(); }

    void setState(State state) { body_->setState(std::move(state)); }
    // The rows of a widget list and the state to show them in.
    void setWidgetRows(WidgetRows rows, State state);
    const WidgetRows &widgetRows() const { return body_->widgetRows(); }
    QList<QWidget *> builtRows() const { return body_->builtRows(); }
    // A new title (a source text).
    void setTitle(const QString &title);
    // A new label of the floating add button (a source text).
    void setAddLabel(const QString &label);
    const State &state() const { return body_->state(); }
    bool isInteractive() const { return body_->isInteractive(); }

    QString searchText() const;
    // Stops a pending search (the page closes or searches by itself).
    void cancelPendingSearch() { debounce_.reset(); }
    bool hasPendingSearch() const { return debounce_ && debounce_->isPending(); }
    // The clock the search delay runs on (the event loop's unless another is given).
    void setClock(std::shared_ptr<OneShotClock> clock) { clock_ = std::move(clock); }
    void refresh();
    bool isRefreshing() const { return refreshing_; }

    ListBody *body() const { return body_; }
    PageAppBar *appBar() const { return appBar_; }
    AppTextField *searchField() const { return search_; }
    QAction *clearSearchAction() const { return clearAction_; }
    // The notice above the search field of a widget list.
    FormNotice *topNotice() const { return topNotice_; }
    FloatingActionButton *addButton() const { return add_; }
    QToolButton *refreshButton() const { return refreshButton_; }
    AppLoading *refreshSpinner() const;
    // The body's parts, for the pages and their tests.
    RecordListView *view() const { return body_->view(); }
    LazyWidgetList *rowList() const { return body_->rowList(); }
    QScrollBar *verticalScrollBar() const { return body_->verticalScrollBar(); }
    QProgressBar *progressBar() const { return body_->progressBar(); }
    FormNotice *noticeBox() const { return body_->noticeBox(); }
    QWidget *errorRow() const { return body_->errorRow(); }
    QLabel *errorLabel() const { return body_->errorLabel(); }
    QPushButton *retryButton() const { return body_->retryButton(); }
    AppLoading *loadingIndicator() const { return body_->loadingIndicator(); }
    BusinessEmptyState *emptyState() const { return body_->emptyState(); }
    BusinessEmptyState *errorState() const { return body_->errorState(); }
    QWidget *moreIndicator() const { return body_->moreIndicator(); }
    QWidget *footer() const { return body_->footer(); }
    QLabel *footerError() const { return body_->footerError(); }
    QPushButton *footerButton() const { return body_->footerButton(); }
    QWidget *pager() const { return body_->pager(); }
    QLabel *pageLine() const { return body_->pageLine(); }
    QPushButton *previousButton() const { return body_->previousButton(); }
    QPushButton *nextButton() const { return body_->nextButton(); }
    int loadMoreDistance() const { return body_->loadMoreDistance(); }
    QMenu *openMenu() const { return body_->openMenu(); }

private:
    void buildSearch();
    bool refreshWaits() const;
    void retranslate();
    void showTopNotice();
    void applyRefreshButton();
    QCoro::Task<> runRefresh();

    Params params_;
    PageAppBar *appBar_;
    QToolButton *refreshButton_;
    QWidget *searchRow_ = nullptr;
    AppTextField *search_;
    CollectionPanel *searchPanel_ = nullptr;
    FormNotice *topNotice_ = nullptr;
    TextController *ownSearch_;
    QAction *clearAction_ = nullptr;
    ListBody *body_;
    FloatingActionButton *add_ = nullptr;
    QWidget *refreshDisc_;
    std::shared_ptr<OneShotClock> clock_ = OneShotClock::system();
    std::unique_ptr<OneShotClock::Timer> debounce_;
    bool refreshing_ = false;
};
