/*
 * Shows the items of one market category as a two-column grid that grows page by page.
 * fetchCategoryItems() starts a reload or the next page on items_, whose change signal leads to
 * redraw(), and redraw() alone decides which part of the page is visible. The session is bound to
 * items_ before each load and followed afterwards. The first load waits until the page is first
 * shown; until then the page shows its shimmer.
 */
#include "pages/marketplace/category_items_screen.h"

#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/marketplace/marketplace_provider.h"
#include "pages/marketplace/quick_add_to_cart.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/async/first_show.h"
#include "ui/kit/kit_style.h"
#include "ui/frames/page_app_bar.h"
#include "ui/market/shimmer_loaders.h"
#include "ui/market/market_item_grid.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// These are the keys given to appText() when the page is drawn, so the buttons built with them
// below get their translated text later.
const QString categoryNoNameTitle = QStringLiteral("Dharka");
const QString categoryEmptyText = QStringLiteral("Ma jiraan dhar ku jira qaybtan waqtigan.");
const QString categoryRetryText = QStringLiteral("Dib u tijaabi");
const QString categoryMoreText = QStringLiteral("Soo rar kuwo kale");

// The grid asks with its width, but the answer is two columns at any width. cellHeight() divides
// by the same two, so both have to change together.
int categoryGridColumns(int) { return 2; }

} // namespace

// The width left after both margins and the one gap is halved, and the height is 20/13 of that: a
// cell 130 wide is 200 high. Multiplying first matters in whole numbers, as 20 / 13 alone would be
// 1 and make the cells square. The lower bound of 1 keeps the height above zero for a viewport
// that has no width yet.
int CategoryItemsScreen::cellHeight(int gridWidth) {
    const int cellWidth =
        std::max(1, (gridWidth - 2 * MarketItemGrid::margin - MarketItemGrid::spacing) / 2);
    return cellWidth * 20 / 13;
}

