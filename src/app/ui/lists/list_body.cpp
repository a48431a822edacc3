/*
 * Shows a list together with its loading, empty, failed and load-more states, either as pages of a
 * stack around a record list or as rows of a widget list. State comes in through setState,
 * setWidgetRows or the model's signals, and applyState derives from it what is visible. Requests
 * go out through the callbacks in params_; bind fills the missing ones with tasks from loads_,
 * started through launches_. The first load waits for the first show after bind.
 */
#include "ui/lists/list_body.h"

#include "core/localization.h"
#include "ui/async/app_loading.h"
#include "ui/forms/form_section.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/app_button.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/lists/lazy_widget_list.h"
#include "ui/lists/near_end_pager.h"
#include "ui/lists/record_card_delegate.h"
#include "ui/lists/record_list_model.h"
#include "ui/lists/record_list_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

// Creates either view_ (record list) or rowList_ (widget list), never both; later methods tell the
// two modes apart by which one exists.
ListBody::ListBody(Params params, RecordListModelBase *model, QWidget *parent)
    : QWidget(parent), params_(std::move(params)), model_(model) {
    setObjectName(QStringLiteral("listBody"));
    // A "load more" control that goes while the next page loads leaves the focus in the list.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget *old, QWidget *) { keepFocusInList(old); });
    const bool widgets = params_.rows == Rows::widgets;
    QVBoxLayout *layout = kit::column(this, 0);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("listProgress"));
    // An empty range makes the bar run without a percentage, since the length of a load is not
    // known.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(2);
    layout->addWidget(progress_);
    progress_->setVisible(false);

    // applyState shows and hides this row through notice_->parentWidget(), so the notice must stay
    // its direct child; otherwise the row's margins would remain when the notice goes.
    auto *noticeRow = new QWidget(this);
    QVBoxLayout *noticeLayout = kit::column(noticeRow, -1, {16, 8, 16, 0});
    notice_ = new FormNotice({}, noticeRow);
    notice_->setObjectName(QStringLiteral("listNotice"));
    noticeLayout->addWidget(notice_);
    layout->addWidget(noticeRow);
    noticeRow->setVisible(false);

    errorRow_ = new QWidget(this);
    errorRow_->setObjectName(QStringLiteral("listErrorRow"));
    QHBoxLayout *errorLayout = kit::row(errorRow_, 8, {20, 8, 12, 0});
    errorLabel_ = kit::plainLabel(errorRow_, "listError");
    errorLabel_->setWordWrap(true);
    errorLayout->addWidget(errorLabel_, 1);
    retry_ = kit::textButton(QString(), kitIcon(KitIcon::refresh), errorRow_);
    retry_->setObjectName(QStringLiteral("listRetry"));
    errorLayout->addWidget(retry_);
    connect(retry_, &QPushButton::clicked, this, &ListBody::retry);
    // On a widget list the error row stays out of this layout and scrolls with the rows instead;
    // layOutWidgetRows adds it above the items.
    if (!widgets)
        layout->addWidget(errorRow_);

    stack_ = new QStackedWidget(this);
    if (!widgets) {
        view_ = new RecordListView(stack_);
        view_->setRecordModel(model);
        stack_->addWidget(view_);
        if (params_.trailingSpace > 0)
            view_->cardDelegate()->setTrailingSpace(params_.trailingSpace);
    }
    // The states that fill the view: pages of the stack on a record list, rows of the body on a
    // widget list.
    auto stateBox = [this, widgets](QWidget *state, bool centred) {
        // The layout makes the box the parent of the state widget. Later code shows the box
        // through parentWidget(), so no further widget may come between them.
        auto *box = new QWidget(stack_);
        box->setObjectName(state->objectName() + QStringLiteral("Box"));
        auto *boxLayout = new QVBoxLayout(box);
        if (centred) {
            boxLayout->addWidget(state, 0, Qt::AlignCenter);
        } else {
            // Spare height is shared one to two, which puts the state above the middle: of 300
            // free pixels, 100 go above it and 200 below.
            boxLayout->addStretch(1);
            boxLayout->addWidget(state);
            boxLayout->addStretch(2);
        }
        if (!widgets)
            stack_->addWidget(box);
    };
    loading_ = new AppLoading(28, stack_);
    loading_->setObjectName(QStringLiteral("listLoading"));
    stateBox(loading_, true);
    empty_ = new BusinessEmptyState({}, stack_);
    empty_->setObjectName(QStringLiteral("listEmpty"));
    stateBox(empty_, false);
    errorState_ = new BusinessEmptyState({}, stack_);
    errorState_->setObjectName(QStringLiteral("listErrorState"));
    stateBox(errorState_, false);
    // Has to follow the three state boxes, which it collects as rows.
    if (widgets)
        buildWidgetBody();
    layout->addWidget(stack_, 1);

    // Serves the record list only: applyState returns before it reaches this row on a widget list,
    // so there it stays hidden.
    moreRow_ = new QWidget(this);
    moreRow_->setObjectName(QStringLiteral("listMore"));
    QVBoxLayout *moreLayout = kit::column(moreRow_, 4, {16, 8, 16, 8});
    moreSpinner_ = new AppLoading(20, moreRow_);
    moreSpinner_->setObjectName(QStringLiteral("listMoreSpinner"));
    moreLayout->addWidget(moreSpinner_, 0, Qt::AlignCenter);
    footerError_ = kit::plainLabel(moreRow_, "listFooterError");
    footerError_->setWordWrap(true);
    footerError_->setAlignment(Qt::AlignCenter);
    moreLayout->addWidget(footerError_);
    footerButton_ = kit::textButton(QString(), kitIcon(KitIcon::refresh), moreRow_);
    footerButton_->setObjectName(QStringLiteral("listFooterButton"));
    moreLayout->addWidget(footerButton_, 0, Qt::AlignCenter);
    connect(footerButton_, &QPushButton::clicked, this, [this] {
        // One button serves two purposes, chosen at the click: the next page without an error, a
        // retry with one. The local copy keeps the callback alive while it runs, even if the call
        // replaces the member; the other callbacks are copied for the same reason.
        const auto action = state_.error.isEmpty() ? params_.onLoadMore : params_.onRetry;
        if (action)
            action();
    });
    layout->addWidget(moreRow_);
    moreRow_->setVisible(false);
    if (!params_.nextLabel.isEmpty())
        buildPager(layout);

    if (view_) {
        connect(view_, &RecordListView::openRequested, this, &ListBody::openRow);
        connect(view_, &RecordListView::menuRequested, this, &ListBody::showMenu);
        pagerRule_ = new NearEndPager(view_, {.distance = params_.loadMoreDistance,
                                              .mayLoad = [this](bool scroll) { return mayLoadMore(scroll); },
                                              .loadMore =
                                                  [this] {
                                                      // Called without a check for an empty callback;
                                                      // mayLoadMore is what answers false when there is
                                                      // none.
                                                      const auto more = params_.onLoadMore;
                                                      more();
                                                  },
                                              .settle = [this] { view_->layoutNow(); },
                                              .anyMove = true});
    }
    // Connected only now because applyState uses pagerRule_ on a record list, so a model change
    // must not reach it earlier.
    if (model) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &ListBody::applyState);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &ListBody::applyState);
        connect(model, &QAbstractItemModel::modelReset, this, &ListBody::applyState);
    }
    kit::bindTheme(this, [this] { retranslate(); });
    applyState();
}

