#include "ui/lists/list_page_shell.h"

#include "core/localization.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/kit/belvantor_footer.h"
#include "ui/kit/business_controls.h"
#include "ui/kit/form_section.h"
#include "ui/kit/kit_controllers.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/lazy_widget_list.h"
#include "ui/kit/page_app_bar.h"
#include "ui/lists/floating_action_button.h"
#include "ui/lists/record_card_delegate.h"
#include "ui/lists/record_list_model.h"
#include "ui/lists/record_list_view.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The disc the refresh spinner turns on, over the top of the list.
class RefreshDisc : public QWidget {
public:
    explicit RefreshDisc(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("refreshDisc"));
        setFixedSize(40, 40);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(8, 8, 8, 8);
        auto *spinner = new AppLoading(24, this);
        spinner->setObjectName(QStringLiteral("refreshSpinner"));
        layout->addWidget(spinner);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit::colors(this).surfaceContainerHigh);
        painter.drawEllipse(rect());
    }
};

// Sends Down from the search field into the list.
class DownIntoList : public QObject {
public:
    DownIntoList(QObject *parent, RecordListView *view) : QObject(parent), view_(view) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down &&
            view_->model() && view_->model()->rowCount() > 0) {
            view_->setFocus(Qt::TabFocusReason);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    RecordListView *view_;
};

} // namespace

ListPageShell::Params ListPageShell::settingsDefaults() {
    Params params;
    params.rows = Rows::widgets;
    params.searchLabel = QStringLiteral("Raadi");
    params.clearLabel = QStringLiteral("Nadiifi raadinta");
    params.errorTitle = QStringLiteral("Cilad ayaa dhacday");
    params.retryLabel = QStringLiteral("Isku day mar kale");
    params.emptyIcon = kitIcon(KitIcon::folderOpen);
    return params;
}

