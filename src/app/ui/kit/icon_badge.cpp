/*
 * Paints a fixed-size badge in theme colours, with the tinted icon centred on it.
 */
#include "ui/kit/icon_badge.h"

#include "ui/kit/kit_style.h"

#include <QPainter>

namespace kit {

IconBadge::IconBadge(int side, int iconSize, int cornerRadius, QWidget *parent)
    : QWidget(parent), iconSize_(iconSize), cornerRadius_(cornerRadius) {
    setFixedSize(side, side);
}

void IconBadge::setIcon(const QIcon &icon) {
    icon_ = icon;
    update();
}

void IconBadge::paintEvent(QPaintEvent *) {
    const ColorScheme &c = colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.primaryContainer);
    // The marker value -1 picks the ellipse; a radius of 0 gives square corners.
    if (cornerRadius_ == round)
        painter.drawEllipse(rect());
    else
        painter.drawRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    // A 20-pixel icon on a 40-pixel side starts at 10 both ways.
    painter.drawPixmap((width() - iconSize_) / 2, (height() - iconSize_) / 2,
                       tinted(icon_, iconSize_, c.onPrimaryContainer, devicePixelRatioF()));
}

} // namespace kit
