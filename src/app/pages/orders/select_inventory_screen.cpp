/*
 * Lists a branch's materials with a quantity field each and completes the route with those given a
 * quantity. list_ drives paging and errors, while the rows shown come from items_, which readPage
 * merges by id; each change of list_ leads through onListChanged to rebuildRows. Quantities live
 * apart from the rows, in quantities_ and quantityOrder_, and itemsById_ remembers each material
 * met, so a choice outlasts a search that hides its row. Typing in a row reaches setQuantity by
 * signal, and submit gathers the result from these stores.
 */
#include "pages/orders/select_inventory_screen.h"

#include "core/error_text.h"
#include "core/format.h"
#include "core/localization.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "data/inventory/inventory_provider.h"
#include "pages/orders/order_icons.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/async/first_show.h"
#include "ui/kit/kit_controllers.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"
#include "ui/kit/scroll_column.h"
#include "ui/lists/near_end_pager.h"
#include "ui/navigation/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int inventorySearchDelayMs = 600;
// How near the end of the list (in pixels) the next page starts loading.
constexpr int inventoryLoadAhead = 200;

} // namespace

// ---------------------------------------------------------------------------------------------------

InventoryItemRow::InventoryItemRow(InventoryItem item, double quantity, QWidget *parent)
    : QFrame(parent), item_(std::move(item)), quantity_(quantity) {
    setObjectName(QStringLiteral("inventoryRow-%1").arg(item_.id));
    QHBoxLayout *layout = kit::row(this, 12, {16, 12, 16, 12});
    auto *texts = kit::nestedColumn(4);
    name_ = kit::plainLabel(this);
    name_->setWordWrap(true);
    group_ = kit::plainLabel(this);
    stock_ = kit::plainLabel(this);
    texts->addWidget(name_);
    texts->addWidget(group_);
    texts->addWidget(stock_);
    layout->addLayout(texts, 1);

    field_ = new AppTextField({.inputHints = Qt::ImhFormattedNumbersOnly}, this);
    field_->setFixedWidth(130);
    field_->lineEdit()->setObjectName(QStringLiteral("material-quantity-%1").arg(item_.id));
    // Filled before the connection below is made, so the starting figure is not reported as a
    // change.
    field_->controller()->setText(quantityText(quantity_));
    unit_ = kit::plainLabel(this);
    unit_->setFixedWidth(48);
    layout->addWidget(field_, 0, Qt::AlignVCenter);
    layout->addWidget(unit_, 0, Qt::AlignVCenter);
    connect(field_->controller(), &TextController::textChanged, this,
            [this](const QString &text) { emit quantityChanged(item_.id, quantityOf(text)); });
    kit::bindTheme(this, [this] { refresh(); });
}

// Zero, negative and non-finite figures give an empty field. The negated comparison also catches
// NaN, for which every ordered comparison is false.
QString InventoryItemRow::quantityText(double quantity) {
    if (!(quantity > 0) || !std::isfinite(quantity))
        return QString();
    return format::plainNumber(quantity);
}

double InventoryItemRow::quantityOf(const QString &text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) && value > 0 ? value : 0;
}

void InventoryItemRow::setItem(InventoryItem item) {
    item_ = std::move(item);
    refresh();
}

void InventoryItemRow::setQuantity(double quantity) {
    // Ends the round trip of typing: the row reports a figure, the screen stores it and calls back
    // here. Going from "2" to "2." reports 2 again and stops at this line.
    if (quantity == quantity_)
        return;
    quantity_ = quantity;
    // What the user is typing stays as typed; only a field left alone takes the new figure.
    const QString text = quantityText(quantity);
    // The last condition compares values, not text: a field holding "2.0" already means 2 and is
    // not rewritten.
    if (field_->controller()->text() != text && !field_->lineEdit()->hasFocus() &&
        quantityOf(field_->controller()->text()) != quantity)
        field_->controller()->setText(text);
    refresh();
}

