/*
 * Draws the button by hand and keeps it in its parent's bottom right corner. setContent() stores
 * the label and icon, then resizes and places the button; place() runs again whenever the parent,
 * watched through an event filter, is resized. sizeHint() and paintEvent() share the same metrics
 * and font, so a change to one has to be matched in the other or the label no longer fits.
 */
#include "ui/lists/floating_action_button.h"

#include "ui/kit/kit_style.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

namespace {
QFont labelFont() { return kit::font(TextStyle::labelLarge, 600); }
constexpr int glyphSize = 22;
constexpr int paddingX = 18;
constexpr int gap = 10;
} // namespace

FloatingActionButton::FloatingActionButton(QWidget *parent) : QPushButton(parent) {
    setObjectName(QStringLiteral("floatingActionButton"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 60));
    setGraphicsEffect(shadow);
    if (parent)
        parent->installEventFilter(this);
    kit::bindTheme(this, [this] { update(); });
}

void FloatingActionButton::setContent(const QString &label, const QIcon &icon) {
    setText(label);
    setAccessibleName(label);
    icon_ = icon;
    resize(sizeHint());
    place();
    update();
}

QSize FloatingActionButton::sizeHint() const {
    // A label 100 pixels wide gives 2 * 18 + 22 + 10 + 100 = 168 by 56.
    const int textWidth = QFontMetrics(labelFont()).horizontalAdvance(text());
    return {paddingX * 2 + glyphSize + gap + textWidth, buttonHeight};
}

void FloatingActionButton::place() {
    if (!parentWidget())
        return;
    // In a parent of 800 by 600 a button of 168 by 56 moves to x = 800 - 168 - 16 = 616 and y =
    // 600 - 56 - 16 = 528.
    resize(sizeHint());
    // Placed by the size it really has: the style's minimum size may make it larger than its hint.
    move(parentWidget()->width() - width() - margin, parentWidget()->height() - height() - margin);
    raise();
}

bool FloatingActionButton::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QPushButton::eventFilter(watched, event);
}

void FloatingActionButton::paintEvent(QPaintEvent *) {
    const ColorScheme &c = kit::colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = c.primaryContainer;
    if (isDown())
        fill = fill.darker(112);
    else if (underMouse())
        fill = fill.darker(105);
    painter.setPen(hasFocus() ? QPen(c.primary, 2) : Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
    const QRect iconRect(paddingX, (buttonHeight - glyphSize) / 2, glyphSize, glyphSize);
    painter.drawPixmap(iconRect.topLeft(),
                       kit::tinted(icon_, glyphSize, c.onPrimaryContainer, devicePixelRatioF()));
    painter.setPen(c.onPrimaryContainer);
    painter.setFont(labelFont());
    // QRect::right() is the last column inside, 18 + 22 - 1 = 39, hence the + 1: the label starts
    // at 39 + 1 + 10 = 50.
    painter.drawText(rect().adjusted(iconRect.right() + 1 + gap, 0, -paddingX, 0),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}
