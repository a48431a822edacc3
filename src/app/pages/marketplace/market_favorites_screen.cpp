#include "pages/marketplace/market_favorites_screen.h"

#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/marketplace/marketplace_provider.h"
#include "ui/async/app_loading.h"
#include "ui/async/first_show.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/frames/page_app_bar.h"
#include "ui/market/market_favorites.h"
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
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A favourite's row: a click or Enter opens the item.
class FavoriteRow : public QFrame {
public:
    FavoriteRow(std::function<void()> open, QWidget *parent) : QFrame(parent), open_(std::move(open)) {
        setObjectName(QStringLiteral("marketFavoriteRow"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            open_();
        QFrame::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override {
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
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    appBar_ = new PageAppBar({}, this);
    outer->addWidget(appBar_);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    kit::styleScrollBars(scroll);
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    note_ = kit::wrappedLabel(column, "marketFavoritesNote");
    layout->addWidget(note_);

    errorBox_ = new QWidget(column);
    errorBox_->setObjectName(QStringLiteral("marketFavoritesError"));
    auto *errorLayout = new QHBoxLayout(errorBox_);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorText_ = kit::wrappedLabel(errorBox_, "marketFavoritesErrorText");
    errorLayout->addWidget(errorText_, 1);
    retry_ = new QPushButton(errorBox_);
    retry_->setObjectName(QStringLiteral("marketFavoritesRetry"));
    retry_->setCursor(Qt::PointingHandCursor);
    retry_->setFlat(true);
    connect(retry_, &QPushButton::clicked, this, [this] { scope_.launch(load()); });
    errorLayout->addWidget(retry_);
    layout->addWidget(errorBox_);

    spinner_ = new AppLoading(28, column);
    spinner_->setObjectName(QStringLiteral("marketFavoritesLoading"));
    layout->addWidget(spinner_, 0, Qt::AlignHCenter);
    empty_ = kit::wrappedLabel(column, "marketFavoritesEmpty");
    empty_->setAlignment(Qt::AlignCenter);
    layout->addWidget(empty_);
    rowsBox_ = new QWidget(column);
    rowsLayout_ = new QVBoxLayout(rowsBox_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(8);
    layout->addWidget(rowsBox_);
    layout->addStretch(1);
    scroll->setWidget(column);
    outer->addWidget(scroll, 1);

    kit::bindTheme(this, [this] { retranslate(); });
    market_ = watch<MarketplaceProvider>(this, [this] { redraw(); });
    auth_ = watch<AuthProvider>(this, [this] { redraw(); });
    retranslate();
    onFirstShow(this, [this] { scope_.launch(load()); });
}

QCoro::Task<> MarketFavoritesScreen::load() {
    loading_ = true;
    error_.reset();
    redraw();
    MarketplaceProvider *market = market_;
    if (market && market->favoriteAccount()) {
        const Attempted<void> loaded = co_await scope_.attempt(market->loadFavorites());
        if (!loaded)
            error_ = MarketFavoriteHearts::saveFailedText;
    }
    loading_ = false;
    redraw();
}

QList<QWidget *> MarketFavoritesScreen::rows() const {
    QList<QWidget *> found;
    for (int i = 0; i < rowsLayout_->count(); ++i)
        if (QWidget *row = rowsLayout_->itemAt(i)->widget())
            found << row;
    return found;
}

void MarketFavoritesScreen::retranslate() {
    const ColorScheme &c = kit::colors(this);
    appBar_->setParams({.title = appText(this, QStringLiteral("Kuwa la jeclaaday"))});
    note_->setText(appText(this, QStringLiteral("Liiskan qalabkan oo keliya ayuu ku kaydsan yahay.")));
    kit::styleLabel(note_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
    retry_->setText(appText(this, QStringLiteral("Dib u tijaabi")));
    empty_->setText(appText(this, QStringLiteral("Weli alaab ma kaydsan.")));
    kit::styleLabel(empty_, c.onSurfaceVariant, kit::font(TextStyle::bodyLarge));
    kit::styleLabel(errorText_, c.error, kit::font(TextStyle::bodyMedium));
    shownKeys_.clear(); // rows made in the former language are made again
    redraw();
}

void MarketFavoritesScreen::redraw() {
    const MarketplaceProvider *market = market_;
    const QList<MarketItem> items =
        market && market->favoriteAccount() ? market->favorites() : QList<MarketItem>();
    errorBox_->setVisible(error_.has_value());
    if (error_)
        errorText_->setText(appText(this, *error_));
    spinner_->setVisible(loading_);
    empty_->setVisible(!loading_ && items.isEmpty());
    rowsBox_->setVisible(!loading_ && !items.isEmpty());
    QStringList keys;
    for (const MarketItem &item : items)
        keys << item.id.key() + u'|' + item.shownPrice() + u'|' + item.title.value_or(QString());
    if (keys == shownKeys_)
        return;
    shownKeys_ = keys;
    shown_ = items;
    kit::clearLayout(rowsLayout_);
    for (const MarketItem &item : items)
        rowsLayout_->addWidget(buildRow(item));
}

QWidget *MarketFavoritesScreen::buildRow(const MarketItem &item) {
    const ColorScheme &c = kit::colors(this);
    auto *row = new FavoriteRow([this, item] { open(item); }, rowsBox_);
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
    return row;
}

void MarketFavoritesScreen::open(const MarketItem &item) {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    navigator->push(
        PageCatalogue::make(pages::ProductDetail{item}, item.title.value_or(QStringLiteral("Magac La'aan"))));
}
