/*
 * Paints a marketplace list as a grid of cards inside one widget and turns presses on it into
 * signals or favourite toggles. Positions are computed from a card's index alone, and painting,
 * repaint areas and hit testing share that geometry, so they agree. Signals of the model keep the
 * widget's height and the per-row display data in step. A paint draws just the cards near the
 * exposed area, out of caches for the card ground, broken text, small stamps and scaled pictures.
 * A picture not yet at hand is requested during the paint, and the grid repaints when it arrives.
 */
#include "ui/market/market_item_grid.h"

#include "core/language_scope.h"
#include "core/localization.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/text_scale.h"
#include "ui/market/market_favorites.h"
#include "ui/media/network_image.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QTextLayout>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <cmath>

// A null widget gets the light theme's colour.
QColor marketHue(MarketHue hue, const QWidget *widget) {
    const bool dark = widget && kit::isDark(widget);
    switch (hue) {
    case MarketHue::lightBlue:
        // Deep enough on the light surface for its texts (prices, links) to keep 4.5:1.
        return dark ? QColor(0x81, 0xD4, 0xFA) : QColor(0x02, 0x77, 0xBD);
    case MarketHue::darkBlue:
        return dark ? QColor(0x90, 0xA4, 0xDE) : QColor(0x1A, 0x23, 0x7E);
    case MarketHue::red:
        return dark ? QColor(0xEF, 0x53, 0x50) : QColor(0xD3, 0x2F, 0x2F);
    }
    // Reached just for a value outside the enum; the colour is then invalid.
    return {};
}

// Each case is the inner SVG markup of one outline drawing. Without a default case, a compiler can
// warn when an enumerator is added and not drawn here.
QIcon marketIcon(MarketIcon icon) {
    switch (icon) {
    case MarketIcon::shoppingBag:
        return outlineIcon(R"(<path d="M5 8h14l-1 12H6z"/><path d="M9 8V6a3 3 0 0 1 6 0v2"/>)");
    case MarketIcon::arrowForward:
        return outlineIcon(R"(<path d="M4 12h15M13 6l6 6-6 6"/>)");
    case MarketIcon::image:
        return outlineIcon(
            R"(<rect x="3" y="4" width="18" height="16" rx="2"/><circle cx="9" cy="10" r="2"/>)"
            R"(<path d="M21 16l-5-5-9 9"/>)");
    case MarketIcon::brokenImage:
        return outlineIcon(R"(<path d="M3 13V6a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2v5l-3-3-4 4-3-3-8 8"/>)"
                           R"(<path d="M21 15v3a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2"/>)");
    case MarketIcon::heart:
        return outlineIcon(
            R"(<path d="M12 20s-7-4.4-9-9a4.8 4.8 0 0 1 9-3 4.8 4.8 0 0 1 9 3c-2 4.6-9 9-9 9z"/>)");
    case MarketIcon::accountSettings:
        return outlineIcon(
            R"(<circle cx="10" cy="8" r="4"/><path d="M3 20a7 7 0 0 1 10.5-6"/>)"
            R"(<circle cx="18" cy="17" r="2.5"/><path d="M18 13v1.5M18 19.5V21M14 17h1.5M20.5 17H22"/>)");
    case MarketIcon::hanger:
        return outlineIcon(R"(<path d="M12 8a2 2 0 1 1 2-2c0 1.2-2 1.6-2 3v1"/>)"
                           R"(<path d="M12 10l9 6.5a1 1 0 0 1-.6 1.8H3.6a1 1 0 0 1-.6-1.8z"/>)");
    case MarketIcon::storefront:
        return outlineIcon(R"(<path d="M4 10v10h16V10"/><path d="M3 4h18l1 5a3 3 0 0 1-5 1 3 3 0 0 1-5 0)"
                           R"( 3 3 0 0 1-5 0 3 3 0 0 1-5-1z"/><path d="M10 20v-5h4v5"/>)");
    case MarketIcon::star:
        return outlineIcon(R"(<path d="M12 3l2.7 5.6 6.1.9-4.4 4.3 1 6.1L12 17l-5.4 2.9 1-6.1-4.4-4.3)"
                           R"( 6.1-.9z"/>)");
    case MarketIcon::verified:
        return outlineIcon(R"(<path d="M12 2.5l2.4 1.8 3 .2.9 2.8 2.2 2-.9 2.8.9 2.8-2.2 2-.9 2.8-3 .2L12)"
                           R"( 21.5l-2.4-1.8-3-.2-.9-2.8-2.2-2 .9-2.8-.9-2.8 2.2-2 .9-2.8 3-.2z"/>)"
                           R"(<path d="M8.5 12l2.5 2.5 4.5-5"/>)");
    case MarketIcon::notificationsActive:
        return outlineIcon(R"(<path d="M6 16V11a6 6 0 0 1 12 0v5l2 2H4z"/><path d="M10 20a2 2 0 0 0 4 0"/>)"
                           R"(<path d="M3 9a9 9 0 0 1 3-5M21 9a9 9 0 0 0-3-5"/>)");
    case MarketIcon::category:
        return outlineIcon(
            R"(<rect x="3" y="3" width="7" height="7" rx="1.5"/>)"
            R"(<rect x="14" y="3" width="7" height="7" rx="1.5"/>)"
            R"(<rect x="3" y="14" width="7" height="7" rx="1.5"/><circle cx="17.5" cy="17.5" r="3.5"/>)");
    }
    return {};
}