// Gathers everything that can appear around the items as hidden children of the body. Nothing is
// placed here: layOutWidgetRows picks the rows that fit the state, and the list then moves them
// into its viewport.
void ListBody::buildWidgetBody() {
    rowList_ = new LazyWidgetList(stack_);
    stack_->addWidget(rowList_);
    footerRow_ = new QWidget(this);
    footerRow_->setObjectName(QStringLiteral("listFooter"));
    footerLayout_ = kit::column(footerRow_, -1, {16, 16, 16, 16});
    brandRow_ = new QWidget(this);
    brandRow_->setObjectName(QStringLiteral("listBrand"));
    kit::column(brandRow_, -1, {0, 0, 0, spaceUnderFooter})->addWidget(new BelvantorFooter(brandRow_));
    QList<QWidget *> rows = {
        errorRow_, loading_->parentWidget(), empty_->parentWidget(), errorState_->parentWidget(), footerRow_,
        brandRow_};
    if (params_.leading)
        rows.append(params_.leading);
    for (QWidget *row : rows) {
        // The body holds each row until it is first used. Hiding matters, as a child outside any
        // layout would otherwise show at the body's top left corner.
        row->setParent(this);
        row->hide();
    }
}

void ListBody::buildPager(QVBoxLayout *layout) {
    pager_ = new QWidget(this);
    pager_->setObjectName(QStringLiteral("listPager"));
    QVBoxLayout *pagerLayout = kit::column(pager_, 0, {0, 12, 0, 16});
    pageLine_ = kit::plainLabel(pager_, "listPageLine");
    pageLine_->setAlignment(Qt::AlignCenter);
    pagerLayout->addWidget(pageLine_);
    auto *buttons = new QWidget(pager_);
    QHBoxLayout *buttonLayout = kit::row(buttons, 12);
    buttonLayout->addStretch(1);
    previous_ = kit::textButton(QString(), outlineIcon(R"(<path d="M15 6l-6 6 6 6"/>)"), buttons);
    previous_->setObjectName(QStringLiteral("listPrevious"));
    next_ = kit::textButton(QString(), kitIcon(KitIcon::chevronRight), buttons);
    next_->setObjectName(QStringLiteral("listNext"));
    next_->setLayoutDirection(Qt::RightToLeft); // the chevron after the text
    for (QPushButton *button : {previous_, next_}) {
        // The step is fixed per button but added to the page shown at the click: on page 3 the
        // buttons ask for 2 and 4. The limits are kept by applyPager, which disables a button at
        // its end.
        const int step = button == previous_ ? -1 : 1;
        connect(button, &QPushButton::clicked, this, [this, step] {
            if (params_.onPage) {
                const auto page = params_.onPage;
                page(state_.page + step);
            }
        });
        buttonLayout->addWidget(button);
    }
    buttonLayout->addStretch(1);
    pagerLayout->addWidget(buttons);
    layout->addWidget(pager_);
}