// Sets all texts and colours anew from item_ and the current theme, so it serves theme changes,
// fresh stock figures and a changed quantity alike.
void InventoryItemRow::refresh() {
    const ColorScheme &colors = kit::colors(this);
    kit::styleLabel(name_, colors.onSurface, kit::font(TextStyle::titleMedium, 700), item_.name);
    kit::styleLabel(group_, colors.onSurfaceVariant, kit::font(TextStyle::bodySmall),
                    item_.category ? item_.category->name : appText(this, QStringLiteral("Uncategorized")));
    kit::styleLabel(stock_, colors.onSurfaceVariant, kit::font(TextStyle::bodySmall),
                    appText(this, QStringLiteral("Haraaga: {count} {unit}"),
                            {{"count", format::decimalNumber(item_.quantityOnHand)}, {"unit", item_.unit}}));
    kit::styleLabel(unit_, colors.onSurfaceVariant, kit::font(TextStyle::bodyMedium), item_.unit);
    AppTextField::Params params = field_->params();
    params.decoration.label = appText(this, QStringLiteral("Tirada"));
    field_->setParams(params);
    setProperty("chosen", quantity_ > 0);
    // The background and border depend on quantity_, which paintEvent reads, so a repaint is asked
    // for here.
    update();
}

void InventoryItemRow::paintEvent(QPaintEvent *) {
    const ColorScheme &colors = kit::colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool chosen = quantity_ > 0;
    QPainterPath path;
    // The inset of one pixel on each side leaves room for the outer half of the two-pixel border,
    // which would otherwise be cut off at the widget's edge.
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
    painter.fillPath(path, chosen ? colors.primaryContainer : colors.surfaceContainerLow);
    painter.setPen(QPen(chosen ? colors.primary : colors.outlineVariant, chosen ? 2 : 1));
    painter.drawPath(path);
}

// ---------------------------------------------------------------------------------------------------

SelectInventoryScreen::SelectInventoryScreen(SelectInventoryArgs args, QWidget *parent)
    : QWidget(parent), branchId_(args.branchId),
      list_([this](int page, std::shared_ptr<ApiCancellation> cancellation) {
          return readPage(page, std::move(cancellation));
      }) {
    list_.describeFailuresWith([](std::exception_ptr failure) { return errorTextOf(failure); });
    connect(&list_, &PagedListBase::changed, this, &SelectInventoryScreen::onListChanged);
    setObjectName(QStringLiteral("selectInventoryScreen"));
    kit::markAsPage(this);

    // The materials given stand first, each once, with their quantities in the order given.
    for (const NewOrderInventoryUsage &usage : args.initialUsages) {
        // A material given twice gets one row and the later valid quantity: id 7 with 2 and then
        // with 5 shows once with 5, at its first place. One given with zero is listed but not
        // counted as chosen.
        const qint64 id = usage.item.id;
        itemsById_.insert(id, usage.item);
        if (usage.quantityUsed > 0 && std::isfinite(usage.quantityUsed))
            setQuantity(id, usage.quantityUsed);
        const bool held = std::any_of(items_.cbegin(), items_.cend(),
                                      [id](const InventoryItem &item) { return item.id == id; });
        if (!held)
            items_.append(usage.item);
    }

    auto *save = kit::named(kit::iconButton(order_icons::check(), QString(), this), "saveInventoryButton");
    connect(save, &QToolButton::clicked, this, [this] { submit(); });
    auto *appBar = new PageAppBar({.title = QStringLiteral("Dooro Agabka"), .actions = {save}}, this);

    searchText_ = new TextController(this);
    search_ = new AppTextField(
        {.controller = searchText_, .decoration = {.prefixIcon = kitIcon(KitIcon::search)}}, this);
    search_->setObjectName(QStringLiteral("inventorySearchField"));
    search_->lineEdit()->setClearButtonEnabled(true);

    debounce_ = new QTimer(this);
    debounce_->setSingleShot(true);
    debounce_->setInterval(inventorySearchDelayMs);
    // Each edit restarts the single-shot timer, so a search runs only after 600 ms without a
    // change.
    connect(searchText_, &TextController::textChanged, debounce_, qOverload<>(&QTimer::start));
    connect(debounce_, &QTimer::timeout, this, [this] { fetchInventory(true, searchText_->text()); });

    const kit::ScrollColumn scrolling = kit::scrollColumn(this, {16, 8, 16, 16}, 10);
    scroll_ = kit::named(scrolling.scroll, "inventoryList");
    listBox_ = kit::named(scrolling.body, "inventoryListBox");
    listLayout_ = scrolling.column;
    empty_ = kit::wrappedLabel(listBox_, "inventoryEmptyText", Qt::AlignCenter);
    spinner_ = kit::named(new AppLoading(28, listBox_), "inventorySpinner");
    spinner_->setMinimumHeight(48);
    // The next page: near the end of the scroll, and while the rows do not fill the view once the
    // first load has begun.
    pager_ = new NearEndPager(scroll_, {.distance = inventoryLoadAhead,
                                        .mayLoad =
                                            [this](bool scrolled) {
                                                // A move of the scroll may load at once, but a mere
                                                // check for unfilled space must wait until
                                                // generation has risen above 0. Otherwise the pager
                                                // could ask for a page before the first load was
                                                // started. A hidden page loads nothing.
                                                return !isLoading() && list_.hasMore() && isVisible() &&
                                                       (scrolled || list_.generation() > 0);
                                            },
                                        .loadMore = [this] { fetchInventory(false); },
                                        .anyMove = true});

    auto *searchBox = new QWidget(this);
    kit::column(searchBox, -1, {16, 8, 16, 8})->addWidget(search_);

    QVBoxLayout *layout = kit::column(this, 0);
    layout->addWidget(appBar);
    layout->addWidget(searchBox);
    layout->addWidget(scroll_, 1);

    kit::bindTheme(this, [this, appBar, save] {
        PageAppBar::Params shown = appBar->params();
        shown.title = appText(this, QStringLiteral("Dooro Agabka"));
        appBar->setParams(shown);
        kit::setTip(save, appText(this, QStringLiteral("Keydi")));
        AppTextField::Params params = search_->params();
        params.decoration.hint = appText(this, QStringLiteral("Raadi Agab ama Qayb (Category)..."));
        search_->setParams(params);
        kit::styleLabel(empty_, kit::colors(this).onSurfaceVariant, kit::font(TextStyle::bodyLarge),
                        appText(this, QStringLiteral("Lama helin wax agab ah.")));
    });
    // Shows the materials given straight away; the first read waits until the page is shown.
    rebuildRows();
    onFirstShow(this, {}, [this] { fetchInventory(true); });
}

