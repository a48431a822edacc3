/*
 * Builds box layouts, empties layouts or swaps the widgets in them, and defines two layouts whose
 * height depends on their width. WrapLayout measures and places through one routine, arrange, so
 * the height it reports matches the lines it lays out. FieldRowLayout compares the width with its
 * breakpoint in heightForWidth and setGeometry alike, and the two tests have to stay the same.
 * Both classes own their items and pass over empty ones, such as hidden widgets, when measuring
 * and placing.
 */
#include "ui/kit/kit_layouts.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidgetItem>

#include <algorithm>

namespace kit {

namespace {

template <typename Box>
Box *box(QWidget *widget, int spacing, const QMargins &margins) {
    auto *made = new Box(widget);
    made->setContentsMargins(margins);
    // Zero is a real spacing; only a negative one leaves the default.
    if (spacing >= 0)
        made->setSpacing(spacing);
    return made;
}

} // namespace

QVBoxLayout *column(QWidget *widget, int spacing, const QMargins &margins) {
    return box<QVBoxLayout>(widget, spacing, margins);
}
QHBoxLayout *row(QWidget *widget, int spacing, const QMargins &margins) {
    return box<QHBoxLayout>(widget, spacing, margins);
}
QVBoxLayout *nestedColumn(int spacing, const QMargins &margins) {
    return box<QVBoxLayout>(nullptr, spacing, margins);
}
QHBoxLayout *nestedRow(int spacing, const QMargins &margins) {
    return box<QHBoxLayout>(nullptr, spacing, margins);
}

void clearLayout(QLayout *layout) {
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr); // off the page now; deleted once the event that led here ends
            widget->deleteLater();
        }
        // A nested layout is its own item. It has to be emptied before the delete below, since
        // deleting a layout leaves its widgets on the page.
        if (QLayout *inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

// Takes the height for this width if the item can give one, else its hint, but never less than its
// minimum: a hint of 40 with a minimum of 56 gives 56.
int itemHeight(const QLayoutItem *item, int width) {
    const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    return std::max(height, item->minimumSize().height());
}

// All the old widgets leave the layout before the new ones go in, so the position counts the items
// without them.
void replaceWidgets(QBoxLayout *layout, int position, QList<QPointer<QWidget>> &current,
                    const QList<QWidget *> &next) {
    for (const QPointer<QWidget> &old : current) {
        if (!old)
            continue;
        layout->removeWidget(old);
        if (!next.contains(old.data())) {
            // Later, not now: the widget may be the one whose signal led here.
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
    }
    current.clear();
    int index = position;
    for (QWidget *widget : next) {
        if (!widget)
            continue;
        // The index moves on only for widgets that go in, so a null in the list leaves no gap.
        layout->insertWidget(index++, widget);
        widget->show();
        current.append(widget);
    }
}

} // namespace kit

WrapLayout::WrapLayout(int hSpacing, int vSpacing, QWidget *parent)
    : QLayout(parent), hSpacing_(hSpacing), vSpacing_(vSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout() {
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void WrapLayout::addItem(QLayoutItem *item) { items_.append(item); }

// The caller owns the item it gets. Null past the end is what stops the loops that empty the
// layout.
QLayoutItem *WrapLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size())
        return nullptr;
    return items_.takeAt(index);
}

QSize WrapLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem *item : items_)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize WrapLayout::sizeHint() const {
    // One line when there is room for it.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        // The gap goes before each shown item but the first: widths of 40, 30 and 20 with a
        // spacing of 8 make 106.
        width += item->sizeHint().width() + (shown++ ? hSpacing_ : 0);
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void WrapLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Places the items line by line, or only measures when apply is false, and returns the height
// used, margins included. In a width of 100 with a spacing of 10, items 40 wide start at 0 and 50;
// the third would end at 140, so it starts the next line.
int WrapLayout::arrange(const QRect &rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    bool lineEmpty = true;
    for (QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        // An item wider than the area is cut to its width, so it fills a line instead of running
        // past the edge.
        const QSize hint = item->sizeHint().boundedTo(QSize(std::max(0, area.width()), QWIDGETSIZE_MAX));
        // QRect::right() lies one pixel inside the true edge, hence the + 1.
        if (!lineEmpty && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + vSpacing_;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + hSpacing_;
        lineHeight = std::max(lineHeight, hint.height());
        lineEmpty = false;
    }
    const QMargins m = contentsMargins();
    // y started below the top margin, so that margin is already counted.
    return lineEmpty ? m.top() + m.bottom() : y + lineHeight - rect.y() + m.bottom();
}

QWidget *wrapRow(const QList<QWidget *> &children, int hSpacing, int vSpacing, QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *layout = new WrapLayout(hSpacing, vSpacing, row);
    for (QWidget *child : children)
        layout->addWidget(child);
    return row;
}

FieldRowLayout::FieldRowLayout(int breakpoint, int gap, QWidget *parent)
    : QLayout(parent), breakpoint_(breakpoint), gap_(gap) {
    setContentsMargins(0, 0, 0, 0);
}

FieldRowLayout::~FieldRowLayout() {
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FieldRowLayout::addItem(QLayoutItem *item) { items_.append(item); }

QLayoutItem *FieldRowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size())
        return nullptr;
    return items_.takeAt(index);
}

QList<QLayoutItem *> FieldRowLayout::visibleItems() const {
    QList<QLayoutItem *> result;
    for (QLayoutItem *item : items_)
        if (!item->isEmpty())
            result.append(item);
    return result;
}

int FieldRowLayout::heightForWidth(int width) const {
    const QList<QLayoutItem *> items = visibleItems();
    if (items.isEmpty())
        return 0;
    const int n = static_cast<int>(items.size());
    int height = 0;
    if (width >= breakpoint_) {
        const int share = (width - gap_ * (n - 1)) / n;
        for (const QLayoutItem *item : items)
            height = std::max(height, kit::itemHeight(item, share));
        return height;
    }
    for (const QLayoutItem *item : items)
        height += kit::itemHeight(item, width);
    return height + gap_ * (n - 1);
}

// The widest single field sets the minimum, as when stacked; a sum of widths could keep the row
// from shrinking below its breakpoint.
QSize FieldRowLayout::minimumSize() const {
    int width = 0;
    for (const QLayoutItem *item : visibleItems())
        width = std::max(width, item->minimumSize().width());
    return {width, 0};
}

QSize FieldRowLayout::sizeHint() const {
    const QList<QLayoutItem *> items = visibleItems();
    int width = 0;
    for (const QLayoutItem *item : items)
        width += item->sizeHint().width();
    // Without the max, a row with no visible field would subtract a gap.
    width += gap_ * std::max<int>(0, static_cast<int>(items.size()) - 1);
    return {width, heightForWidth(width)};
}

void FieldRowLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    const QList<QLayoutItem *> items = visibleItems();
    if (items.isEmpty())
        return;
    const int n = static_cast<int>(items.size());
    if (rect.width() >= breakpoint_) {
        // Equal shares; the pixels left over by the division go to the last field.
        const int share = (rect.width() - gap_ * (n - 1)) / n;
        int x = rect.x();
        for (int i = 0; i < n; ++i) {
            // Three fields in 622 pixels with a gap of 10 have a share of 200; the last starts at
            // 420 and gets 202.
            const int width = i == n - 1 ? rect.right() + 1 - x : share;
            items[i]->setGeometry(QRect(x, rect.y(), width, kit::itemHeight(items[i], width)));
            x += width + gap_;
        }
        return;
    }
    int y = rect.y();
    for (QLayoutItem *item : items) {
        const int height = kit::itemHeight(item, rect.width());
        item->setGeometry(QRect(rect.x(), y, rect.width(), height));
        y += height + gap_;
    }
}