ListPageShell::ListPageShell(Params params, RecordListModelBase *model, QWidget *parent)
    : QWidget(parent), params_(std::move(params)), model_(model), ownSearch_(new TextController(this)) {
    setObjectName(QStringLiteral("listPageShell"));
    // A "load more" control that goes while the next page loads leaves the focus in the list.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget *old, QWidget *) { keepFocusInList(old); });
    const bool widgets = params_.rows == Rows::widgets;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    refreshButton_ = kit::iconButton(kitIcon(KitIcon::refresh), QString());
    refreshButton_->setObjectName(QStringLiteral("listRefresh"));
    connect(refreshButton_, &QToolButton::clicked, this, [this] {
        if (params_.onRefreshButton) {
            const auto action = params_.onRefreshButton;
            action();
            return;
        }
        refresh();
    });
    QList<QWidget *> barActions;
    if (params_.refreshButton)
        barActions.append(refreshButton_);
    else {
        refreshButton_->setParent(this); // kept, never shown
        refreshButton_->hide();
    }
    appBar_ = new PageAppBar({QString(), barActions, true, true}, this);
    layout->addWidget(appBar_);

    buildSearch(layout);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("listProgress"));
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(2);
    layout->addWidget(progress_);
    progress_->setVisible(false);

    auto *noticeRow = new QWidget(this);
    auto *noticeLayout = new QVBoxLayout(noticeRow);
    noticeLayout->setContentsMargins(16, 8, 16, 0);
    notice_ = new FormNotice({}, noticeRow);
    notice_->setObjectName(QStringLiteral("listNotice"));
    noticeLayout->addWidget(notice_);
    layout->addWidget(noticeRow);
    noticeRow->setVisible(false);

    errorRow_ = new QWidget(this);
    errorRow_->setObjectName(QStringLiteral("listErrorRow"));
    auto *errorLayout = new QHBoxLayout(errorRow_);
    errorLayout->setContentsMargins(20, 8, 12, 0);
    errorLayout->setSpacing(8);
    errorLabel_ = new QLabel(errorRow_);
    errorLabel_->setObjectName(QStringLiteral("listError"));
    errorLabel_->setWordWrap(true);
    errorLabel_->setTextFormat(Qt::PlainText);
    errorLayout->addWidget(errorLabel_, 1);
    retry_ = kit::textButton(QString(), kitIcon(KitIcon::refresh), errorRow_);
    retry_->setObjectName(QStringLiteral("listRetry"));
    errorLayout->addWidget(retry_);
    connect(retry_, &QPushButton::clicked, this, &ListPageShell::retry);
    if (!widgets)
        layout->addWidget(errorRow_);

    stack_ = new QStackedWidget(this);
    if (!widgets) {
        view_ = new RecordListView(stack_);
        view_->setRecordModel(model);
        stack_->addWidget(view_);
    }
    // The states that fill the view: pages of the stack on a record list, rows of the body on a
    // widget list.
    auto stateBox = [this, widgets](QWidget *state, bool centred) {
        auto *box = new QWidget(stack_);
        box->setObjectName(state->objectName() + QStringLiteral("Box"));
        auto *boxLayout = new QVBoxLayout(box);
        if (centred) {
            boxLayout->addWidget(state, 0, Qt::AlignCenter);
        } else {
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
    if (widgets)
        buildWidgetBody();
    layout->addWidget(stack_, 1);

    moreRow_ = new QWidget(this);
    moreRow_->setObjectName(QStringLiteral("listMore"));
    auto *moreLayout = new QVBoxLayout(moreRow_);
    moreLayout->setContentsMargins(16, 8, 16, 8);
    moreLayout->setSpacing(4);
    moreSpinner_ = new AppLoading(20, moreRow_);
    moreSpinner_->setObjectName(QStringLiteral("listMoreSpinner"));
    moreLayout->addWidget(moreSpinner_, 0, Qt::AlignCenter);
    footerError_ = new QLabel(moreRow_);
    footerError_->setObjectName(QStringLiteral("listFooterError"));
    footerError_->setWordWrap(true);
    footerError_->setTextFormat(Qt::PlainText);
    footerError_->setAlignment(Qt::AlignCenter);
    moreLayout->addWidget(footerError_);
    footerButton_ = kit::textButton(QString(), kitIcon(KitIcon::refresh), moreRow_);
    footerButton_->setObjectName(QStringLiteral("listFooterButton"));
    moreLayout->addWidget(footerButton_, 0, Qt::AlignCenter);
    connect(footerButton_, &QPushButton::clicked, this, [this] {
        const auto action = state_.error.isEmpty() ? params_.onLoadMore : params_.onRetry;
        if (action)
            action();
    });
    layout->addWidget(moreRow_);
    moreRow_->setVisible(false);
    if (!params_.nextLabel.isEmpty())
        buildPager(layout);

    if (!params_.addLabel.isEmpty()) {
        if (view_)
            view_->cardDelegate()->setTrailingSpace(FloatingActionButton::buttonHeight +
                                                    FloatingActionButton::margin * 2);
        add_ = new FloatingActionButton(this);
        connect(add_, &QPushButton::clicked, this, [this] {
            if (params_.onAdd) {
                const auto add = params_.onAdd;
                add();
            }
        });
    }
    refreshDisc_ = new RefreshDisc(this);
    refreshDisc_->hide();

    if (view_) {
        search_->lineEdit()->installEventFilter(new DownIntoList(this, view_));
        connect(view_, &RecordListView::openRequested, this, &ListPageShell::openRow);
        connect(view_, &RecordListView::menuRequested, this, &ListPageShell::showMenu);
        QScrollBar *bar = view_->verticalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, [this] { checkNearEnd(true); });
        connect(bar, &QScrollBar::rangeChanged, this, &ListPageShell::scheduleFillCheck);
    }
    if (model) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &ListPageShell::applyState);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &ListPageShell::applyState);
        connect(model, &QAbstractItemModel::modelReset, this, &ListPageShell::applyState);
    }

    auto *shortcut = new QShortcut(QKeySequence::Refresh, this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, &ListPageShell::refresh);

    kit::bindTheme(this, [this] { retranslate(); });
    applyState();
}