ListBody::~ListBody() {
    // The children go after this: the focus leaving one of them is no concern of the body any more.
    disconnect(focusWatch_);
    // Runs while the body's members still exist, before launches_ and the callbacks are destroyed.
    if (loads_.cancel) {
        const auto cancel = loads_.cancel;
        cancel();
    }
}

// Fills only the callbacks that the params left empty, so a page's own retry, page or load-more
// handler wins. The handlers look into loads_ when they run, not when they are bound.
void ListBody::bind(Loads loads) {
    loads_ = std::move(loads);
    if (!params_.onRetry)
        params_.onRetry = [this] {
            // With rows on screen and a further-page loader, retry asks for the next page and
            // keeps the rows. Otherwise it loads afresh with the current search text.
            if (rowCount() == 0 || !loads_.loadMore) {
                reload(params_.searchText ? params_.searchText() : QString());
            } else {
                const auto more = loads_.loadMore;
                launches_.launch(more());
            }
        };
    if (!params_.onPage && loads_.loadPage)
        params_.onPage = [this](int page) {
            const auto load = loads_.loadPage;
            launches_.launch(load(page));
        };
    if (!params_.onLoadMore && loads_.loadMore)
        params_.onLoadMore = [this] {
            const auto more = loads_.loadMore;
            launches_.launch(more());
        };
    // A retry or load-more callback may exist only since this call, and the controls offered
    // depend on them.
    applyState();
}

void ListBody::reload(const QString &search) {
    if (!loads_.reload)
        return;
    const auto reload = loads_.reload;
    launches_.launch(reload(search));
}

// A task that ends without doing anything, for callers that must return one but have nothing to
// load.
QCoro::Task<> ListBody::nothing() { co_return; }

void ListBody::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Showing the body again does not load again. If bind comes after the first show, started_ is
    // still false and the load waits for the next show, so bind belongs before showing.
    if (started_ || !loads_.reload)
        return;
    started_ = true;
    // The first load, once the page has been laid out.
    QTimer::singleShot(0, this, [this] {
        // firstLoad replaces the plain reload here, so it has to load the list itself. The timer
        // is tied to this body and does not fire once the body is gone.
        if (loads_.firstLoad) {
            const auto first = loads_.firstLoad;
            first();
            return;
        }
        reload(params_.searchText ? params_.searchText() : QString());
    });
}

// Does nothing before the first show has started loading, because that load reads the search text
// when it runs.
void ListBody::reloadNow() {
    if (started_)
        reload(params_.searchText ? params_.searchText() : QString());
}

int ListBody::rowCount() const {
    if (rowList_)
        return widgetRows_.count;
    return model_ ? model_->rowCount() : 0;
}

QWidget *ListBody::list() const {
    return view_ ? static_cast<QWidget *>(view_) : static_cast<QWidget *>(rowList_);
}

