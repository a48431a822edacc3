/*
 * Turns a left click released inside the widget, or a press of Return, Enter or Space, into a call
 * of the stored callback; keys it does not use are ignored so that the parent can get them.
 */
#include "ui/kit/tappable_card.h"

#include <QKeyEvent>
#include <QMouseEvent>

TappableCard::TappableCard(std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

// QWidget's default would ignore the press and pass it on to the parent.
void TappableCard::mousePressEvent(QMouseEvent *event) { event->accept(); }

void TappableCard::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) {
        const auto tap = onTap_; // the tap may delete the card
        tap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TappableCard::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && onTap_) {
        const auto tap = onTap_;
        tap();
        return;
    }
    event->ignore();
}
