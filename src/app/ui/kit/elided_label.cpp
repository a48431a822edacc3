#include "ui/kit/elided_label.h"

#include <QEvent>

#include <algorithm>

QString ElidedLabel::bounded(const QString &text, int maxChars) {
    if (text.size() <= maxChars)
        return text;
    qsizetype cut = std::max(0, maxChars);
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setFullText(const QString &text) {
    if (text == full_ && !text.isEmpty())
        return;
    full_ = text;
    measured_ = bounded(text, measuredChars);
    setAccessibleName(measured_);
    updateGeometry();
    elide();
}

// The width QLabel asks for its shown text (frame, padding of a style sheet and all), widened to the
// whole text.
int ElidedLabel::wantedWidth() const {
    const QFontMetrics metrics = fontMetrics();
    return QLabel::sizeHint().width() - metrics.horizontalAdvance(text()) +
           metrics.horizontalAdvance(measured_);
}

QSize ElidedLabel::sizeHint() const {
    return {std::min(wantedWidth(), maximumWidth()), QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidedLabel::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        elide();
}

void ElidedLabel::elide() {
    // The room the style leaves for the text: the width less what the label's hint adds to its text.
    const QFontMetrics metrics = fontMetrics();
    const int extra = QLabel::sizeHint().width() - metrics.horizontalAdvance(text());
    const int room = std::max(1, width() - std::max(0, extra));
    // Given the width it asks for, the whole text shows.
    const QString shown =
        width() >= wantedWidth() ? measured_ : metrics.elidedText(measured_, Qt::ElideRight, room);
    if (shown != text())
        setText(shown);
    // A tool tip reads markup in any text that looks like it: the full text goes escaped.
    const QString escaped =
        QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(measured_.toHtmlEscaped());
    setToolTip(shown == full_ ? QString() : escaped);
}