void ListPageShell::buildSearch(QVBoxLayout *layout) {
    const bool widgets = params_.rows == Rows::widgets;
    auto *searchRow = new QWidget(widgets ? nullptr : this);
    auto *searchLayout = new QVBoxLayout(searchRow);
    if (widgets) {
        // On a widget list the search scrolls with the rows, in a panel under the notice.
        searchLayout->setContentsMargins(0, 0, 0, 0);
        searchLayout->setSpacing(0);
        topNotice_ = new FormNotice({QString(), kitIcon(KitIcon::info)}, searchRow);
        topNotice_->setObjectName(QStringLiteral("listTopNotice"));
        searchLayout->addWidget(topNotice_);
        auto *gap = new QWidget(searchRow);
        gap->setObjectName(QStringLiteral("listTopNoticeGap"));
        gap->setFixedHeight(16);
        searchLayout->addWidget(gap);
        topNotice_->setVisible(false);
        gap->setVisible(false);
    } else {
        searchLayout->setContentsMargins(16, 4, 16, 8);
    }
    if (params_.header) {
        searchLayout->addWidget(params_.header);
        searchLayout->addSpacing(12);
    }
    search_ = new AppTextField({}, searchRow);
    search_->setObjectName(QStringLiteral("listSearch"));
    AppTextField::Params field = search_->params();
    field.controller = params_.searchController ? params_.searchController : ownSearch_;
    search_->setParams(field);
    searchLayout->addWidget(search_);
    search_->setVisible(params_.searchable);
    if (params_.filters) {
        searchLayout->addSpacing(12);
        searchLayout->addWidget(params_.filters);
    }
    if (widgets) {
        searchPanel_ = new CollectionPanel(searchRow, this);
        searchPanel_->setObjectName(QStringLiteral("listSearchPanel"));
    } else
        layout->addWidget(searchRow);

    if (!params_.searchWhileTyping || !params_.clearLabel.isEmpty()) {
        clearAction_ = search_->lineEdit()->addAction(QIcon(), QLineEdit::TrailingPosition);
        clearAction_->setObjectName(QStringLiteral("clearSearch"));
        clearAction_->setVisible(false);
        connect(search_->lineEdit(), &QLineEdit::textChanged, this,
                [this](const QString &text) { clearAction_->setVisible(!text.isEmpty()); });
        connect(clearAction_, &QAction::triggered, this, [this] {
            debounce_.reset();
            search_->controller()->clear();
            if (params_.searchWhileTyping && params_.onSearchEdited) {
                const auto edited = params_.onSearchEdited;
                edited(QString());
            }
            if (params_.onSearch) {
                const auto search = params_.onSearch;
                search(QString());
            }
        });
    }
    connect(search_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!params_.searchWhileTyping)
            return;
        if (params_.onSearch)
            debounce_ = clock_->start(std::chrono::milliseconds(params_.searchDelayMs), [this] {
                debounce_.reset();
                const auto search = params_.onSearch;
                search(searchText());
            });
        if (params_.onSearchEdited) {
            const auto edited = params_.onSearchEdited;
            edited(text);
        }
    });
    connect(search_->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        debounce_.reset();
        if (params_.onSearch) {
            const auto search = params_.onSearch;
            search(searchText());
        }
    });
}

void ListPageShell::buildWidgetBody() {
    rowList_ = new LazyWidgetList(stack_);
    stack_->addWidget(rowList_);
    footerRow_ = new QWidget(this);
    footerRow_->setObjectName(QStringLiteral("listFooter"));
    footerLayout_ = new QVBoxLayout(footerRow_);
    footerLayout_->setContentsMargins(16, 16, 16, 16);
    brandRow_ = new QWidget(this);
    brandRow_->setObjectName(QStringLiteral("listBrand"));
    auto *brandLayout = new QVBoxLayout(brandRow_);
    brandLayout->setContentsMargins(0, 0, 0, spaceUnderFooter);
    brandLayout->addWidget(new BelvantorFooter(brandRow_));
    for (QWidget *row : {static_cast<QWidget *>(searchPanel_), errorRow_, loading_->parentWidget(),
                         empty_->parentWidget(), errorState_->parentWidget(), footerRow_, brandRow_}) {
        row->setParent(this);
        row->hide();
    }
}

ListPageShell::~ListPageShell() {
    // The children go after this: the focus leaving one of them is no concern of the shell any more.
    disconnect(focusWatch_);
    debounce_.reset();
    if (loads_.cancel) {
        const auto cancel = loads_.cancel;
        cancel();
    }
}

