/*
 * Lists the customer's favourite market items, each row opening its item. load() fetches them on
 * the first show and on retry, and records progress and failure in loading_ and error_. redraw()
 * turns those fields and the provider's list into rows, but returns early when nothing shown has
 * changed since the last build. It also runs when either watched provider changes, while
 * retranslate(), called by the theme binding, clears drawn_ to force a rebuild.
 */
#include "pages/marketplace/market_favorites_screen.h"

#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/marketplace/marketplace_provider.h"
#include "ui/async/first_show.h"
#include "ui/frames/business_controls.h"
#include "ui/frames/page_app_bar.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/lists/list_binding.h"
#include "ui/market/market_favorites.h"
#include "ui/market/market_item_grid.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A favourite's row: a click or Enter opens the item.
class FavoriteRow : public QFrame {
public:
    // open has to hold a callable: it is called without a test, and an empty std::function throws.
    FavoriteRow(std::function<void()> open, QWidget *parent) : QFrame(parent), open_(std::move(open)) {
        setObjectName(QStringLiteral("marketFavoriteRow"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        // Counts as a click only if the left button is released inside the row, so dragging off
        // the row cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            open_();
        QFrame::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override {
        // Space opens the item as well. These keys stop here, while any other goes to the base
        // class and can reach the parent widgets.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
            event->key() == Qt::Key_Space) {
            open_();
            return;
        }
        QFrame::keyPressEvent(event);
    }

private:
    std::function<void()> open_;
};

} // namespace

MarketFavoritesScreen::MarketFavoritesScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("marketFavorites"));
    QVBoxLayout *outer = kit::column(this, 0);
    appBar_ = new PageAppBar({}, this);
    outer->addWidget(appBar_);

    // The note is handed to the list as its leading widget, so it is part of the list body and not
    // a fixed line above it.
    auto *notePanel = new QWidget(this);
    note_ = kit::wrappedLabel(notePanel, "marketFavoritesNote");
    kit::column(notePanel, 0, {16, 16, 16, 4})->addWidget(note_);
    list_ = new ListBody({.emptyText = QStringLiteral("Weli alaab ma kaydsan."),
                          .emptyIcon = marketIcon(MarketIcon::heart),
                          .errorTitle = QString(),
                          .rows = ListBody::Rows::widgets,
                          .brandFooter = false,
                          .errorAsGiven = true,
                          .onRetry = [this] { scope_.launch(load()); },
                          .leading = notePanel,
                          .leadingShown = true},
                         nullptr, this);
    list_->setObjectName(QStringLiteral("marketFavoritesList"));
    outer->addWidget(list_, 1);

    kit::bindTheme(this, [this] { retranslate(); });
    // Both providers lead to redraw(), because the items shown depend on the favourites and on
    // whether there is an account to hold them.
    market_ = watch<MarketplaceProvider>(this, [this] { redraw(); });
    auth_ = watch<AuthProvider>(this, [this] { redraw(); });
    retranslate();
    onFirstShow(this, [this] { scope_.launch(load()); });
}

// Draws twice: once with loading_ set, so that progress shows and an old error goes away, and once
// with the outcome. Without a provider or a favourites account the fetch is skipped and the list
// ends up empty with no error.
QCoro::Task<> MarketFavoritesScreen::load() {
    loading_ = true;
    error_.reset();
    redraw();
    MarketplaceProvider *market = market_;
    if (market && market->favoriteAccount()) {
        // attempt() hands a failure back as a value to test, so loading_ is still cleared below.
        // The raw market pointer is not used after this wait.
        const Attempted<void> loaded = co_await scope_.attempt(market->loadFavorites());
        if (!loaded)
            error_ = MarketFavoriteHearts::saveFailedText;
    }
    loading_ = false;
    redraw();
}

// The list holds the outer holders made by buildRow(); this looks inside each for the card and
// skips a built row that has none.
QList<QWidget *> MarketFavoritesScreen::rows() const {
    QList<QWidget *> found;
    for (QWidget *row : list_->builtRows())
        if (auto *card = row->findChild<QWidget *>(QStringLiteral("marketFavoriteRow")))
            found << card;
    return found;
}

