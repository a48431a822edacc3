#pragma once

#include <QMargins>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace kit {
// The scrolling body of a page: a frameless scroll area on `parent` with the kit's scroll bars,
// showing `body` at the area's width, laid out as `column` within `margins`, its items `spacing`
// apart. The page adds `scroll` to its own layout.
struct ScrollColumn {
    QScrollArea *scroll;
    QWidget *body;
    QVBoxLayout *column;
};
ScrollColumn scrollColumn(QWidget *parent, const QMargins &margins, int spacing);

// Makes `scroll` show what lies behind it: frameless, its widget at the area's width, no horizontal
// scroll bar, the area (and the scroll areas inside it) transparent, with the kit's scroll bars.
void clearScroll(QScrollArea *scroll);
// As scrollColumn, scrolling down only and painting nothing behind the body: the page's own
// background (a panel's colour, a gradient) shows through.
ScrollColumn seeThroughColumn(QWidget *parent, const QMargins &margins, int spacing);
} // namespace kit
