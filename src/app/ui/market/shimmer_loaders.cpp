/*
 * Draws animated loading placeholders: grey shapes laid out as a grid, a row of circles, a row of
 * tiles or a stack of cards, with a lighter band sweeping over them. One widget class serves the
 * four layouts, and its kind decides the size policy, the size hint and the shapes. A ticker only
 * asks for repaints; each paint reads a clock for the band's place and rebuilds the shapes from
 * the current size. The factory functions at the end build a widget per layout, and wrap the two
 * row layouts in a sideways scroll area.
 */
#include "ui/market/shimmer_loaders.h"

#include "ui/kit/kit_style.h"

#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int gridColumns = 2;
constexpr int gridCards = 6;
constexpr int gridGap = 16;
constexpr int gridPadding = 16;
constexpr double gridAspect = 0.75; // width / height
constexpr int cardRadius = 20;

constexpr int tailorsHeight = 120;
constexpr int tailorCount = 4;
constexpr int tailorSize = 100;

constexpr int categoryHeight = 100;
constexpr int categoryCount = 5;
constexpr int categoryWidth = 80;
constexpr int categoryRadius = 12;

// Put before each item of a row and not after the last, so a row's content is count * (space +
// item) wide.
constexpr int leadingSpace = 16;

// The width of one grid column after the outer padding and the gaps: at 360 it is (360 - 32 - 16)
// / 2 = 156. Widths under 48 give 0 rather than a negative size.
double cardWidth(int width) {
    return std::max(0.0, (width - 2.0 * gridPadding - (gridColumns - 1) * gridGap) / gridColumns);
}

// A placeholder row that scrolls sideways.
QWidget *sidewaysRow(ShimmerPlaceholder *content, int height, QWidget *parent) {
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // wheel and keys still scroll
    // The content keeps its own width instead of being fitted to the viewport, so a row wider than
    // the viewport has something to scroll.
    scroll->setWidgetResizable(false);
    scroll->setFixedHeight(height);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    content->resize(content->sizeHint());
    scroll->setWidget(content);
    // Has to follow setWidget(), which turns the content's background filling on.
    content->setAutoFillBackground(false);
    return scroll;
}

} // namespace