SelectInventoryScreen::~SelectInventoryScreen() {
    // Stopped before the list is disposed, so that a pending search cannot start another load.
    debounce_->stop();
    list_.dispose(); // the answer on its way is abandoned
}

bool SelectInventoryScreen::hasPendingSearch() const { return debounce_->isActive(); }

void SelectInventoryScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // A taller view may have room for more rows without any scrolling, so the pager is asked
    // again.
    pager_->check();
}

// Without a search text the query in use stays, so paging continues the same search. A refresh
// starts the list over, while the other path asks for the next page.
void SelectInventoryScreen::fetchInventory(bool refresh, std::optional<QString> search) {
    if (search)
        query_ = *search;
    if (!refresh) {
        scope_.launch(list_.loadMore());
        return;
    }
    // A real search drops the held rows, so that only matches are listed; with an empty query they
    // stay and are renewed by id as pages arrive. The quantities are untouched either way, so a
    // chosen material missing from the matches is still returned.
    if (!query_.isEmpty())
        items_.clear();
    scope_.launch(list_.reload());
}

QCoro::Task<Page<InventoryItem>>
SelectInventoryScreen::readPage(int page, std::shared_ptr<ApiCancellation> cancellation) {
    Registry *registry = Registry::of(this);
    InventoryProvider *items = registry ? registry->read<InventoryProvider>() : nullptr;
    if (!items)
        throw AuthException(QStringLiteral("Unauthenticated."), 401);
    // Branch and query are taken before the wait, so this read keeps the values it began with even
    // if query_ changes meanwhile.
    const std::optional<qint64> branch = branchId_;
    QString query = query_;
    // cancellation is passed on without a move because it is asked again after the wait.
    QCoro::Task<Page<InventoryItem>> reading =
        items->fetchInventoryItemsWithPagination(branch, page, std::move(query), cancellation);
    const Page<InventoryItem> read = co_await scope_(std::move(reading));
    // Checked before items_ is touched: rows of an overtaken search would otherwise mix with those
    // of the new one.
    if (cancellation->isCancelled())
        throw ApiRequestCancelled(); // a newer load came first
    // The page's rows join the list, each material once, a copy already held replaced in place
    // (fresh stock figures).
    for (const InventoryItem &item : read.items) {
        // Entries are added or renewed here but not removed when a search clears the rows;
        // chosenUsages relies on that.
        itemsById_.insert(item.id, item);
        const auto held = std::find_if(items_.begin(), items_.end(),
                                       [&](const InventoryItem &row) { return row.id == item.id; });
        if (held != items_.end())
            *held = item;
        else
            items_.append(item);
    }
    // The page is also handed back to list_, which does the paging; the rows on screen come from
    // items_.
    co_return read;
}