// The id is taken from the member because the parameter has already been moved from. This relies
// on category_ being declared before items_ in the class, since members are initialised in that
// order.
CategoryItemsScreen::CategoryItemsScreen(MarketCategory category, QWidget *parent)
    : QWidget(parent), category_(std::move(category)), items_(category_.id) {
    setObjectName(QStringLiteral("CategoryItemsScreen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    appBar_ = new PageAppBar({}, this);
    outer->addWidget(appBar_);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("categoryItemsScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto *column = new QWidget(scroll_);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(0);

    shimmer_ = ShimmerLoaders::gridShimmer(column);
    shimmer_->setObjectName(QStringLiteral("categoryItemsShimmer"));
    layout->addWidget(shimmer_);

    errorBox_ = new QWidget(column);
    auto *errorLayout = new QVBoxLayout(errorBox_);
    errorLayout->setContentsMargins(24, 48, 24, 24);
    error_ = new QLabel(errorBox_);
    error_->setObjectName(QStringLiteral("categoryItemsError"));
    error_->setWordWrap(true);
    error_->setAlignment(Qt::AlignCenter);
    error_->setTextFormat(Qt::PlainText);
    errorLayout->addWidget(error_);
    retry_ = kit::textButton(categoryRetryText, {}, errorBox_);
    retry_->setObjectName(QStringLiteral("categoryItemsRetry"));
    errorLayout->addWidget(retry_, 0, Qt::AlignHCenter);
    layout->addWidget(errorBox_);
    connect(retry_, &QPushButton::clicked, this, [this] { fetchCategoryItems(); });

    empty_ = new QLabel(column);
    empty_->setObjectName(QStringLiteral("categoryItemsEmpty"));
    empty_->setWordWrap(true);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setContentsMargins(24, 48, 24, 24);
    layout->addWidget(empty_);

    MarketItemGrid::Params params;
    params.columns = categoryGridColumns;
    // The viewport is read on each call, so the row height follows the current width and not the
    // one at construction.
    params.rowHeight = [this] { return cellHeight(scroll_->viewport()->width()); };
    params.designLook = false;
    params.sellerAsIs = true;
    model_ = new MarketItemModel(this);
    grid_ = new MarketItemGrid(std::move(params), model_, column);
    grid_->setObjectName(QStringLiteral("categoryItemsGrid"));
    layout->addWidget(grid_);
    connect(grid_, &MarketItemGrid::openRequested, this, &CategoryItemsScreen::openItem);
    connect(grid_, &MarketItemGrid::addToCartRequested, this, &CategoryItemsScreen::addToCart);

    // The grid's last cell: the next page, its progress or its failure.
    lastCell_ = new QWidget(column);
    lastCell_->setObjectName(QStringLiteral("categoryItemsLastCell"));
    auto *cellLayout = new QVBoxLayout(lastCell_);
    cellLayout->setContentsMargins(16, 8, 16, 8);
    cellLayout->setAlignment(Qt::AlignHCenter);
    more_ = new AppLoading(28, lastCell_);
    more_->setObjectName(QStringLiteral("categoryItemsMoreLoading"));
    cellLayout->addWidget(more_, 0, Qt::AlignHCenter);
    moreError_ = new QLabel(lastCell_);
    moreError_->setObjectName(QStringLiteral("categoryItemsMoreError"));
    moreError_->setWordWrap(true);
    moreError_->setAlignment(Qt::AlignCenter);
    moreError_->setTextFormat(Qt::PlainText);
    cellLayout->addWidget(moreError_);
    moreButton_ = kit::textButton(categoryMoreText, {}, lastCell_);
    moreButton_->setObjectName(QStringLiteral("categoryItemsMore"));
    cellLayout->addWidget(moreButton_, 0, Qt::AlignHCenter);
    layout->addWidget(lastCell_);
    connect(moreButton_, &QPushButton::clicked, this, [this] { fetchCategoryItems(true); });
    layout->addStretch(1);

    scroll_->setWidget(column);
    // Installed once grid_ exists, because eventFilter() passes each new viewport width to it.
    scroll_->viewport()->installEventFilter(this);
    outer->addWidget(scroll_, 1);

    connect(&items_, &AccountScopedHolder::changed, this, &CategoryItemsScreen::redraw);
    // The cards show the cart and the favourites: a change of either repaints them.
    market_ = watch<MarketplaceProvider>(this, [this] { grid_->update(); });
    // A notice of the account may bring another session, which followSession() then binds to the
    // list.
    auth_ = watch<AuthProvider>(this, [this] { followSession(); });
    kit::bindTheme(this, [this] { retranslate(); });
    redraw();
    onFirstShow(this, [this] { fetchCategoryItems(); });
}

// The body of the destructor runs before the members and child widgets are destroyed, so the list
// is disposed while the page it reports to is still whole.
CategoryItemsScreen::~CategoryItemsScreen() { items_.dispose(); }

// Only a different session object is bound; a notice that leaves the same one in place does not
// touch the list.
void CategoryItemsScreen::followSession() {
    AuthProvider *session = auth_.get();
    if (session != items_.session())
        items_.bindSession(session);
}

// The session comes first, so that the load runs under the current one. started_ is set before
// redraw(), which from then on trusts the list's own loading state, and the redraw comes last to
// show what the start of the load has already changed.
void CategoryItemsScreen::fetchCategoryItems(bool more) {
    followSession();
    started_ = true;
    if (more)
        scope_.launch(items_.loadMore());
    else
        scope_.launch(items_.reload());
    redraw();
}

// The viewport is watched, not the page, because its width is what the cells are measured by and
// it also changes when a scroll bar takes room. The event is passed on, so the viewport still
// handles its resize.
bool CategoryItemsScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        grid_->setReferenceWidth(scroll_->viewport()->width());
    return QWidget::eventFilter(watched, event);
}

void CategoryItemsScreen::retranslate() {
    // The parameters are read, changed in the title alone and set again, which keeps the rest of
    // the bar as it was. A category's own name is shown untranslated.
    PageAppBar::Params bar = appBar_->params();
    bar.title = category_.name.isEmpty() ? appText(this, categoryNoNameTitle) : category_.name;
    appBar_->setParams(bar);
    const ColorScheme &c = kit::colors(this);
    kit::styleLabel(error_, c.error, kit::font(TextStyle::bodyMedium));
    kit::styleLabel(moreError_, c.error, kit::font(TextStyle::bodySmall));
    kit::styleLabel(empty_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
    retry_->setText(appText(this, categoryRetryText));
    empty_->setText(appText(this, categoryEmptyText));
    // The texts that depend on the state of the list, the error and the label of the last button,
    // are set there.
    redraw();
}

// Outside the last cell exactly one part is visible: the shimmer while loading, otherwise the grid
// when there are items, the error box when there are none and the read failed, or the empty text.
void CategoryItemsScreen::redraw() {
    const PagedList<MarketItem> &list = items_.list();
    // A page appended is taken alone: the items shown before it are not compared again.
    model_->setRows(list.items(), list.rowsRevision());
    // Before the first fetch the list is empty and not loading, which would look like a category
    // without items; started_ keeps the shimmer up instead.
    const bool loading = !started_ || list.isLoading();
    const bool hasItems = !list.items().isEmpty();
    const QString error = list.error() ? appText(this, *list.error()) : QString();
    shimmer_->setVisible(loading);
    errorBox_->setVisible(!loading && !error.isEmpty() && !hasItems);
    error_->setText(error);
    empty_->setVisible(!loading && error.isEmpty() && !hasItems);
    grid_->setVisible(!loading && hasItems);
    const bool loadingMore = list.isLoadingMore();
    // With items on the page an error belongs here and not in the error box. If the second page
    // fails, the first stays visible and this cell shows the error with a retry. When nothing more
    // is to come and nothing failed, the cell disappears.
    lastCell_->setVisible(!loading && hasItems && (list.hasMore() || !error.isEmpty() || loadingMore));
    more_->setVisible(loadingMore);
    moreError_->setVisible(!loadingMore && !error.isEmpty());
    moreError_->setText(error);
    // Hidden while a page is on its way, so the button cannot ask for another one meanwhile.
    moreButton_->setVisible(!loadingMore);
    moreButton_->setText(appText(this, error.isEmpty() ? categoryMoreText : categoryRetryText));
}

// The index comes from the grid's signal and is checked against the rows the model holds now,
// before at() is called.
void CategoryItemsScreen::addToCart(int index) {
    MarketplaceProvider *market = market_;
    if (!market || index < 0 || index >= model_->rowCount())
        return;
    quickAddToCart(this, market, model_->at(index));
}

void CategoryItemsScreen::openItem(int index) {
    if (index < 0 || index >= model_->rowCount())
        return;
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The item is copied, so the opened page does not depend on the model keeping this row.
    // Without a title the page is opened under the words for "no name".
    const MarketItem item = model_->at(index);
    navigator->push(PageCatalogue::make(pages::ProductDetail{item},
                                        item.title.value_or(QStringLiteral("Magac La'aan"))));
}