void ListPageShell::buildPager(QVBoxLayout *layout) {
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

void ListPageShell::applyPager(bool shown) {
    if (!pager_)
        return;
    pager_->setVisible(shown);
    kit::styleLabel(pageLine_, kit::colors(this).onSurfaceVariant, kit::font(TextStyle::bodySmall),
                    params_.pageLine ? params_.pageLine() : QString());
    previous_->setText(appText(this, params_.previousLabel));
    previous_->setEnabled(state_.page >= 2);
    next_->setText(appText(this, params_.nextLabel));
    next_->setEnabled(state_.page < state_.lastPage);
}

void ListPageShell::bind(Loads loads) {
    loads_ = std::move(loads);
    if (!params_.onSearchEdited && loads_.prepare)
        params_.onSearchEdited = [this](const QString &text) {
            const auto prepare = loads_.prepare;
            prepare(text);
        };
    if (!params_.onSearch && loads_.searchReloads)
        params_.onSearch = [this](const QString &text) {
            const auto reload = loads_.reload;
            launches_.launch(reload(text));
        };
    if (!params_.onRefresh)
        params_.onRefresh = [this] {
            const auto reload = loads_.reload;
            return reload(searchText());
        };
    if (!params_.onRetry)
        params_.onRetry = [this] {
            if (rowCount() == 0 || !loads_.loadMore) {
                const auto reload = loads_.reload;
                launches_.launch(reload(searchText()));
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
}

QCoro::Task<> ListPageShell::nothing() { co_return; }

void ListPageShell::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (started_ || !loads_.reload)
        return;
    started_ = true;
    // The first load, once the page has been laid out.
    QTimer::singleShot(0, this, [this] {
        if (loads_.firstLoad) {
            const auto first = loads_.firstLoad;
            first();
            return;
        }
        const auto reload = loads_.reload;
        launches_.launch(reload(searchText()));
    });
}

void ListPageShell::reloadNow() {
    if (!started_ || !loads_.reload)
        return;
    debounce_.reset();
    const auto reload = loads_.reload;
    launches_.launch(reload(searchText()));
}

QMenu *ListPageShell::openMenu() const { return menu_; }

bool ListPageShell::refreshWaits() const {
    return !params_.refreshWhileLoading && (state_.loading || state_.loadingMore);
}

int ListPageShell::rowCount() const {
    if (rowList_)
        return widgetRows_.count;
    return model_ ? model_->rowCount() : 0;
}

QScrollBar *ListPageShell::verticalScrollBar() const {
    return rowList_ ? rowList_->verticalScrollBar() : view_->verticalScrollBar();
}

AppLoading *ListPageShell::refreshSpinner() const { return refreshDisc_->findChild<AppLoading *>(); }

void ListPageShell::retry() {
    if (params_.onRetry) {
        const auto retry = params_.onRetry;
        retry();
    }
}

void ListPageShell::setWidgetRows(WidgetRows rows, State state) {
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
    retranslate();
}

QList<QWidget *> ListPageShell::builtRows() const {
    QList<QWidget *> built;
    if (rowList_)
        for (int index = 0; index < rowList_->itemCount(); ++index)
            if (QWidget *row = rowList_->itemWidget(index))
                built.append(row);
    return built;
}

QString ListPageShell::searchText() const { return search_->text(); }

void ListPageShell::retranslate() {
    const ColorScheme &c = kit::colors(this);
    PageAppBar::Params bar = appBar_->params();
    bar.title = appText(this, params_.title);
    appBar_->setParams(bar);
    refreshButton_->setToolTip(appText(this, QStringLiteral("Cusbooneysii")));
    refreshButton_->setAccessibleName(refreshButton_->toolTip());
    if (clearAction_)
        clearAction_->setToolTip(
            appText(this, params_.clearLabel.isEmpty() ? QStringLiteral("Nadiifi") : params_.clearLabel));
    if (clearAction_) {
        clearAction_->setIcon(
            QIcon(kit::tinted(kitIcon(KitIcon::close), 20, c.onSurfaceVariant, devicePixelRatioF())));
        clearAction_->setText(clearAction_->toolTip());
    }
    AppTextField::Params field = search_->params();
    field.decoration.hint = params_.searchHint.isEmpty() ? QString() : appText(this, params_.searchHint);
    field.decoration.label = params_.searchLabel.isEmpty() ? QString() : appText(this, params_.searchLabel);
    field.decoration.prefixIcon = kitIcon(KitIcon::search);
    search_->setParams(field);
    search_->lineEdit()->setAccessibleName(field.decoration.label.isEmpty() ? field.decoration.hint
                                                                            : field.decoration.label);
    notice_->setParams({appText(this, params_.previousResultsNotice), kitIcon(KitIcon::info)});
    if (topNotice_) {
        topNotice_->setParams({widgetRows_.notice, kitIcon(KitIcon::info)});
        topNotice_->setVisible(!widgetRows_.notice.isEmpty());
        topNotice_->parentWidget()
            ->findChild<QWidget *>(QStringLiteral("listTopNoticeGap"))
            ->setVisible(!widgetRows_.notice.isEmpty());
    }
    retry_->setText(appText(this, params_.retryLabel));
    kit::styleLabel(errorLabel_, c.error, kit::font(TextStyle::bodyMedium));
    kit::styleLabel(footerError_, c.error, kit::font(TextStyle::bodyMedium));
    const QString emptyText =
        widgetRows_.emptyText.isEmpty() ? appText(this, params_.emptyText) : widgetRows_.emptyText;
    const QString emptyMessage =
        params_.emptyMessage.isEmpty() ? QString() : appText(this, params_.emptyMessage);
    empty_->setParams({emptyText, emptyMessage, params_.emptyIcon, QString(), nullptr});
    if (add_)
        add_->setContent(appText(this, params_.addLabel), params_.addIcon);
    progress_->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: %1; }"
                                            "QProgressBar::chunk { background: %2; }")
                                 .arg(kit::css(c.primaryContainer), kit::css(c.primary)));
    if (view_)
        view_->viewport()->update(); // the cards take their colours from the theme
    applyState();
}

