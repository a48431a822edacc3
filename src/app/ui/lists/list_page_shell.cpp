/*
 * Puts a page around a ListBody: app bar, search, optional add button and a refresh disc over the
 * list. Typing reports to onSearchEdited at once and to onSearch after a delay held in debounce_;
 * Enter, the clear action and reloadNow() drop that delay and act straight away. The handlers come
 * from the page's params, and bind() fills the gaps from the list's loads. Refreshing goes through
 * refresh() into the coroutine runRefresh(), where refreshing_ bars a second run, while the body's
 * state signal keeps the refresh button's enabled state current. Texts are set in retranslate(),
 * not where the widgets are built.
 */
#include "ui/lists/list_page_shell.h"

#include "core/localization.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_controllers.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/frames/page_app_bar.h"
#include "ui/lists/floating_action_button.h"
#include "ui/lists/record_list_view.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The disc the refresh spinner turns on, over the top of the list.
class RefreshDisc : public QWidget {
public:
    // The margins leave 40 - 2 * 8 = 24 pixels, the size passed to the spinner, so the three
    // numbers have to change together.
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
        // Read from the theme at each paint, so the disc needs no update of its own when the
        // colours change.
        painter.setBrush(kit::colors(this).surfaceContainerHigh);
        painter.drawEllipse(rect());
    }
};