// Each bound belongs to the larger count: 649 gives 2 columns, 650 gives 3 and 1000 gives 4.
int marketGridColumns(int width) {
    if (width >= 1000)
        return 4;
    if (width >= 650)
        return 3;
    return 2;
}

// At scale 1 a row is 300 high and each further tenth adds 9, so 1.3 gives 327. The picture takes
// a fixed share of that height, so it grows along with the text's room.
int marketGridRowHeight(double textScale) {
    return static_cast<int>(std::lround(300 + (textScale - 1) * 90));
}

QString MarketCardView::shownSeller(const QObject *context, bool asIs) const {
    // A workshop's name is shown as sent; only the fixed texts go through the tables.
    return asIs || sellerNamed ? sellerLine : appText(context, sellerLine);
}

// Prepares what a card shows, with fallbacks for a missing title or seller. A design carries no
// price and a fixed seller line, and it never counts as having a named seller, so its line is
// looked up as a fixed text unless the caller asks for it as is.
MarketCardView MarketCardView::from(const MarketItem &item, bool designLook) {
    MarketCardView view;
    view.title = item.title.value_or(QStringLiteral("Magac La'aan"));
    view.design = designLook && item.isDesignOrFree();
    const std::optional<QString> seller = item.sellerName();
    view.sellerNamed = !view.design && seller;
    if (view.design)
        view.sellerLine = QStringLiteral("Template");
    else
        view.sellerLine = seller.value_or(QStringLiteral("Xarqaanle"));
    if (!view.design)
        view.priceText = u'$' + item.shownPrice();
    view.pictureUrl = item.pictureUrl();
    return view;
}

// The list reads an item through two functions: one takes the title from MarketCardView, so a
// missing title gets the same fallback as in the grid, the other derives a number from the item's
// id by hashing.
MarketItemModel::MarketItemModel(QObject *parent)
    : RecordListModel<MarketItem>(
          [](const MarketItem &item) { return RecordCard{.title = MarketCardView::from(item).title}; },
          [](const MarketItem &item) { return static_cast<qint64>(qHash(item.id)); }, parent) {}

namespace {

// The text on at most `lines` lines of `width`, the last cut with an ellipsis when it runs on.
QStringList marketClampedLines(const QString &text, const QFont &font, int width, int lines) {
    // With a limit of 2, the first line is cut where the layout breaks it, and the second is the
    // whole remaining text shortened to the width. A text that ends sooner gives fewer lines.
    QStringList out;
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (out.size() < lines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (out.size() == lines - 1) {
            // Takes everything from this line's start, not just the line, so that the ellipsis
            // appears when more text follows. Line breaks inside are first turned into single
            // spaces.
            const QString rest = text.mid(line.textStart()).simplified();
            out << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        out << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return out;
}

void marketDrawIcon(QPainter &painter, const QIcon &icon, const QRect &rect, const QColor &color) {
    // The icon is made at the target's pixel ratio so that it stays sharp on a scaled screen. Only
    // the width sets its size, so the rectangle is expected to be square.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap pixmap = kit::tinted(icon, rect.width(), color, ratio);
    painter.drawPixmap(rect, pixmap);
}

} // namespace

MarketItemGrid::MarketItemGrid(Params params, MarketItemModel *model, QWidget *parent)
    : QWidget(parent), params_(std::move(params)), model_(model) {
    setObjectName(QStringLiteral("marketItemGrid"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Growing taller (the next page) paints only the part added (resizeEvent repaints a new width).
    setAttribute(Qt::WA_StaticContents);
    // Moves without a pressed button matter just for the hearts' hover state, so they are not
    // asked for otherwise.
    setMouseTracking(params_.favorites);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // columnCount() calls this without a test, so it must be set before the first layout. The row
    // height may stay unset, since rowHeight() has its own fallback.
    if (!params_.columns)
        params_.columns = marketGridColumns;
    if (params_.favorites) {
        // The hearts follow the account and its favourites; only the cards shown are painted again.
        hearts_ = new MarketFavoriteHearts(this);
        connect(hearts_, &MarketFavoriteHearts::changed, this, [this] { update(); });
    }
    // Rows appended (the next page) leave the cards before them where they are: only the new cards'
    // rows are drawn again, that is nothing while they lie below the part shown.
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                // An insertion within or right after the known entries shifts the later ones
                // along. With 20 entries and new rows 20 to 29, ten empty ones join the end. If
                // views_ is shorter than that, as after a clear with no paint since, it is emptied
                // and cardView() sizes it again.
                if (std::size_t(first) <= views_.size())
                    views_.insert(views_.begin() + first, std::size_t(last - first + 1), std::nullopt);
                else
                    views_.clear();
                const int cards = model_->rowCount();
                // The height is set first because update() drops whatever lies outside the widget.
                // The area runs to the last card, since an insertion in the middle moves the cards
                // after it.
                resizeToContent();
                update(cardsArea(first, cards - 1));
            });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] {
        // Entries are found by position, and a removal changes the positions, so none is kept.
        views_.clear();
        relayout();
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        views_.clear();
        relayout();
    });
    connect(model_, &QAbstractItemModel::layoutChanged, this, [this] {
        views_.clear();
        relayout();
    });
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &top, const QModelIndex &bottom) {
                // Empties just the entries of the changed rows, within what views_ holds; they are
                // filled again when next painted. No height changes, as the number of rows is the
                // same.
                for (int row = std::max(0, top.row());
                     row <= bottom.row() && std::size_t(row) < views_.size(); ++row)
                    views_[std::size_t(row)].reset();
                update(cardsArea(top.row(), bottom.row()));
            });
    // These caches hold colours or fonts, or were measured with fonts. The display data in views_
    // holds neither, so it stays.
    kit::bindTheme(this, [this] {
        scaled_.clear();
        ground_ = QPixmap();
        groundParts_.clear();
        fonts_.reset();
        titleLines_.clear();
        elided_.clear();
        stamps_.clear();
        update();
    });
    relayout();
}