void ListPageShell::setTitle(const QString &title) {
    if (params_.title == title)
        return;
    params_.title = title;
    retranslate();
}

void ListPageShell::setAddLabel(const QString &label) {
    if (params_.addLabel == label)
        return;
    params_.addLabel = label;
    retranslate();
}

void ListPageShell::setState(State state) {
    state_ = std::move(state);
    applyState();
}

// The control that had the focus was a "load more" control (the footer's button, the pager, a page's
// own footer) and has just hidden or turned disabled: Qt passed the focus on along its chain (to the
// back arrow or a tab); it goes back into the list instead, where the new rows arrive.
void ListPageShell::keepFocusInList(QWidget *old) {
    if (!old || !isVisible())
        return;
    const auto within = [old](QWidget *area) { return area && (area == old || area->isAncestorOf(old)); };
    if (!within(moreRow_) && !within(pager_) && !within(footerRow_))
        return;
    if (old->isVisible() && old->isEnabled())
        return; // the user moved on
    QWidget *list = view_ ? static_cast<QWidget *>(view_) : static_cast<QWidget *>(rowList_);
    if (!list || !list->isVisible())
        return;
    QTimer::singleShot(0, list, [list] {
        QWidget *now = QApplication::focusWidget();
        if (list->isVisible() && now != list && !list->isAncestorOf(now))
            list->setFocus(Qt::OtherFocusReason);
    });
}

void ListPageShell::applyState() {
    const int rows = rowCount();
    progress_->setVisible(view_ != nullptr && state_.loading && rows > 0);
    // Only while a newer load is pending behind the rows kept: a load that failed leaves nothing
    // pending, whether or not its first page ever came.
    notice_->parentWidget()->setVisible(view_ != nullptr && rows > 0 && state_.loading);
    const QString error =
        state_.error.isEmpty() || params_.errorAsGiven ? state_.error : appErrorText(this, state_.error);
    const bool footerMode = !params_.loadMoreLabel.isEmpty();
    // A failed load is never drawn as "nothing here": with no cards the error state takes the
    // empty state's place.
    const bool errorInPlace = rows == 0 && !state_.loading && !error.isEmpty() && !state_.headerContent;
    errorLabel_->setText(error);
    errorLabel_->setAccessibleName(error);
    if (view_)
        errorRow_->setVisible(!error.isEmpty() && !errorInPlace && !footerMode && !state_.headerContent);
    if (errorInPlace) {
        const bool titled = !params_.errorTitle.isEmpty();
        // No retry offered where the page has none.
        const QString retryText = params_.onRetry ? appText(this, params_.retryLabel) : QString();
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
    if (rowList_) {
        refreshButton_->setEnabled(!refreshing_ && !refreshWaits());
        layOutWidgetRows(errorInPlace, error);
        return;
    }
    QWidget *shown = rows > 0               ? static_cast<QWidget *>(view_)
                     : state_.loading       ? loading_->parentWidget()
                     : errorInPlace         ? errorState_->parentWidget()
                     : state_.headerContent ? static_cast<QWidget *>(view_)
                                            : empty_->parentWidget();
    if (stack_->currentWidget() != shown) {
        const bool hadFocus = view_->hasFocus();
        stack_->setCurrentWidget(shown);
        if (hadFocus && shown != view_)
            search_->setFocus();
    }
    const bool loadingMore = state_.loadingMore && rows > 0;
    const bool offersMore = !state_.loading && !state_.loadingMore && state_.confirmed && state_.hasMore;
    const bool footerButton =
        footerMode && rows > 0 && !state_.loading && !loadingMore && (!error.isEmpty() || offersMore);
    moreSpinner_->setVisible(loadingMore);
    footerError_->setVisible(footerButton && !error.isEmpty() && !state_.headerContent);
    footerError_->setText(error);
    footerButton_->setVisible(footerButton);
    footerButton_->setText(appText(this, error.isEmpty() ? params_.loadMoreLabel : params_.retryLabel));
    moreRow_->setVisible(loadingMore || footerButton);
    applyPager(!state_.loading && error.isEmpty());
    refreshButton_->setEnabled(!refreshing_ && !refreshWaits());
    scheduleFillCheck();
}

void ListPageShell::layOutWidgetRows(bool errorInPlace, const QString &error) {
    using Row = LazyWidgetList::FixedRow;
    QList<Row> leading;
    // The panel of the notice, the header, the search and the filters, unless it would be empty.
    if (params_.searchable || params_.header || params_.filters || !widgetRows_.notice.isEmpty())
        leading.append({searchPanel_, false});
    int items = 0;
    if (state_.loading) {
        leading.append({loading_->parentWidget(), true});
    } else if (errorInPlace) {
        leading.append({errorState_->parentWidget(), true});
    } else if (widgetRows_.count > 0) {
        if (!error.isEmpty())
            leading.append({errorRow_, false});
        items = widgetRows_.count;
    } else if (params_.emptyState) {
        leading.append({empty_->parentWidget(), true});
    }
    QList<Row> trailing;
    if (!state_.loading && footerWidget_)
        trailing.append({footerRow_, false});
    if (params_.brandFooter)
        trailing.append({brandRow_, false});
    const auto builder = widgetRows_.builder;
    rowList_->setContent(
        std::move(leading), items,
        [builder](int index) -> QWidget * { return builder ? builder(index) : nullptr; },
        std::move(trailing));
}

void ListPageShell::scheduleFillCheck() {
    if (fillCheckQueued_)
        return;
    fillCheckQueued_ = true;
    QPointer<ListPageShell> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->fillCheckQueued_ = false;
        self->checkNearEnd(false);
    });
}