void SelectInventoryScreen::onListChanged() {
    const bool loading = isLoading();
    // The change signal can come several times in one load, so the end is recognised by the step
    // from loading to not loading. This keeps one failure from being announced on each later
    // change.
    const bool ended = wasLoading_ && !loading;
    wasLoading_ = loading;
    rebuildRows();
    if (!ended)
        return;
    // A load ended (its rows joined the list as they came): say why it failed, or see whether the
    // rows fill the view.
    if (const std::optional<QString> &failure = list_.error())
        showGlobalSnackBar(appText(this, QStringLiteral("Cilad: {v0}"), {{"v0", *failure}}), true);
    else
        pager_->check();
}

// Keeps quantityOrder_ in step with quantities_: an id stands in both or in neither. A changed
// figure keeps its place, but one set to zero loses it: with 4 and 9 chosen, setting 4 to 0 and
// then to 3 gives the order 9, 4.
void SelectInventoryScreen::setQuantity(qint64 id, double quantity) {
    if (quantity > 0) {
        if (!quantities_.contains(id))
            quantityOrder_.append(id);
        quantities_.insert(id, quantity);
    } else if (quantities_.remove(id) > 0) {
        quantityOrder_.removeAll(id);
    }
    // The material may have no row at the moment, as during construction; the stored figure is
    // then given to the row when rebuildRows makes it.
    if (InventoryItemRow *row = rows_.value(id))
        row->setQuantity(quantity);
}

QList<NewOrderInventoryUsage> SelectInventoryScreen::chosenUsages() const {
    QList<NewOrderInventoryUsage> usages;
    // Walks the order list rather than the quantities themselves, so the result follows the order
    // of choosing.
    for (const qint64 id : quantityOrder_) {
        const double quantity = quantities_.value(id, 0);
        const auto item = itemsById_.constFind(id);
        if (quantity > 0 && item != itemsById_.constEnd())
            usages.append(NewOrderInventoryUsage{*item, quantity});
    }
    return usages;
}

// With nothing chosen the route still completes with an empty list, which differs from going back
// without a result.
void SelectInventoryScreen::submit() {
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop(QVariant::fromValue(chosenUsages()));
}

void SelectInventoryScreen::rebuildRows() {
    // Rows are kept by id, so that a field being typed in survives every reload.
    QSet<qint64> shown;
    // Deleting a layout item does not delete its widget: the rows, the empty text and the spinner
    // stay children of listBox_ and are placed again below. The old stretch goes with its item.
    while (listLayout_->count() > 0)
        delete listLayout_->takeAt(0);
    for (const InventoryItem &item : items_) {
        shown.insert(item.id);
        InventoryItemRow *row = rows_.value(item.id);
        if (!row) {
            // A new row starts with the stored quantity, so a material hidden by one search and
            // found by the next shows its figure again.
            row = new InventoryItemRow(item, quantities_.value(item.id, 0), listBox_);
            connect(row, &InventoryItemRow::quantityChanged, this,
                    [this](qint64 id, double quantity) { setQuantity(id, quantity); });
            rows_.insert(item.id, row);
        } else {
            row->setItem(item);
            row->setQuantity(quantities_.value(item.id, 0));
        }
        listLayout_->addWidget(row);
        // A child created under a parent that is already visible stays hidden until it is shown.
        row->show();
    }
    // Rows whose material is no longer listed are dropped, while their quantities stay stored.
    // deleteLater lets a row finish any event it is handling, and erase returns the next position,
    // so the loop advances only in the other branch.
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (!shown.contains(it.key())) {
            if (*it)
                (*it)->deleteLater();
            it = rows_.erase(it);
        } else {
            ++it;
        }
    }
    // The empty text waits for the end of a load, so it does not flash while the first answer is
    // on its way. It also rules out the spinner, even if the list reports more pages.
    const bool empty = items_.isEmpty() && !isLoading();
    const bool more = list_.hasMore() && !empty;
    empty_->setVisible(empty);
    if (empty)
        listLayout_->addWidget(empty_, 1);
    spinner_->setVisible(more);
    if (more)
        listLayout_->addWidget(spinner_);
    // The stretch takes the spare height and keeps a short list at the top; when the list is
    // empty, the text has that height instead and stands in the middle.
    listLayout_->addStretch(empty ? 0 : 1);
}