// Lets the column count follow another width than the grid's own, such as that of its page. Card
// widths still come from the grid itself. Zero or less returns to the own width.
void MarketItemGrid::setReferenceWidth(int width) {
    if (width == referenceWidth_)
        return;
    referenceWidth_ = width;
    relayout();
}

int MarketItemGrid::columnCount() const {
    // At least one column, because contentHeight(), cardRect() and hit() divide by this number.
    return std::max(1, params_.columns(referenceWidth_ > 0 ? referenceWidth_ : width()));
}

int MarketItemGrid::rowHeight() const {
    return params_.rowHeight ? params_.rowHeight() : marketGridRowHeight(kit::textScale());
}

int MarketItemGrid::contentHeight() const {
    const int count = model_ ? model_->rowCount() : 0;
    if (count == 0)
        return 0;
    const int columns = columnCount();
    // Rounds up, so a partly filled last row counts: 7 cards in 3 columns give (7 + 2) / 3 = 3
    // rows, with 2 gaps between them.
    const int rows = (count + columns - 1) / columns;
    return 2 * margin + rows * rowHeight() + (rows - 1) * spacing;
}

void MarketItemGrid::relayout() {
    resizeToContent();
    update();
}

void MarketItemGrid::resizeToContent() {
    const int height = contentHeight();
    // Setting the height resizes the widget, which can bring resizeEvent() back here; the second
    // time nothing differs and it ends.
    if (minimumHeight() != height || maximumHeight() != height)
        setFixedHeight(height);
}

QRect MarketItemGrid::cardsArea(int first, int last) const {
    if (first < 0 || last < first)
        return {};
    // Whole rows of cards, with the margin their shadows paint into.
    const int columns = columnCount();
    // Steps back to the first card of each row. In 3 columns, cards 4 to 7 give cards 3 and 6, so
    // the area spans the second and third rows.
    const QRect top = cardRect(first - first % columns);
    const QRect bottom = cardRect(last - last % columns);
    return QRect(0, top.top() - spacing, width(), bottom.bottom() - top.top() + 1 + 2 * spacing);
}

void MarketItemGrid::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // A new height (rows added or removed) leaves the cards where they are; a new width moves them all.
    if (event->size().width() == event->oldSize().width()) {
        resizeToContent();
        return;
    }
    // The scaled pictures were cut for the old card width. The ground needs no clearing, as
    // cardGround() compares sizes itself.
    scaled_.clear();
    relayout();
}

QRect MarketItemGrid::cardRect(int index) const {
    const int columns = columnCount();
    // The division drops a remainder, which stays as a few unused pixels at the right: 3 columns
    // sharing 602 pixels are 200 wide each.
    const int cellWidth = (width() - 2 * margin - (columns - 1) * spacing) / columns;
    const int row = index / columns;
    const int column = index % columns;
    return {margin + column * (cellWidth + spacing), margin + row * (rowHeight() + spacing), cellWidth,
            rowHeight()};
}

QRect MarketItemGrid::buttonRect(int index) const {
    const QRect card = cardRect(index);
    // The right and bottom of a QRect are its last pixels, not the edge after them, hence the + 1:
    // the button's last pixel lies 10 before the card's.
    return {card.right() - 10 - buttonSize + 1, card.bottom() - 10 - buttonSize + 1, buttonSize, buttonSize};
}

