/*
 * Supplies the painted and laid-out pieces that surround the dashboard's content. The two gradient
 * widgets read the theme's colours while painting and so keep none of their own. The column layout
 * measures and places its cards with one routine, so the height it reports matches what it later
 * sets. The drawer layer is driven by a single progress value from 0 (panel outside the left edge)
 * to 1 (fully open), which sets both the panel's position and the scrim's strength.
 */
#include "pages/home/dashboard_frame.h"

#include "pages/home/main_drawer.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace dashboard_frame {

// ---- GradientBlock, PinnedBar ----

void GradientBlock::paintEvent(QPaintEvent *) {
    const ColorScheme &c = kit::colors(this);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, c.primaryContainer);
    gradient.setColorAt(1, c.surface);
    QPainter(this).fillRect(rect(), gradient);
}

void PinnedBar::setCovering(bool covering) {
    // Scrolling calls this for each new position, so an unchanged state must not cause a repaint.
    if (covering_ == covering)
        return;
    covering_ = covering;
    update();
}

void PinnedBar::paintEvent(QPaintEvent *) {
    if (!covering_)
        return;
    const ColorScheme &c = kit::colors(this);
    QPainter painter(this);
    // The end point lies four bar heights down, so the bar shows the top of a taller blend. The
    // lower bound of 1 keeps some horizontal extent when the bar has no width yet.
    QLinearGradient gradient(0, 0, std::max(1, width()), 4 * height());
    gradient.setColorAt(0, c.primaryContainer);
    gradient.setColorAt(1, c.surface);
    painter.fillRect(rect(), gradient);
    painter.fillRect(QRect(0, height() - 1, width(), 1), c.outlineVariant);
}

// ---- CardColumnsLayout ----

CardColumnsLayout::CardColumnsLayout(int spacing, std::function<int(int)> columns, QWidget *parent)
    : QLayout(parent), spacing_(spacing), columns_(std::move(columns)) {
    setContentsMargins(0, 0, 0, 0);
}

CardColumnsLayout::~CardColumnsLayout() {
    // The layout owns its items, not the cards inside them; those belong to their parent widget.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

QLayoutItem *CardColumnsLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

void CardColumnsLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int CardColumnsLayout::arrange(const QRect &rect, bool apply) const {
    // At least one column, which also keeps the division and the loop step below valid if the
    // callback returns 0.
    const int columns = std::max(1, columns_(rect.width()));
    const double cell = (rect.width() - (columns - 1) * spacing_) / static_cast<double>(columns);
    const int total = static_cast<int>(items_.size());
    int y = rect.y();
    for (int start = 0; start < total; start += columns) {
        const int end = std::min(start + columns, total);
        int rowHeight = 0;
        for (int i = start; i < end; ++i)
            rowHeight = std::max(rowHeight, kit::itemHeight(items_[i], static_cast<int>(cell)));
        if (apply) {
            for (int i = start; i < end; ++i) {
                const double left = (i - start) * (cell + spacing_);
                const int x = rect.x() + qRound(left);
                // Both edges are rounded, not the width, so rounding errors do not add up. For 311
                // pixels, two columns and spacing 12 a cell is 149.5: the cards span 0 to 150 and
                // 162 to 311.
                items_[i]->setGeometry(QRect(x, y, rect.x() + qRound(left + cell) - x, rowHeight));
            }
        }
        // Spacing goes between rows only; without items the height is 0.
        y += rowHeight + (end < total ? spacing_ : 0);
    }
    return y - rect.y();
}

// ---- DrawerLayer ----

DrawerLayer::DrawerLayer(QWidget *page, int panelWidth) : QWidget(page), panelWidth_(panelWidth) {
    setObjectName(QStringLiteral("slidingDrawerLayer"));
    setAttribute(Qt::WA_NoSystemBackground);
    drawer_ = new MainDrawer(false, this);
    drawer_->setAutoFillBackground(true);
    drawer_->setAttribute(Qt::WA_StyledBackground, true);
    slide_.setDuration(250);
    slide_.setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(&slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        progress_ = value.toDouble();
        place();
    });
    QObject::connect(&slide_, &QVariantAnimation::finished, this, [this] {
        // The end of an opening slide arrives here too and must leave the layer alive.
        if (closing_)
            dismiss();
    });
    fit();
}

void DrawerLayer::open() {
    show();
    raise();
    slide_.stop();
    // Starting from the current progress lets a slide begin wherever the panel stands.
    slide_.setStartValue(progress_);
    slide_.setEndValue(1.0);
    slide_.start();
    drawer_->setFocus(Qt::OtherFocusReason);
}

void DrawerLayer::close(bool animated) {
    // A repeated animated close lets the running slide finish, while a close without animation
    // still cuts it short.
    if (closing_ && animated)
        return;
    closing_ = true;
    slide_.stop();
    if (!animated || progress_ <= 0) {
        dismiss();
        return;
    }
    slide_.setStartValue(progress_);
    slide_.setEndValue(0.0);
    slide_.start();
}

void DrawerLayer::fit() {
    setGeometry(parentWidget()->rect());
    place();
}

void DrawerLayer::paintEvent(QPaintEvent *) {
    QColor scrim = kit::colors(this).scrim;
    scrim.setAlphaF(static_cast<float>(0.54 * progress_));
    QPainter(this).fillRect(rect(), scrim);
}

void DrawerLayer::mousePressEvent(QMouseEvent *event) {
    if (!drawer_->geometry().contains(event->position().toPoint()))
        close(true);
}

void DrawerLayer::place() {
    // The panel leaves at least 56 pixels of the page uncovered.
    const int width = std::min(panelWidth_, std::max(0, this->width() - 56));
    // With a 300 pixel panel, progress 0 puts it at -300, 0.5 at -150 and 1 at 0.
    drawer_->setGeometry(qRound((progress_ - 1.0) * width), 0, width, height());
    update();
}

void DrawerLayer::dismiss() {
    hide();
    // Deletion waits for the event loop because this can run inside a signal of slide_, a member
    // of this very object.
    deleteLater();
}

} // namespace dashboard_frame