QScrollBar *ListBody::verticalScrollBar() const {
    return rowList_ ? rowList_->verticalScrollBar() : view_->verticalScrollBar();
}

// The button depends on where the error is drawn: a failure that fills the view has its own action
// button, while one shown beside rows or header content uses the error row's.
QPushButton *ListBody::shownRetryButton() const {
    return shown() == Shown::failed && !state_.headerContent ? errorState_->actionButton() : retry_;
}

// The top edge in the body's coordinates, which moves down when the progress bar, notice or error
// row above the stack appears.
int ListBody::listTop() const { return stack_->geometry().top(); }

void ListBody::retry() {
    if (params_.onRetry) {
        const auto retry = params_.onRetry;
        retry();
    }
}

void ListBody::setWidgetRows(WidgetRows rows, State state) {
    // The same footer given again is left in place. A different one, or null, releases the old
    // footer, so the caller must not use it afterwards. A footer needs a body in widget mode,
    // because footerLayout_ is made in buildWidgetBody.
    if (footerWidget_ != rows.footer) {
        if (footerWidget_) {
            footerLayout_->removeWidget(footerWidget_);
            footerWidget_->hide();
            footerWidget_->setParent(nullptr);
            footerWidget_->deleteLater();
        }
        footerWidget_ = rows.footer;
        if (footerWidget_) {
            footerLayout_->addWidget(footerWidget_);
            footerWidget_->show();
        }
    }
    widgetRows_ = std::move(rows);
    state_ = std::move(state);
    // A plain applyState would not be enough: the new rows may bring their own empty text, which
    // is put into the empty state there.
    retranslate();
}

QList<QWidget *> ListBody::builtRows() const {
    QList<QWidget *> built;
    if (rowList_)
        for (int index = 0; index < rowList_->itemCount(); ++index)
            if (QWidget *row = rowList_->itemWidget(index))
                built.append(row);
    return built;
}

// Sets the texts and colours that do not depend on the state, then leaves the rest to applyState,
// which must come last because it fills in the error, footer and pager texts.
void ListBody::retranslate() {
    const ColorScheme &c = kit::colors(this);
    notice_->setParams({appText(this, params_.previousResultsNotice), kitIcon(KitIcon::info)});
    retry_->setText(appText(this, params_.retryLabel));
    kit::styleLabel(errorLabel_, c.error, kit::font(TextStyle::bodyMedium));
    kit::styleLabel(footerError_, c.error, kit::font(TextStyle::bodyMedium));
    // A text given with the rows wins over the general one from the params, so a page can word its
    // empty list by what was searched.
    const QString emptyText =
        widgetRows_.emptyText.isEmpty() ? appText(this, params_.emptyText) : widgetRows_.emptyText;
    const QString emptyMessage =
        params_.emptyMessage.isEmpty() ? QString() : appText(this, params_.emptyMessage);
    empty_->setParams({emptyText, emptyMessage, params_.emptyIcon, QString(), nullptr});
    progress_->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: %1; }"
                                            "QProgressBar::chunk { background: %2; }")
                                 .arg(kit::css(c.primaryContainer), kit::css(c.primary)));
    if (view_)
        view_->viewport()->update(); // the cards take their colours from the theme
    applyState();
}

void ListBody::setState(State state) {
    state_ = std::move(state);
    applyState();
}

// Loading outranks rows, so this reports loading even while a record list keeps its old rows on
// screen during a refresh. An error counts as failed only when there are no rows.
ListBody::Shown ListBody::shown() const {
    if (state_.loading)
        return Shown::loading;
    if (rowCount() > 0)
        return Shown::rows;
    return state_.error.isEmpty() ? Shown::empty : Shown::failed;
}

// The control that had the focus was a "load more" control (the footer's button, the pager, a page's
// own footer) and has just hidden or turned disabled: Qt passed the focus on along its chain (to the
// back arrow or a tab); it goes back into the list instead, where the new rows arrive.
void ListBody::keepFocusInList(QWidget *old) {
    if (!old || !isVisible())
        return;
    // The old widget may be the area itself or lie anywhere inside it. An area that was not
    // created counts as no match.
    const auto within = [old](QWidget *area) { return area && (area == old || area->isAncestorOf(old)); };
    if (!within(moreRow_) && !within(pager_) && !within(footerRow_))
        return;
    if (old->isVisible() && old->isEnabled())
        return; // the user moved on
    QWidget *shownList = list();
    if (!shownList || !shownList->isVisible())
        return;
    // Waits until Qt has finished moving the focus, then looks again, since the list may have been
    // hidden or have received the focus meanwhile. With the list as context the call is dropped if
    // the list is destroyed.
    QTimer::singleShot(0, shownList, [shownList] {
        QWidget *now = QApplication::focusWidget();
        if (shownList->isVisible() && now != shownList && !shownList->isAncestorOf(now))
            shownList->setFocus(Qt::OtherFocusReason);
    });
}