QRect MarketItemGrid::cornerRect(int index) const {
    const QRect card = cardRect(index);
    return {card.right() - 8 - cornerSize + 1, card.top() + 8, cornerSize, cornerSize};
}

// Finds the card and its part under a point. The order matters where parts overlap: an enabled
// heart comes before the button, and the button before the card around it. Both the press and the
// release use this, as do the cursor and the tooltip.
std::pair<int, MarketItemGrid::Part> MarketItemGrid::hit(const QPoint &point) const {
    const int count = model_ ? model_->rowCount() : 0;
    if (count == 0)
        return {-1, Part::none};
    const int columns = columnCount();
    // The division truncates, so a point in a margin or a gap can land in a neighbouring cell. The
    // cell is only a candidate: the test of margins and columns, and then cardRect(), decide.
    const int row = (point.y() - margin) / (rowHeight() + spacing);
    const int cellWidth = (width() - 2 * margin - (columns - 1) * spacing) / columns;
    const int column = (point.x() - margin) / std::max(1, cellWidth + spacing);
    if (point.x() < margin || point.y() < margin || column >= columns)
        return {-1, Part::none};
    const int index = row * columns + column;
    if (index < 0 || index >= count || !cardRect(index).contains(point))
        return {-1, Part::none};
    // A disabled heart takes no press of its own: the card under it opens.
    if (hearts_ && cornerRect(index).contains(point) && hearts_->isEnabled(model_->at(index)))
        return {index, Part::corner};
    const MarketCardView view = MarketCardView::from(model_->at(index), params_.designLook);
    if (buttonRect(index).contains(point)) {
        // A design has an arrow in the place of the cart button, whether or not cart buttons are
        // shown.
        if (view.design)
            return {index, Part::arrow};
        if (params_.showCartButton)
            return {index, Part::cartButton};
    }
    return {index, Part::card};
}

bool MarketItemGrid::event(QEvent *event) {
    // The container the grid grows in (a page's column in its scroll area) grows with each page
    // appended: with static contents it paints only the part added, not again all that is in view
    // (the cards above would be painted again for every page). It paints nothing of its own that
    // depends on its size.
    if ((event->type() == QEvent::ParentChange || event->type() == QEvent::Polish) && parentWidget())
        parentWidget()->setAttribute(Qt::WA_StaticContents);
    if (event->type() == QEvent::ToolTip && hearts_ && model_) {
        const QPoint point = static_cast<QHelpEvent *>(event)->pos();
        const int count = model_->rowCount();
        const std::pair<int, Part> under = hit(point);
        const int index = under.first;
        // Tests the corner itself rather than the part returned, because hit() reports a disabled
        // heart as the card, and its tooltip is to show as well.
        if (index >= 0 && index < count && cornerRect(index).contains(point)) {
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                               appText(this, hearts_->tooltip(model_->at(index))), this, cornerRect(index));
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        // Handled in both cases, so the widget's own tooltip code does not run.
        return true;
    }
    return QWidget::event(event);
}

void MarketItemGrid::mouseMoveEvent(QMouseEvent *event) {
    QWidget::mouseMoveEvent(event);
    if (!hearts_ || !model_)
        return;
    const QPoint point = event->position().toPoint();
    const std::pair<int, Part> under = hit(point);
    // hit() names the corner only for an enabled heart, so a disabled one neither lights up nor
    // changes the cursor.
    const int hovered = under.second == Part::corner ? under.first : -1;
    setCursor(under.second == Part::corner || under.second == Part::cartButton ? Qt::PointingHandCursor
                                                                               : Qt::ArrowCursor);
    if (hovered == hoveredHeart_)
        return;
    const int before = hoveredHeart_;
    hoveredHeart_ = hovered;
    // Repaints just the two corners involved, the one left and the one entered.
    if (before >= 0)
        update(cornerRect(before));
    if (hovered >= 0)
        update(cornerRect(hovered));
}

void MarketItemGrid::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    if (hoveredHeart_ >= 0)
        update(cornerRect(hoveredHeart_));
    hoveredHeart_ = -1;
}

void MarketItemGrid::mousePressEvent(QMouseEvent *event) {
    pressed_ = event->button() == Qt::LeftButton ? hit(event->position().toPoint())
                                                 : std::pair<int, Part>{-1, Part::none};
    // Accepted for every button, so a press on the grid does not travel on to its parent.
    event->accept();
}

void MarketItemGrid::mouseReleaseEvent(QMouseEvent *event) {
    const std::pair<int, Part> pressed = pressed_;
    // Cleared before anything is emitted, so the press is spent even if a handler changes the
    // model or sends further events.
    pressed_ = {-1, Part::none};
    // Counts as a click only when the release falls on the same card and the same part. A press on
    // the heart that ends on the picture does nothing.
    if (event->button() != Qt::LeftButton || pressed.first < 0 || hit(event->position().toPoint()) != pressed)
        return;
    switch (pressed.second) {
    case Part::cartButton:
        emit addToCartRequested(pressed.first);
        break;
    case Part::corner:
        if (hearts_)
            hearts_->toggle(model_->at(pressed.first));
        break;
    case Part::card:
    case Part::arrow:
        emit openRequested(pressed.first);
        break;
    case Part::none:
        break;
    }
}