void ListPageShell::checkNearEnd(bool fromScroll) {
    // After a failure nothing loads until the user retries.
    if (!view_ || !params_.onLoadMore || !params_.loadMoreOnScroll || rowCount() == 0 ||
        !state_.error.isEmpty())
        return;
    view_->layoutNow(); // rows just added must count before the distance to the end is measured
    const QScrollBar *bar = view_->verticalScrollBar();
    if (bar->value() < bar->maximum() - params_.loadMoreDistance)
        return;
    // A scroll asks the page whatever else the state is (it ignores what it cannot do); the check
    // after a change only pulls more rows into a view they do not fill.
    if (!fromScroll &&
        (!state_.hasMore || !state_.confirmed || state_.loading || state_.loadingMore || !view_->isVisible()))
        return;
    const auto loadMore = params_.onLoadMore;
    loadMore();
}

void ListPageShell::openRow(int row) {
    if (!isInteractive() || row < 0 || row >= rowCount() || !params_.onOpen)
        return;
    const auto open = params_.onOpen;
    open(row);
}

void ListPageShell::showMenu(int row, const QPoint &globalPos) {
    if (!isInteractive() || row < 0 || row >= rowCount() || !params_.rowActions)
        return;
    if (menu_ && menu_->isVisible())
        return; // the Menu key can arrive both as a key and as a context menu request
    const QList<RowAction> actions = params_.rowActions(row);
    if (actions.isEmpty())
        return;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("rowMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const RowAction &entry : actions) {
        QAction *action = menu->addAction(entry.icon, appText(this, entry.text));
        const auto run = entry.run;
        connect(action, &QAction::triggered, this, [run] {
            if (run)
                run();
        });
    }
    menu_ = menu;
    menu->popup(globalPos);
    if (!menu->actions().isEmpty())
        menu->setActiveAction(menu->actions().constFirst());
}

void ListPageShell::refresh() {
    if (refreshing_ || !params_.onRefresh || refreshWaits())
        return;
    runRefresh();
}

QCoro::Task<> ListPageShell::runRefresh() {
    const QPointer<ListPageShell> self(this);
    const auto action = params_.onRefresh;
    refreshing_ = true;
    refreshButton_->setEnabled(false);
    refreshDisc_->move((width() - refreshDisc_->width()) / 2, stack_->geometry().top() + 12);
    refreshDisc_->show();
    refreshDisc_->raise();
    try {
        QCoro::Task<> reload = action();
        co_await reload;
    } catch (...) {
        // The page reports its own failures; the spinner only has to stop.
    }
    if (!self)
        co_return;
    refreshing_ = false;
    refreshDisc_->hide();
    applyState();
}