// Can be called at any time and repeatedly, as it works out everything from state_, params_ and
// the row count and keeps no result of its own.
void ListBody::applyState() {
    const int rows = rowCount();
    // The thin bar marks a refresh above kept rows. With no rows the loading page fills the view
    // instead.
    progress_->setVisible(view_ != nullptr && state_.loading && rows > 0);
    // Only while a newer load is pending behind the rows kept: a load that failed leaves nothing
    // pending, whether or not its first page ever came.
    notice_->parentWidget()->setVisible(view_ != nullptr && rows > 0 && state_.loading);
    const QString error =
        state_.error.isEmpty() || params_.errorAsGiven ? state_.error : appErrorText(this, state_.error);
    // With a load-more label, an error beside existing rows is shown under the list next to the
    // button, so the error row above stays hidden and the message does not appear twice.
    const bool footerMode = !params_.loadMoreLabel.isEmpty();
    // A failed load is never drawn as "nothing here": with no rows the error state takes the empty
    // state's place.
    const bool errorInPlace = rows == 0 && !state_.loading && !error.isEmpty() && !state_.headerContent;
    errorLabel_->setText(error);
    errorLabel_->setAccessibleName(error);
    if (view_)
        errorRow_->setVisible(!error.isEmpty() && !errorInPlace && !footerMode && !state_.headerContent);
    if (errorInPlace) {
        const bool titled = !params_.errorTitle.isEmpty();
        // No retry offered where the list has none.
        const QString retryText = params_.onRetry ? appText(this, params_.retryLabel) : QString();
        // With an error title, the error itself becomes the first line of the message. Without one
        // the error is the title, and only the detail, if there is any, stands below it.
        const QString title = titled ? appText(this, params_.errorTitle) : error;
        QStringList message;
        if (titled)
            message << error;
        if (!state_.errorDetail.isEmpty())
            message << state_.errorDetail;
        errorState_->setParams({title, message.join(u'\n'), kitIcon(KitIcon::cloudOff), retryText,
                                params_.onRetry ? std::function<void()>([this] { retry(); }) : nullptr});
        errorState_->setAccessibleName(error);
    }
    // A widget list is finished here. The code below may therefore rely on view_ and pagerRule_,
    // which exist only for a record list.
    if (rowList_) {
        layOutWidgetRows(errorInPlace, error);
        emit stateShown();
        return;
    }
    // The order decides: rows stay visible during a refresh, and loading comes before an error.
    // Header content keeps the view on screen even without rows, because a state page would cover
    // it.
    QWidget *shown = rows > 0               ? static_cast<QWidget *>(view_)
                     : state_.loading       ? loading_->parentWidget()
                     : errorInPlace         ? errorState_->parentWidget()
                     : state_.headerContent ? static_cast<QWidget *>(view_)
                                            : empty_->parentWidget();
    if (stack_->currentWidget() != shown) {
        // Asked before the switch, since changing the page hides the view and takes its focus
        // away.
        const bool hadFocus = view_->hasFocus();
        stack_->setCurrentWidget(shown);
        if (hadFocus && shown != view_)
            emit focusLeavesList();
    }
    const bool loadingMore = state_.loadingMore && rows > 0;
    const bool offersMore = !state_.loading && !state_.loadingMore && state_.confirmed && state_.hasMore;
    // The button appears for an error or for a further page, never during a load. With 20 rows, a
    // confirmed first page and hasMore it offers more; after an error it offers a retry, even if
    // hasMore is false.
    const bool footerButton =
        footerMode && rows > 0 && !state_.loading && !loadingMore && (!error.isEmpty() || offersMore);
    moreSpinner_->setVisible(loadingMore);
    footerError_->setVisible(footerButton && !error.isEmpty() && !state_.headerContent);
    footerError_->setText(error);
    footerButton_->setVisible(footerButton);
    footerButton_->setText(appText(this, error.isEmpty() ? params_.loadMoreLabel : params_.retryLabel));
    moreRow_->setVisible(loadingMore || footerButton);
    applyPager(!state_.loading && error.isEmpty());
    // Comes after the page and the footer are set, because both change the height that the rows
    // have to fill.
    pagerRule_->check();
    emit stateShown();
}