void MarketItemGrid::paintEvent(QPaintEvent *event) {
    // Counts the cards drawn in this one paint, starting over each time.
    paintedCards_ = 0;
    const int count = model_ ? model_->rowCount() : 0;
    if (count == 0)
        return;
    // The cards' texts are read in the page's language, looked up once for them all.
    const LanguageScope language(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect exposed = event->rect();
    const CardLook look{kit::colors(this), marketHue(MarketHue::lightBlue, this),
                        marketHue(MarketHue::darkBlue, this), cardFonts()};
    const int columns = columnCount();
    const int step = rowHeight() + spacing;
    // Turns the exposed area into a range of rows, so the cost follows the part shown and not the
    // length of the list. An area that starts in the top margin is held at row 0.
    const int firstRow = std::max(0, (exposed.top() - margin) / step);
    const int lastRow = std::max(0, (exposed.bottom() - margin) / step);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int index = row * columns + column;
            // Cards are visited in index order, so the first one past the end finishes the whole
            // paint, not just this row.
            if (index >= count)
                return;
            const QRect card = cardRect(index);
            // The card is widened before the test because its shadow reaches outside it: 3 pixels
            // at the sides and 5 below. A strip that touches just the shadow must still draw the
            // card.
            if (!card.adjusted(-6, -6, 6, 8).intersects(exposed))
                continue;
            paintCard(painter, index, card, look);
            ++paintedCards_;
        }
    }
}

// Gives the display data of a row, made at its first paint and kept until the row changes. The
// reference points into views_, so it must not be held across a change of the model.
const MarketCardView &MarketItemGrid::cardView(int index) {
    const std::size_t rows = std::size_t(model_->rowCount());
    if (views_.size() != rows) // rows the model told of in a way not followed here: all made again
        views_.assign(rows, std::nullopt);
    std::optional<MarketCardView> &view = views_[std::size_t(index)];
    if (!view)
        view = MarketCardView::from(model_->at(index), params_.designLook);
    return *view;
}