QPushButton *MarketFavoritesScreen::retryButton() const { return list_->shownRetryButton(); }

QLabel *MarketFavoritesScreen::errorLabel() const { return list_->errorLabel(); }

QLabel *MarketFavoritesScreen::emptyLabel() const { return list_->emptyState()->titleLabel(); }

void MarketFavoritesScreen::retranslate() {
    appBar_->setParams({.title = appText(this, QStringLiteral("Kuwa la jeclaaday"))});
    note_->setText(appText(this, QStringLiteral("Liiskan qalabkan oo keliya ayuu ku kaydsan yahay.")));
    kit::styleLabel(note_, kit::colors(this).onSurfaceVariant, kit::font(TextStyle::bodyMedium));
    drawn_ = false; // rows made in the former language are made again
    redraw();
}

void MarketFavoritesScreen::redraw() {
    const MarketplaceProvider *market = market_;
    const QList<MarketItem> items =
        market && market->favoriteAccount() ? market->favorites() : QList<MarketItem>();
    // One string for each item, made of what its row shows plus its id, in list order. A price
    // going from 10 to 12 or a change of order therefore leads to a rebuild. Anything new that
    // buildRow() displays has to be added here too, or its changes will not appear.
    QStringList keys;
    for (const MarketItem &item : items)
        keys << item.id.key() + u'|' + item.shownPrice() + u'|' + item.title.value_or(QString());
    // The rows stay as built while nothing they show changed.
    if (drawn_ && keys == shownKeys_ && loading_ == drawnLoading_ && error_ == drawnError_)
        return;
    drawn_ = true;
    shownKeys_ = keys;
    shown_ = items;
    drawnLoading_ = loading_;
    drawnError_ = error_;
    // error_ holds a source text and is translated only here, so a rebuild after a language change
    // shows it in the new language.
    showWidgetRows(list_, items, [this](const MarketItem &item) { return buildRow(item); },
                   {.loading = loading_, .error = error_ ? appText(this, *error_) : QString()});
}

QWidget *MarketFavoritesScreen::buildRow(const MarketItem &item) {
    const ColorScheme &c = kit::colors(this);
    auto *holder = new QWidget;
    // The item is captured by value, because the reference passed in need not outlive this call
    // while the row does. The holder around the row supplies the gaps between cards.
    auto *row = new FavoriteRow([this, item] { open(item); }, holder);
    kit::column(holder, 0, {16, 4, 16, 4})->addWidget(row);
    // Selecting by object name keeps the border and background on the card; a rule without a
    // selector would also apply to the labels inside it.
    row->setStyleSheet(QStringLiteral("#marketFavoriteRow { background: %1; border: 1px solid %2;"
                                      " border-radius: 14px; }")
                           .arg(kit::css(c.surface), kit::css(c.outlineVariant)));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 10, 10);
    line->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = kit::plainLabel(item.title.value_or(QString()), row);
    title->setObjectName(QStringLiteral("marketFavoriteTitle"));
    kit::styleLabel(title, c.onSurface, kit::font(TextStyle::titleMedium, 700));
    texts->addWidget(title);
    auto *price = kit::plainLabel(QStringLiteral("$") + item.shownPrice(), row);
    price->setObjectName(QStringLiteral("marketFavoritePrice"));
    kit::styleLabel(price, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
    texts->addWidget(price);
    line->addLayout(texts, 1);
    line->addWidget(new MarketFavoriteButton(item, row), 0, Qt::AlignVCenter);
    return holder;
}

void MarketFavoritesScreen::open(const MarketItem &item) {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The fallback title is for the opened page only; the row itself shows an empty title when the
    // item has none.
    navigator->push(
        PageCatalogue::make(pages::ProductDetail{item}, item.title.value_or(QStringLiteral("Magac La'aan"))));
}
