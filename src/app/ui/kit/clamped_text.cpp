/*
 * Wraps a bounded copy of the text and paints its first lines. lines() does the layout;
 * heightForWidth() counts its result and paintEvent() draws it, so height and text follow the same
 * breaks. Nothing is cached: each call lays the text out again with the widget's current font.
 */
#include "ui/kit/clamped_text.h"

#include "ui/kit/elided_label.h"

#include <QPainter>
#include <QTextLayout>

ClampedText::ClampedText(int maxLines, QWidget *parent) : QWidget(parent), maxLines_(maxLines) {
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ClampedText::setText(const QString &text) {
    if (text == text_)
        return;
    text_ = text;
    // For 3 lines the limit is 3 * 500 = 1500 characters. The comparison above uses the full text,
    // so a change beyond the limit still counts as new.
    laidOut_ = ElidedLabel::bounded(text, maxLines_ * charsPerLine);
    setAccessibleName(laidOut_);
    updateGeometry();
    update();
}

void ClampedText::setLook(const QColor &color, const QFont &font) {
    color_ = color;
    setFont(font);
    updateGeometry();
    update();
}

int ClampedText::heightForWidth(int width) const {
    // An empty text still takes the height of one line.
    const qsizetype count = std::max<qsizetype>(1, lines(width).size());
    return static_cast<int>(count) * fontMetrics().lineSpacing();
}

QSize ClampedText::sizeHint() const {
    return {fontMetrics().horizontalAdvance(laidOut_), heightForWidth(240)};
}

QSize ClampedText::minimumSizeHint() const { return {0, fontMetrics().lineSpacing()}; }

void ClampedText::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setPen(color_);
    painter.setFont(font());
    const int step = fontMetrics().lineSpacing();
    int y = fontMetrics().ascent();
    for (const QString &line : lines(width())) {
        painter.drawText(QPoint(0, y), line);
        y += step;
    }
}

QStringList ClampedText::lines(int width) const {
    QStringList result;
    if (laidOut_.isEmpty() || width <= 0)
        return result;
    QTextLayout layout(laidOut_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The last permitted line takes all the remaining text, not just its own stretch, so that
        // elidedText() can see whether it overflows; if it fits, no ellipsis appears. simplified()
        // turns line breaks into spaces to keep it on one line.
        if (result.size() == maxLines_ - 1) {
            const QString rest = laidOut_.mid(line.textStart());
            result << fontMetrics().elidedText(rest.simplified(), Qt::ElideRight, width);
            break;
        }
        result << laidOut_.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return result;
}