ShimmerPlaceholder::ShimmerPlaceholder(Kind kind, QWidget *parent) : QWidget(parent), kind_(kind) {
    setObjectName(QStringLiteral("shimmerPlaceholder"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The grid's height follows from its width, so it asks the layout for height-for-width. The
    // cards stretch sideways at a constant height, and the two rows are fixed in both directions
    // because they scroll.
    if (kind == Kind::grid) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    } else if (kind == Kind::cards) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(sizeHint().height());
    } else {
        setFixedSize(sizeHint());
    }
    ticker_.setInterval(16);
    connect(&ticker_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    clock_.start();
    kit::bindTheme(this, [this] { update(); });
}

int ShimmerPlaceholder::heightForWidth(int width) const {
    switch (kind_) {
    case Kind::grid: {
        // Division rounded up, so a last row that is only partly filled still counts: 6 cards in 2
        // columns make (6 + 1) / 2 = 3 rows.
        const int rows = (gridCards + gridColumns - 1) / gridColumns;
        const double card = cardWidth(width) / gridAspect;
        // At width 360 a card is 156 / 0.75 = 208 high, and the total is 32 + 3 * 208 + 2 * 16 =
        // 688. Rounding up keeps a fractional height from cutting the last row.
        return static_cast<int>(std::ceil(2 * gridPadding + rows * card + (rows - 1) * gridGap));
    }
    case Kind::tailors:
        return tailorsHeight;
    case Kind::category:
        return categoryHeight;
    case Kind::cards:
        return cardCount * cardHeight + (cardCount - 1) * cardGap;
    }
    return 0;
}

QSize ShimmerPlaceholder::sizeHint() const {
    switch (kind_) {
    case Kind::grid: // the height at the current width: a fixed-height item never outgrows its hint
        return {360, heightForWidth(testAttribute(Qt::WA_Resized) || parentWidget() ? width() : 360)};
    case Kind::tailors:
        return {tailorCount * (leadingSpace + tailorSize), tailorsHeight};
    case Kind::category:
        return {categoryCount * (leadingSpace + categoryWidth), categoryHeight};
    case Kind::cards:
        return {360, heightForWidth(360)};
    }
    return {};
}

// Must agree with heightForWidth() and sizeHint(), which reserve the room for these rectangles.
// The second row of a 360 wide grid, for instance, starts at y = 16 + 208 + 16 = 240.
QList<QRectF> ShimmerPlaceholder::shapeRects() const {
    QList<QRectF> rects;
    switch (kind_) {
    case Kind::grid: {
        const double w = cardWidth(width());
        const double h = w / gridAspect;
        for (int i = 0; i < gridCards; ++i) {
            const int column = i % gridColumns;
            const int row = i / gridColumns;
            rects.append(
                QRectF(gridPadding + column * (w + gridGap), gridPadding + row * (h + gridGap), w, h));
        }
        break;
    }
    case Kind::tailors:
        for (int i = 0; i < tailorCount; ++i)
            rects.append(QRectF(leadingSpace + i * (leadingSpace + tailorSize),
                                (tailorsHeight - tailorSize) / 2.0, tailorSize, tailorSize));
        break;
    case Kind::category:
        for (int i = 0; i < categoryCount; ++i)
            rects.append(
                QRectF(leadingSpace + i * (leadingSpace + categoryWidth), 0, categoryWidth, categoryHeight));
        break;
    case Kind::cards:
        for (int i = 0; i < cardCount; ++i)
            rects.append(QRectF(0, i * (cardHeight + cardGap), width(), cardHeight));
        break;
    }
    return rects;
}

QPainterPath ShimmerPlaceholder::shapes() const {
    QPainterPath path;
    for (const QRectF &r : shapeRects()) {
        switch (kind_) {
        case Kind::grid:
            path.addRoundedRect(r, cardRadius, cardRadius);
            break;
        case Kind::tailors:
            path.addEllipse(r);
            break;
        case Kind::category:
            path.addRoundedRect(r, categoryRadius, categoryRadius);
            break;
        case Kind::cards:
            path.addRoundedRect(r, 16, 16);
            break;
        }
    }
    return path;
}

// A pinned phase of zero or more holds the band still; a negative one lets the clock drive it,
// running from 0 up to but not reaching 1 in each period.
double ShimmerPlaceholder::phase() const {
    if (pinnedPhase_ >= 0)
        return pinnedPhase_;
    return static_cast<double>(clock_.elapsed() % periodMs) / periodMs;
}

void ShimmerPlaceholder::paintEvent(QPaintEvent *) {
    const ColorScheme &c = kit::colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = shapes();
    painter.fillPath(path, c.surfaceContainerHigh);
    // A band of the highlight colour crossing from before the left edge to beyond the right edge.
    const double band = std::max(120.0, width() * 0.4);
    // At width 360 the band is 144 wide, and its centre goes from -144 at phase 0 through 180 at
    // 0.5 towards 504 at 1.
    const double centre = -band + phase() * (width() + 2 * band);
    // The end point lies lower than the start, which tilts the band. Beyond both ends the gradient
    // carries on with its transparent end colours, so the base fill shows unchanged there.
    QLinearGradient sweep(centre - band / 2, 0, centre + band / 2, height() * 0.25);
    QColor clear = c.surfaceContainerLowest;
    clear.setAlpha(0);
    sweep.setColorAt(0.0, clear);
    sweep.setColorAt(0.5, c.surfaceContainerLowest);
    sweep.setColorAt(1.0, clear);
    painter.fillPath(path, sweep);
}

void ShimmerPlaceholder::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // A new width changes the height the grid needs, so the layout is told to ask again. The check
    // ends the exchange once the height fits.
    if (kind_ == Kind::grid && height() != heightForWidth(width()))
        updateGeometry();
}

void ShimmerPlaceholder::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Ticks only while shown, so a hidden placeholder causes no repaints. The clock is not
    // restarted, and the band reappears wherever the elapsed time puts it.
    ticker_.start();
}

void ShimmerPlaceholder::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    ticker_.stop();
}

QWidget *ShimmerLoaders::gridShimmer(QWidget *parent) {
    auto *grid = new ShimmerPlaceholder(ShimmerPlaceholder::Kind::grid, parent);
    grid->setObjectName(QStringLiteral("gridShimmer"));
    return grid;
}

QWidget *ShimmerLoaders::tailorsShimmer(QWidget *parent) {
    // The placeholder starts without a parent because the scroll area takes ownership of it. The
    // object name set below goes to the scroll area, while the placeholder inside keeps its own.
    auto *row = sidewaysRow(new ShimmerPlaceholder(ShimmerPlaceholder::Kind::tailors), tailorsHeight, parent);
    row->setObjectName(QStringLiteral("tailorsShimmer"));
    return row;
}

QWidget *ShimmerLoaders::categoryShimmer(QWidget *parent) {
    auto *row =
        sidewaysRow(new ShimmerPlaceholder(ShimmerPlaceholder::Kind::category), categoryHeight, parent);
    row->setObjectName(QStringLiteral("categoryShimmer"));
    return row;
}

QWidget *ShimmerLoaders::cardsShimmer(QWidget *parent) {
    auto *cards = new ShimmerPlaceholder(ShimmerPlaceholder::Kind::cards, parent);
    cards->setObjectName(QStringLiteral("cardsShimmer"));
    return cards;
}