// Sends Down from the search field into the list.
class DownIntoList : public QObject {
public:
    DownIntoList(QObject *parent, RecordListView *view) : QObject(parent), view_(view) {}

protected:
    // Takes the key only when the list has a row to receive the focus; with no model or no rows,
    // Down stays with the line edit. Returning true keeps the line edit from handling the same
    // press.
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

// Source texts, translated later like the page's own. The non-empty clearLabel also has an effect
// in buildSearch(): it gives the field a clear action even when the page searches while typing.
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

// The order matters: buildSearch() has to run before the body is made, because the body receives
// searchPanel_ as its leading widget, and the theme binding comes last because retranslate() uses
// the app bar, the search field, the body and the buttons.
ListPageShell::ListPageShell(Params params, RecordListModelBase *model, QWidget *parent)
    : QWidget(parent), params_(std::move(params)), ownSearch_(new TextController(this)) {
    setObjectName(QStringLiteral("listPageShell"));
    const bool widgets = params_.rows == Rows::widgets;
    QVBoxLayout *layout = kit::column(this, 0);

    refreshButton_ = kit::iconButton(kitIcon(KitIcon::refresh), QString());
    refreshButton_->setObjectName(QStringLiteral("listRefresh"));
    connect(refreshButton_, &QToolButton::clicked, this, [this] {
        if (params_.onRefreshButton) {
            // Copied before the call, here and for the other handlers, so that the running
            // function stays alive even if it replaces the one in params_ or deletes the shell.
            const auto action = params_.onRefreshButton;
            action();
            return;
        }
        refresh();
    });
    QList<QWidget *> barActions;
    // The button exists in both cases, so retranslate(), applyRefreshButton() and runRefresh() can
    // use it without a null test.
    if (params_.refreshButton)
        barActions.append(refreshButton_);
    else {
        refreshButton_->setParent(this); // kept, never shown
        refreshButton_->hide();
    }
    appBar_ = new PageAppBar({QString(), barActions, true, true}, this);
    layout->addWidget(appBar_);
    buildSearch();
    if (!widgets)
        layout->addWidget(searchRow_);

    // Settled once, at construction: the label decides both whether the button exists and whether
    // room is kept under the last card. setAddLabel() later changes only the text of a button
    // already made.
    const bool adds = !params_.addLabel.isEmpty();
    // The body gets copies of the handlers as they are now; those bind() adds to params_ later do
    // not reach it this way. The fields must keep the order in which ListBody::Params declares
    // them, as designated initializers require.
    body_ = new ListBody(
        {.emptyText = params_.emptyText,
         .emptyMessage = params_.emptyMessage,
         .emptyIcon = params_.emptyIcon,
         .previousResultsNotice = params_.previousResultsNotice,
         .retryLabel = params_.retryLabel,
         .errorTitle = params_.errorTitle,
         .loadMoreLabel = params_.loadMoreLabel,
         .loadMoreOnScroll = params_.loadMoreOnScroll,
         .loadMoreDistance = params_.loadMoreDistance,
         .rows = params_.rows,
         .emptyState = params_.emptyState,
         .brandFooter = params_.brandFooter,
         .errorAsGiven = params_.errorAsGiven,
         .previousLabel = params_.previousLabel,
         .nextLabel = params_.nextLabel,
         .pageLine = params_.pageLine,
         .onPage = params_.onPage,
         .onRetry = params_.onRetry,
         .onLoadMore = params_.onLoadMore,
         .onOpen = params_.onOpen,
         .rowActions = params_.rowActions,
         .leading = searchPanel_,
         .leadingShown = params_.searchable || params_.header || params_.filters,
         .trailingSpace = adds ? FloatingActionButton::buttonHeight + FloatingActionButton::margin * 2 : 0,
         .searchText = [this] { return searchText(); }},
        model, this);
    layout->addWidget(body_, 1);
    // refreshWaits() depends on the loads running in the body, so the button is judged again after
    // each change there.
    connect(body_, &ListBody::stateShown, this, &ListPageShell::applyRefreshButton);
    // Gives keyboard focus a place to go when the list is replaced by a spinner, an empty state or
    // an error.
    connect(body_, &ListBody::focusLeavesList, this, [this] { search_->setFocus(); });

    if (adds) {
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
    // Null on a widget list, where Down in the search field keeps its usual meaning.
    if (RecordListView *list = body_->view())
        search_->lineEdit()->installEventFilter(new DownIntoList(this, list));

    auto *shortcut = new QShortcut(QKeySequence::Refresh, this);
    // Works only while the focus is inside this shell, so other pages in the same window can have
    // a refresh key of their own. It calls refresh() directly and passes over onRefreshButton.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, &ListPageShell::refresh);

    kit::bindTheme(this, [this] { retranslate(); });
}

// Builds one column for both kinds of list: notice (widget lists only), header, field, filters. On
// a record list the constructor places it above the body; on a widget list it is wrapped in
// searchPanel_ and scrolls with the rows.
void ListPageShell::buildSearch() {
    const bool widgets = params_.rows == Rows::widgets;
    searchRow_ = new QWidget(widgets ? nullptr : this);
    auto *searchLayout = new QVBoxLayout(searchRow_);
    if (widgets) {
        // On a widget list the search scrolls with the rows, in a panel under the notice.
        searchLayout->setContentsMargins(0, 0, 0, 0);
        searchLayout->setSpacing(0);
        topNotice_ = new FormNotice({QString(), kitIcon(KitIcon::info)}, searchRow_);
        topNotice_->setObjectName(QStringLiteral("listTopNotice"));
        searchLayout->addWidget(topNotice_);
        auto *gap = new QWidget(searchRow_);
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
    search_ = new AppTextField({}, searchRow_);
    search_->setObjectName(QStringLiteral("listSearch"));
    AppTextField::Params field = search_->params();
    // The text lives in the controller, so a page that passes its own shares the search text with
    // the field; otherwise the shell's private one serves.
    field.controller = params_.searchController ? params_.searchController : ownSearch_;
    search_->setParams(field);
    searchLayout->addWidget(search_);
    // Hidden rather than left out: searchText() and retranslate() use the field on lists without a
    // search too.
    search_->setVisible(params_.searchable);
    if (params_.filters) {
        searchLayout->addSpacing(12);
        searchLayout->addWidget(params_.filters);
    }
    if (widgets) {
        searchPanel_ = new CollectionPanel(searchRow_, this);
        searchPanel_->setObjectName(QStringLiteral("listSearchPanel"));
    }

    // Left out only when the page searches while typing and names no clearLabel; clearAction_ is
    // then null, which retranslate() tests.
    if (!params_.searchWhileTyping || !params_.clearLabel.isEmpty()) {
        clearAction_ = search_->lineEdit()->addAction(QIcon(), QLineEdit::TrailingPosition);
        clearAction_->setObjectName(QStringLiteral("clearSearch"));
        clearAction_->setVisible(false);
        // textChanged also fires when code sets the text, so the action hides after a clear() as
        // well as after typing.
        connect(search_->lineEdit(), &QLineEdit::textChanged, this,
                [this](const QString &text) { clearAction_->setVisible(!text.isEmpty()); });
        connect(clearAction_, &QAction::triggered, this, [this] {
            // Dropped first, or the delayed search would run after the one below and load the
            // empty search twice.
            debounce_.reset();
            search_->controller()->clear();
            // Clearing from code does not emit textEdited, so both handlers are called here by
            // hand, in the order typing would call them.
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
    // Each key replaces the pending wait. Typing "a" and then "ab" within searchDelayMs gives
    // onSearchEdited "a" and "ab" at once, but a single onSearch with "ab", since the text is read
    // when the wait ends.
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

// The delayed search reads params_ and the search field, so it is ended before they are destroyed.
ListPageShell::~ListPageShell() { debounce_.reset(); }

// A handler the page gave wins over the one made here. With searchReloads false and no onSearch
// given, typing starts no delay and Enter loads nothing.
void ListPageShell::bind(Loads loads) {
    if (!params_.onSearchEdited && loads.prepare)
        params_.onSearchEdited = [this](const QString &text) {
            const auto prepare = body_->loads().prepare;
            prepare(text);
        };
    if (!params_.onSearch && loads.searchReloads)
        params_.onSearch = [this](const QString &text) { body_->reload(text); };
    if (!params_.onRefresh)
        params_.onRefresh = [this] {
            const auto reload = body_->loads().reload;
            return reload(searchText());
        };
    // Last, because the tests above read `loads` before it is moved from; the handlers look the
    // functions up in the body when they run.
    body_->bind(std::move(loads));
}

void ListPageShell::reloadNow() {
    if (!body_->hasStarted() || !body_->loads().reload)
        return;
    // The reload reads the current search text anyway, so a search still waiting would only load
    // the same page again.
    debounce_.reset();
    body_->reloadNow();
}

// True means a refresh is refused, not queued: refresh() returns and the button is disabled until
// the body is idle.
bool ListPageShell::refreshWaits() const { return !params_.refreshWhileLoading && body_->isBusy(); }

AppLoading *ListPageShell::refreshSpinner() const { return refreshDisc_->findChild<AppLoading *>(); }

void ListPageShell::setWidgetRows(WidgetRows rows, State state) {
    body_->setWidgetRows(std::move(rows), std::move(state));
    // After the body has taken the rows, since the notice is read back from it.
    showTopNotice();
}

QString ListPageShell::searchText() const { return search_->text(); }

void ListPageShell::showTopNotice() {
    if (!topNotice_)
        return;
    const QString notice = body_->widgetRows().notice;
    topNotice_->setParams({notice, kitIcon(KitIcon::info)});
    topNotice_->setVisible(!notice.isEmpty());
    // The gap is found by the object name buildSearch() gave it, so the two names must match. It
    // hides with the notice, so no 16 empty pixels stay above the search.
    topNotice_->parentWidget()
        ->findChild<QWidget *>(QStringLiteral("listTopNoticeGap"))
        ->setVisible(!notice.isEmpty());
}

void ListPageShell::retranslate() {
    const ColorScheme &c = kit::colors(this);
    PageAppBar::Params bar = appBar_->params();
    bar.title = appText(this, params_.title);
    appBar_->setParams(bar);
    refreshButton_->setToolTip(appText(this, QStringLiteral("Cusbooneysii")));
    refreshButton_->setAccessibleName(refreshButton_->toolTip());
    if (clearAction_) {
        clearAction_->setToolTip(
            appText(this, params_.clearLabel.isEmpty() ? QStringLiteral("Nadiifi") : params_.clearLabel));
        clearAction_->setIcon(
            QIcon(kit::tinted(kitIcon(KitIcon::close), 20, c.onSurfaceVariant, devicePixelRatioF())));
        clearAction_->setText(clearAction_->toolTip());
    }
    // Starts from the field's present params, so that the controller set in buildSearch() is kept.
    AppTextField::Params field = search_->params();
    field.decoration.hint = params_.searchHint.isEmpty() ? QString() : appText(this, params_.searchHint);
    field.decoration.label = params_.searchLabel.isEmpty() ? QString() : appText(this, params_.searchLabel);
    field.decoration.prefixIcon = kitIcon(KitIcon::search);
    search_->setParams(field);
    search_->lineEdit()->setAccessibleName(field.decoration.label.isEmpty() ? field.decoration.hint
                                                                            : field.decoration.label);
    showTopNotice();
    if (add_)
        add_->setContent(appText(this, params_.addLabel), params_.addIcon);
    applyRefreshButton();
}

void ListPageShell::applyRefreshButton() { refreshButton_->setEnabled(!refreshing_ && !refreshWaits()); }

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

void ListPageShell::refresh() {
    if (refreshing_ || !params_.onRefresh || refreshWaits())
        return;
    // The task is not held: a QCoro coroutine starts at once and runs to its end without its
    // caller.
    runRefresh();
}

// The guard pointer and the copied handler live in the coroutine's frame, so both outlast the
// shell if the page closes during the load.
QCoro::Task<> ListPageShell::runRefresh() {
    const QPointer<ListPageShell> self(this);
    const auto action = params_.onRefresh;
    refreshing_ = true;
    refreshButton_->setEnabled(false);
    // Centred over the list: in a shell 400 wide, x is (400 - 40) / 2 = 180. listTop() is in the
    // body's coordinates, so the body's own top is added to reach the shell's.
    refreshDisc_->move((width() - refreshDisc_->width()) / 2,
                       body_->geometry().top() + body_->listTop() + 12);
    refreshDisc_->show();
    refreshDisc_->raise();
    try {
        // Called inside the try, so an exception thrown before the task exists also reaches the
        // clean-up below.
        QCoro::Task<> reload = action();
        co_await reload;
    } catch (...) {
        // The page reports its own failures; the spinner only has to stop.
    }
    // The shell may have been deleted during the wait; no member may be touched before this test.
    if (!self)
        co_return;
    refreshing_ = false;
    refreshDisc_->hide();
    // Not simply enabled: another load may be running in the body, and the button then stays
    // disabled until that ends.
    applyRefreshButton();
}