// Draws from back to front: ground, picture, heart, then the texts from the top and the price and
// button from the bottom. The title and seller flow downward, while the bottom line is placed by
// the button's rectangle, whether or not a button is drawn.
void MarketItemGrid::paintCard(QPainter &painter, int index, const QRect &card, const CardLook &look) {
    const MarketItem &item = model_->at(index);
    const MarketCardView &view = cardView(index);
    const ColorScheme &c = look.colors;

    paintGround(painter, card.topLeft() - QPoint(groundMargin, groundMargin), card.size());
    // The same share as in cardGround(), which paints the picture's background; the two must
    // change together. A card 300 high gives 166.
    const int pictureHeight = card.height() * 5 / 9;
    const QRect picture(card.left(), card.top(), card.width(), pictureHeight);
    paintPicture(painter, picture, card.height(), view.pictureUrl, look);
    if (hearts_) {
        const QRect corner = cornerRect(index);
        painter.drawPixmap(corner.topLeft(), heartPixmap(corner.size(), hearts_->isFavorite(item),
                                                         hearts_->isEnabled(item), index == hoveredHeart_));
    }

    const int pad = 10;
    // Starts 8 below the picture's last row and keeps 10 free at the sides and the bottom.
    const QRect text(card.left() + pad, picture.bottom() + 1 + 8, card.width() - 2 * pad,
                     card.bottom() - picture.bottom() - 8 - pad);
    const Fonts &fonts = look.fonts;
    const QFont &titleFont = fonts.title;
    const QFontMetrics &titleMetrics = fonts.titleMetrics;
    painter.setFont(titleFont);
    painter.setPen(c.primary);
    int y = text.top();
    for (const QString &line : titleLines(appText(this, view.title), text.width())) {
        painter.drawText(QRect(text.left(), y, text.width(), titleMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        y += titleMetrics.height();
    }
    if (params_.showSeller) {
        const QFont &sellerFont = fonts.seller;
        const QFontMetrics &sellerMetrics = fonts.sellerMetrics;
        painter.setFont(sellerFont);
        painter.setPen(c.onSurfaceVariant);
        const QString seller = view.shownSeller(this, params_.sellerAsIs);
        painter.drawText(QRect(text.left(), y + 2, text.width(), sellerMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, elided(u's', seller, sellerMetrics, text.width()));
    }

    const QRect button = buttonRect(index);
    const bool showButton = view.design || params_.showCartButton;
    // The price stops 8 before the button, or uses the full text width when there is none.
    const QRect bottomText(text.left(), button.top(),
                           (showButton ? button.left() - 8 : text.right()) - text.left(), button.height());
    const QColor &tone = view.design ? look.darkBlue : look.lightBlue;
    painter.setFont(fonts.price);
    painter.setPen(tone);
    const QString bottom = appText(this, view.design ? QStringLiteral("Nashqad") : view.priceText);
    painter.drawText(bottomText, Qt::AlignLeft | Qt::AlignVCenter,
                     elided(u'p', bottom, fonts.priceMetrics, bottomText.width()));
    if (showButton)
        painter.drawPixmap(button.topLeft(), buttonPixmap(button.size(), view.design, tone));
}

const MarketItemGrid::Fonts &MarketItemGrid::cardFonts() {
    // Made again when the text scale changes (the fonts follow it).
    const double scale = kit::textScale();
    if (!fonts_ || fontsScale_ != scale) {
        fonts_.emplace(kit::font(TextStyle::titleSmall, 700), kit::font(TextStyle::bodySmall),
                       kit::font(TextStyle::titleSmall, 800));
        fontsScale_ = scale;
        // The keys of both caches hold the width and the text but not the font, so lines measured
        // with the old fonts would otherwise be found again.
        titleLines_.clear();
        elided_.clear();
    }
    return *fonts_;
}

const QStringList &MarketItemGrid::titleLines(const QString &title, int width) {
    // The same titles are laid out again on every paint of their cards: each is broken into lines once
    // per width.
    const QString key = QString::number(width) + u'|' + title;
    auto found = titleLines_.constFind(key);
    if (found == titleLines_.constEnd()) {
        // A simple bound: past 512 entries the whole cache is dropped and fills again from the
        // cards painted next. The returned reference is therefore good only until the next call.
        if (titleLines_.size() > 512)
            titleLines_.clear();
        found = titleLines_.insert(
            key, marketClampedLines(title, cardFonts().title, width, std::max(1, params_.titleLines)));
    }
    return *found;
}

const QString &MarketItemGrid::elided(QChar kind, const QString &text, const QFontMetrics &metrics,
                                      int width) {
    // A few texts (sellers, prices) on every card: each is cut to the width once.
    const QString key = kind + QString::number(width) + u'|' + text;
    auto found = elided_.constFind(key);
    if (found == elided_.constEnd()) {
        if (elided_.size() > 1024)
            elided_.clear();
        found = elided_.insert(key, metrics.elidedText(text, Qt::ElideRight, width));
    }
    return *found;
}

// The look number must tell apart everything the drawing depends on, except the theme, whose
// change empties the cache. The top byte separates the callers (1 for buttons, 2 for hearts, 3 for
// signs), so their lower bits may be used freely. The reference returned points into the cache and
// should be used before the next stamp is made.
template <typename Draw>
const QPixmap &MarketItemGrid::stamp(quint64 look, const QSize &size, Draw draw) {
    // A small picture drawn once per look, size and pixel ratio, then kept.
    const qreal ratio = devicePixelRatioF();
    const StampKey key{look, size, ratio};
    auto found = stamps_.find(key);
    if (found != stamps_.end())
        return *found;
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set on the image, the drawing code works in the widget's units and still
    // fills each device pixel.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is moved into a pixmap.
        QPainter painter(&image);
        draw(painter, QRect(QPoint(0, 0), size));
    }
    return *stamps_.insert(key, QPixmap::fromImage(std::move(image)));
}

const QPixmap &MarketItemGrid::buttonPixmap(const QSize &size, bool design, const QColor &tone) {
    // The round button of every card.
    return stamp((quint64(1) << 56) | (quint64(design) << 32) | tone.rgba(), size,
                 [&](QPainter &painter, const QRect &button) {
                     painter.setRenderHint(QPainter::Antialiasing);
                     painter.setPen(Qt::NoPen);
                     painter.setBrush(tone);
                     painter.drawEllipse(button);
                     const int iconSize = 20;
                     const QRect iconRect(button.center().x() - iconSize / 2 + 1,
                                          button.center().y() - iconSize / 2 + 1, iconSize, iconSize);
                     marketDrawIcon(painter,
                                    marketIcon(design ? MarketIcon::arrowForward : MarketIcon::shoppingBag),
                                    iconRect, Qt::white);
                 });
}

const QPixmap &MarketItemGrid::heartPixmap(const QSize &size, bool favorite, bool enabled, bool hovered) {
    // The heart in every card's corner, one per state.
    return stamp((quint64(2) << 56) | (quint64(favorite) << 2) | (quint64(enabled) << 1) | quint64(hovered),
                 size, [&](QPainter &painter, const QRect &area) {
                     MarketFavoriteHearts::paint(painter, area, this, favorite, enabled, hovered);
                 });
}

const QPixmap &MarketItemGrid::signPixmap(const QSize &size, MarketIcon icon, const QColor &tone) {
    // The image sign of cards without a picture, the broken-image sign of those whose picture failed.
    return stamp(
        (quint64(3) << 56) | (quint64(icon) << 32) | tone.rgba(), size,
        [&](QPainter &painter, const QRect &area) { marketDrawIcon(painter, marketIcon(icon), area, tone); });
}

// Card ground shared by the whole grid, since its cards have one size: shadow, surface and picture
// background, with groundMargin around them for the shadow. It keeps one size at a time and makes
// groundParts_ along with the pixmap, so the two always match.
const QPixmap &MarketItemGrid::cardGround(const QSize &size) {
    const qreal ratio = devicePixelRatioF();
    // Compared in device pixels and by ratio, so a move to a screen with another scale makes it
    // again. A null pixmap has no size and fails the test.
    if (ground_.size() == (size + QSize(2, 2) * groundMargin) * ratio && ground_.devicePixelRatio() == ratio)
        return ground_;
    const ColorScheme &c = kit::colors(this);
    QImage image((size + QSize(2, 2) * groundMargin) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(groundMargin, groundMargin);
    const QRect card(QPoint(0, 0), size);
    // A soft shadow: a few widening, fading outlines under the card.
    painter.setPen(Qt::NoPen);
    // The widest outline comes first and is the faintest: alpha 10 at 3 pixels, 16 at 2 and 22 at
    // 1. Each is moved 2 down, so the shadow shows more below the card than above it.
    for (int i = 3; i >= 1; --i) {
        QColor shade = c.shadow;
        shade.setAlpha(10 + (3 - i) * 6);
        painter.setBrush(shade);
        painter.drawRoundedRect(QRectF(card).adjusted(-i, -i + 2, i, i + 2), radius + i, radius + i);
    }
    painter.setBrush(c.surfaceContainerLowest);
    painter.drawRoundedRect(card, radius, radius);
    // The picture's ground, in the card's rounded top.
    QPainterPath clip;
    clip.addRoundedRect(QRectF(card), radius, radius);
    painter.setClipPath(clip);
    painter.fillRect(QRect(0, 0, size.width(), size.height() * 5 / 9), c.surfaceContainerHigh);
    // Ended here, before the image's pixels are read and the image is moved away.
    painter.end();
    // Split only where a part's pixels map one to one onto the widget's.
    groundParts_ = ratio == 1.0 ? groundParts(image) : QList<GroundPart>();
    ground_ = QPixmap::fromImage(std::move(image));
    return ground_;
}

QList<MarketItemGrid::GroundPart> MarketItemGrid::groundParts(const QImage &ground) {
    // Most of a card is its surface and its picture's ground, each one opaque colour. In three bands
    // of rows (the top corners, the straight sides, the bottom corners) the rows whose middle columns
    // are all opaque and alike are filled; the other rows and the columns on each side are copied. The
    // sides are wide beside the rounded corners and narrow (the shadow and the edge) between them.
    const int width = ground.width();
    const int height = ground.height();
    const int cornerSide = groundMargin + radius + 2;
    const int straightSide = groundMargin + 2;
    // Rows are read below as 32-bit pixels, which needs this format, and there must be columns
    // left between the two sides. An empty list makes drawGround() copy the whole pixmap.
    if (ground.format() != QImage::Format_ARGB32_Premultiplied || width <= 2 * cornerSide || height <= 0)
        return {};
    const int top = std::min(height, groundMargin + radius + 4);
    // Held between top and height, so the three bands meet without overlap even on a very low
    // card. Overlap would draw the translucent shadow twice and darken it.
    const int bottom = std::max(top, height - groundMargin - radius - 6);
    QList<GroundPart> parts;
    const auto band = [&](int from, int to, int side) {
        if (to <= from)
            return;
        parts.append({QRect(0, from, side, to - from), std::nullopt});
        parts.append({QRect(width - side, from, side, to - from), std::nullopt});
        const auto rowFill = [&](int y) -> std::optional<QRgb> {
            const auto *line = reinterpret_cast<const QRgb *>(ground.constScanLine(y));
            const QRgb first = line[side];
            // An opaque pixel has the same value premultiplied or not, so it can serve as a plain
            // fill colour. A translucent one could not, and its row is copied instead.
            if (qAlpha(first) != 255)
                return std::nullopt;
            for (int x = side + 1; x < width - side; ++x)
                if (line[x] != first)
                    return std::nullopt;
            return first;
        };
        int start = from;
        std::optional<QRgb> run = rowFill(from);
        // Joins neighbouring rows with the same result into one part, rows to be copied included,
        // since two empty values compare equal. The loop goes one step past the last row, to y ==
        // to, so that the final run is closed as well.
        for (int y = from + 1; y <= to; ++y) {
            const std::optional<QRgb> fill = y < to ? rowFill(y) : std::nullopt;
            if (y < to && fill == run)
                continue;
            parts.append({QRect(side, start, width - 2 * side, y - start),
                          run ? std::optional<QColor>(QColor::fromRgba(*run)) : std::nullopt});
            start = y;
            run = fill;
        }
    };
    band(0, top, cornerSide);
    band(top, bottom, straightSide);
    band(bottom, height, cornerSide);
    return parts;
}

// cardGround() must come first, because it can replace groundParts_.
void MarketItemGrid::paintGround(QPainter &painter, const QPoint &topLeft, const QSize &size) {
    const QPixmap &ground = cardGround(size);
    drawGround(painter, topLeft, ground, groundParts_);
}

void MarketItemGrid::drawGround(QPainter &painter, const QPoint &topLeft, const QPixmap &ground,
                                const QList<GroundPart> &parts) {
    if (parts.isEmpty()) {
        painter.drawPixmap(topLeft, ground);
        return;
    }
    // The order of the parts does not matter, since none covers another.
    for (const GroundPart &part : parts) {
        if (part.fill)
            painter.fillRect(part.area.translated(topLeft), *part.fill);
        else
            painter.drawPixmap(topLeft + part.area.topLeft(), ground, part.area);
    }
}

// Tries the cheapest source first: a sign for a missing or failed address, then the pixmap already
// cut, then the loader's decoded image. If none is there it asks for the picture and draws nothing
// more, leaving the ground's plain picture area to show.
void MarketItemGrid::paintPicture(QPainter &painter, const QRect &area, int cardHeight,
                                  const std::optional<QString> &url, const CardLook &look) {
    const auto sign = [&](MarketIcon icon) {
        const int size = 40;
        painter.drawPixmap(QPoint(area.center().x() - size / 2, area.center().y() - size / 2),
                           signPixmap(QSize(size, size), icon, look.colors.onSurfaceVariant));
    };
    if (!url) {
        sign(MarketIcon::image);
        return;
    }
    // A failed address stays marked, so repaints show the sign instead of asking for it each time.
    if (failed_.contains(*url)) {
        sign(MarketIcon::brokenImage);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Kept by address: every card of the grid has the same picture area (a new width or text scale
    // makes it again).
    if (const QPixmap *ready = scaled_.object(*url);
        ready && ready->deviceIndependentSize().toSize() == area.size()) {
        painter.drawPixmap(area, *ready);
        return;
    }
    // Decoded on the loader's worker at the size of the picture's area (a step of sideFor), not larger.
    const int side = std::min<int>(pictureSide, NetworkImageLoader::sideFor(area.size() * ratio));
    const std::optional<QImage> image = NetworkImageLoader::shared().cached(QUrl(*url), side);
    if (!image) {
        requestPicture(*url, side);
        return;
    }
    // Covers the area, from its top centre, cut to the card's rounded top once here rather than
    // clipped on every paint.
    const QSize target = (area.size() * ratio);
    const QImage cover = image->scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QImage cut(target, QImage::Format_ARGB32_Premultiplied);
    cut.fill(Qt::transparent);
    {
        QPainter cutter(&cut);
        cutter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        // The rounded shape is as tall as the whole card, so its lower corners fall below the
        // picture and just the top two are rounded.
        clip.addRoundedRect(QRectF(0, 0, target.width(), cardHeight * ratio), radius * ratio, radius * ratio);
        cutter.setClipPath(clip);
        // Extra width is cut equally on both sides and extra height at the bottom. For a target of
        // 200 by 100, a 400 by 400 image becomes 200 by 200 and its upper half is used.
        cutter.drawImage(QPoint(0, 0), cover,
                         QRect((cover.width() - target.width()) / 2, 0, target.width(), target.height()));
    }
    auto *pixmap = new QPixmap(QPixmap::fromImage(std::move(cut)));
    pixmap->setDevicePixelRatio(ratio);
    // Drawn before it is handed over: the cache then owns the pixmap and may delete it to stay
    // within its limit.
    painter.drawPixmap(area, *pixmap);
    scaled_.insert(*url, pixmap);
}

void MarketItemGrid::requestPicture(const QString &url, int side) {
    // A card can be painted many times while its picture loads, and several cards may share an
    // address; one request serves them all.
    if (loading_.contains(url))
        return;
    loading_.insert(url);
    // The values are passed as parameters, not captured, because a coroutine keeps its parameters
    // while the lambda itself is gone after this statement.
    [](QPointer<MarketItemGrid> self, QString address, int side) -> QCoro::Task<> {
        QCoro::Task<std::optional<QImage>> loading = NetworkImageLoader::shared().load(QUrl(address), side);
        const std::optional<QImage> image = co_await std::move(loading);
        // The grid may have been destroyed during the load, so nothing of it is touched before
        // this test.
        if (!self)
            co_return;
        // The mark is removed on success and on failure alike. The image itself is not kept here:
        // the repaint takes it from the loader's cache, or shows the broken sign if the load
        // failed.
        self->loading_.remove(address);
        if (!image)
            self->failed_.insert(address);
        self->update();
    }(QPointer<MarketItemGrid>(this), url, side);
}
