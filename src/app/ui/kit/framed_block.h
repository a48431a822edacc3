#pragma once

#include <QColor>

class QFrame;
class QWidget;

namespace kit {
// A framed block of a page (a card, a notice, a panel): a QFrame named `objectName`, so that its
// style sheet reaches it and none of its children.
QFrame *framedBlock(QWidget *parent, const char *objectName);
// Fills the block with `fill` inside a thin `outline`, its corners rounded; called again on a change
// of theme.
void styleFramedBlock(QFrame *frame, const QColor &fill, const QColor &outline);
// A thin rule across its column, one pixel in the outline-variant colour of the theme.
QFrame *divider(QWidget *parent);
} // namespace kit
