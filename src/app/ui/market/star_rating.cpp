/*
 * Draws a row of stars and, when editable, turns clicks and keys into a whole rating. Both input
 * handlers end in choose(), which clamps, stores, repaints and emits, while setRating() stores and
 * repaints without emitting. The static paint() needs no widget; paintEvent() works out padding
 * and colours and hands them to it. The padding of an editable row is worked out separately in
 * sizeHint(), starAt() and paintEvent() and must stay equal in the three, or clicks would miss the
 * stars drawn.
 */
#include "ui/market/star_rating.h"

#include "ui/kit/kit_style.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Ten corners, 36 degrees apart, alternate between the outer and the inner radius, starting
// straight up (y grows downwards, hence the minus). The radius comes from the width alone, so the
// box should be square.
QPainterPath starPath(const QRectF &box) {
    QPainterPath path;
    const QPointF centre = box.center();
    const double outer = box.width() / 2;
    const double inner = outer * 0.42;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? outer : inner;
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

QColor amber() { return QColor(0xFF, 0xB3, 0x00); }

} // namespace

StarRating::StarRating(Params params, QWidget *parent) : QWidget(parent), params_(std::move(params)) {
    setObjectName(QStringLiteral("starRating"));
    if (params_.editable) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Counts the indexes below the rating: 3.5 gives 0, 1, 2 and 3, so four. A rating of 0 or less
// gives none, and one above 5 still gives five.
int StarRating::filledStars(double rating) {
    int filled = 0;
    for (int i = 0; i < starCount; ++i)
        if (i < rating)
            ++filled;
    return filled;
}

// Takes the value as it is, fractions included, with no clamping to the minimum.
void StarRating::setRating(double rating) {
    if (rating == rating_)
        return;
    rating_ = rating;
    update();
}

// With the default size and spacing a row is 5 * 16 + 4 * 2 = 88 wide and 16 high; an editable one
// is 96 by 24.
QSize StarRating::sizeHint() const {
    const int padding = params_.editable ? 4 : 0;
    return {starCount * params_.starSize + (starCount - 1) * params_.spacing + 2 * padding,
            params_.starSize + 2 * padding};
}

int StarRating::starAt(const QPoint &point) const {
    const int padding = params_.editable ? 4 : 0;
    const int x = point.x() - padding;
    // Tested before the division, which rounds towards zero: -3 / 18 would be 0 and pass for the
    // first star.
    if (x < 0 || point.y() < 0 || point.y() >= height())
        return -1;
    // The gap after a star belongs to it: at 16 and 2, x 0 to 17 is star 0, 18 is star 1, and 90
    // gives 5, which is outside the row.
    const int star = x / (params_.starSize + params_.spacing);
    return star < starCount ? star : -1;
}

void StarRating::paint(QPainter &painter, QPointF origin, int size, int spacing, double rating,
                       const QColor &filled, const QColor &hollow) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const int count = filledStars(rating);
    for (int i = 0; i < starCount; ++i) {
        const QRectF box(origin.x() + i * (size + spacing), origin.y(), size, size);
        // The inset leaves room for the outline, half of whose width falls outside the path.
        const QPainterPath path = starPath(box.adjusted(1, 1, -1, -1));
        if (i < count) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(filled);
        } else {
            painter.setPen(
                QPen(hollow, std::max(1.0, size / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawPath(path);
    }
    painter.restore();
}

void StarRating::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const ColorScheme &c = kit::colors(this);
    const QColor filled = params_.filled.isValid() ? params_.filled : amber();
    const int padding = params_.editable ? 4 : 0;
    // The focus frame is drawn in by half its pen width, so that the stroke is not cut at the
    // widget's edge.
    if (params_.editable && hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(c.primary, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
    }
    paint(painter, QPointF(padding, padding), params_.starSize, params_.spacing, rating_, filled,
          params_.editable ? filled : c.outline);
}

// Compared after clamping, so Right on five stars emits nothing. The minimum must not exceed
// starCount, as std::clamp requires.
void StarRating::choose(int rating) {
    rating = std::clamp(rating, params_.minimum, starCount);
    if (rating == rating_)
        return;
    rating_ = rating;
    update();
    emit ratingChanged(rating);
}

void StarRating::mousePressEvent(QMouseEvent *event) {
    if (!params_.editable || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int star = starAt(event->position().toPoint());
    if (star >= 0)
        choose(star + 1);
    event->accept();
}

void StarRating::keyPressEvent(QKeyEvent *event) {
    if (!params_.editable) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A fractional rating is rounded first, halves upwards: from 3.5, taken as 4, Right gives 5
    // and Left gives 3.
    const int current = static_cast<int>(std::lround(rating_));
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up:
        choose(current + 1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
        choose(current - 1);
        break;
    case Qt::Key_Home:
        choose(params_.minimum);
        break;
    case Qt::Key_End:
        choose(starCount);
        break;
    default:
        // Returns without accepting, so that keys not used here can still reach the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}