void ListBody::applyPager(bool shown) {
    if (!pager_)
        return;
    pager_->setVisible(shown);
    kit::styleLabel(pageLine_, kit::colors(this).onSurfaceVariant, kit::font(TextStyle::bodySmall),
                    params_.pageLine ? params_.pageLine() : QString());
    previous_->setText(appText(this, params_.previousLabel));
    // Pages count from 1. On page 1 of 3 only next is enabled, on page 2 both are, and on page 3
    // only previous.
    previous_->setEnabled(state_.page >= 2);
    next_->setText(appText(this, params_.nextLabel));
    next_->setEnabled(state_.page < state_.lastPage);
}

// Puts the leading panel first, then exactly one of loading, error, items or empty state (which
// params_ can switch off), then the footers. Each call goes through setContent, which releases the
// built items, so a row widget must not be held across a change of state.
void ListBody::layOutWidgetRows(bool errorInPlace, const QString &error) {
    using Row = LazyWidgetList::FixedRow;
    QList<Row> leading;
    // The leading panel, unless it would be empty.
    if (params_.leading && (params_.leadingShown || !widgetRows_.notice.isEmpty()))
        leading.append({params_.leading, false});
    int items = 0;
    // Unlike the record list, a widget list gives up its items while loading. items stays 0, which
    // the fill flag needs to stretch the indicator over the free height.
    if (state_.loading) {
        leading.append({loading_->parentWidget(), true});
    } else if (errorInPlace) {
        leading.append({errorState_->parentWidget(), true});
    } else if (widgetRows_.count > 0) {
        // Rows are kept after a failure, with the error as a row of natural height above them.
        if (!error.isEmpty())
            leading.append({errorRow_, false});
        items = widgetRows_.count;
    } else if (params_.emptyState) {
        leading.append({empty_->parentWidget(), true});
    }
    QList<Row> trailing;
    // The page's own footer waits until loading is over; the brand footer depends only on its
    // param.
    if (!state_.loading && footerWidget_)
        trailing.append({footerRow_, false});
    if (params_.brandFooter)
        trailing.append({brandRow_, false});
    // Copied so that the list goes on building from the rows it was given, even once widgetRows_
    // has been replaced.
    const auto builder = widgetRows_.builder;
    rowList_->setContent(
        std::move(leading), items,
        [builder](int index) -> QWidget * { return builder ? builder(index) : nullptr; },
        std::move(trailing));
}

bool ListBody::mayLoadMore(bool fromScroll) const {
    // After a failure nothing loads until the user retries.
    if (!params_.onLoadMore || !params_.loadMoreOnScroll || rowCount() == 0 || !state_.error.isEmpty())
        return false;
    // A scroll asks the page whatever else the state is (it ignores what it cannot do); the check
    // after a change only pulls more rows into a view they do not fill.
    return fromScroll || (state_.hasMore && state_.confirmed && !state_.loading && !state_.loadingMore);
}

void ListBody::openRow(int row) {
    // The row number comes from a view signal, so it is checked against the present count before
    // the page sees it.
    if (!isInteractive() || row < 0 || row >= rowCount() || !params_.onOpen)
        return;
    const auto open = params_.onOpen;
    open(row);
}

void ListBody::showMenu(int row, const QPoint &globalPos) {
    if (!isInteractive() || row < 0 || row >= rowCount() || !params_.rowActions)
        return;
    if (menu_ && menu_->isVisible())
        return; // the Menu key can arrive both as a key and as a context menu request
    const QList<RowAction> actions = params_.rowActions(row);
    // A row without actions opens no menu at all, rather than an empty one.
    if (actions.isEmpty())
        return;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("rowMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const RowAction &entry : actions) {
        QAction *action = menu->addAction(entry.icon, appText(this, entry.text));
        // popup() returns at once, so the list of actions is gone by the time an entry is chosen;
        // the handler needs its own copy.
        const auto run = entry.run;
        connect(action, &QAction::triggered, this, [run] {
            if (run)
                run();
        });
    }
    menu_ = menu;
    menu->popup(globalPos);
    // Selecting the first entry lets the keyboard go on from there, as the menu can be opened by
    // key.
    if (!menu->actions().isEmpty())
        menu->setActiveAction(menu->actions().constFirst());
}
