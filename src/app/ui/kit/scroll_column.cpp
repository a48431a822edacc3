/*
 * Builds scrolling page bodies, opaque or see-through, and makes an existing scroll area
 * transparent. The see-through body is the plain one with its background filling and horizontal
 * bar switched off afterwards.
 */
#include "ui/kit/scroll_column.h"

#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace kit {

ScrollColumn scrollColumn(QWidget *parent, const QMargins &margins, int spacing) {
    auto *scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    styleScrollBars(scroll);
    auto *body = new QWidget(scroll);
    // The layout goes on the body before setWidget, as QScrollArea requires for the widget to
    // show.
    QVBoxLayout *column = kit::column(body, spacing, margins);
    scroll->setWidget(body);
    return {scroll, body, column};
}

void clearScroll(QScrollArea *scroll) {
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // This replaces any style sheet set on the scroll area before the call.
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    styleScrollBars(scroll);
}

ScrollColumn seeThroughColumn(QWidget *parent, const QMargins &margins, int spacing) {
    const ScrollColumn made = scrollColumn(parent, margins, spacing);
    made.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    made.scroll->viewport()->setAutoFillBackground(false);
    made.body->setAutoFillBackground(false); // after setWidget, which turns it on
    return made;
}

} // namespace kit
