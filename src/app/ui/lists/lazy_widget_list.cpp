/*
 * Lays real widgets over the empty rows of a list view, building item widgets only near the
 * visible part. setContent stores the rows and resets the model; the delegate then takes each
 * row's height from rowHeight, which gives an estimate for an item not yet measured. When the view
 * updates its geometry or scrolls, placeWidgets builds, measures and positions the widgets. A
 * height that differs from the one laid out requests another layout, so the view settles over a
 * few passes. placing_ keeps passes from nesting, and relayoutPending_ merges requests.
 */
#include "ui/lists/lazy_widget_list.h"

#include "ui/kit/kit_style.h"

#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSet>

#include <algorithm>

// As many rows as the list has; the rows carry no data of their own, the widgets show it.
class LazyRowModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    QVariant data(const QModelIndex &, int) const override { return {}; }
    void setRows(int rows) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    }

private:
    int rows_ = 0;
};

// Gives each row the height of its widget and paints nothing: the widgets lie over the rows.
class LazyRowDelegate : public QAbstractItemDelegate {
public:
    explicit LazyRowDelegate(LazyWidgetList *list) : QAbstractItemDelegate(list), list_(list) {}
    void paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const override {}
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override {
        return {list_->viewport()->width(), list_->rowHeight(index.row())};
    }
    void rowChanged(const QModelIndex &index) { emit sizeHintChanged(index); }

private:
    LazyWidgetList *list_;
};

namespace {
constexpr int defaultItemHeight = 96;

// Takes the row out of view at once but leaves the deletion to the event loop, because new content
// may be set from a handler of that very row.
void dispose(QWidget *widget) {
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}
} // namespace

LazyWidgetList::LazyWidgetList(QWidget *parent)
    : QListView(parent), model_(new LazyRowModel(this)), delegate_(new LazyRowDelegate(this)) {
    setObjectName(QStringLiteral("lazyWidgetList"));
    setModel(model_);
    setItemDelegate(delegate_);
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setSpacing(0);
    setMouseTracking(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView#lazyWidgetList { background: transparent; border: none; }"));
    verticalScrollBar()->setSingleStep(24);
    kit::styleScrollBars(this);
}

LazyWidgetList::~LazyWidgetList() = default;

void LazyWidgetList::setContent(QList<FixedRow> leading, int itemCount, Builder builder,
                                QList<FixedRow> trailing) {
    // Collected first so that a fixed widget given again is not hidden in between, which would
    // take the focus from a field inside it.
    QSet<QWidget *> kept;
    for (const QList<FixedRow> *rows : {&leading, &trailing})
        for (const FixedRow &row : *rows)
            if (row.widget)
                kept.insert(row.widget);
    for (const QList<FixedRow> *rows : {&leading_, &trailing_})
        for (const FixedRow &row : *rows)
            if (row.widget && !kept.contains(row.widget))
                row.widget->hide(); // stays a child of the list, ready to come back
    for (auto it = built_.begin(); it != built_.end(); ++it)
        if (it.value())
            dispose(it.value());
    built_.clear();

    // Rows without a widget are dropped, so placeWidgets can use the pointer unchecked. show() is
    // needed because setParent hides a widget and an earlier setContent may have hidden it too.
    const auto adopt = [this](QList<FixedRow> &rows) {
        rows.removeIf([](const FixedRow &row) { return !row.widget; });
        for (const FixedRow &row : rows) {
            if (row.widget->parent() != viewport()) {
                row.widget->setParent(viewport());
                row.widget->installEventFilter(this);
            }
            row.widget->show();
        }
    };
    adopt(leading);
    adopt(trailing);
    // itemHeights_ is left alone: the old heights serve as guesses by index until placeWidgets
    // measures the new items.
    leading_ = std::move(leading);
    trailing_ = std::move(trailing);
    itemCount_ = std::max(0, itemCount);
    builder_ = std::move(builder);
    if (!builder_)
        itemCount_ = 0;

    // Read before the reset and layout so that the position can be put back: 900 becomes 400 if
    // the new content only scrolls to 400.
    const int scroll = verticalScrollBar()->value();
    model_->setRows(rowCount());
    doItemsLayout();
    verticalScrollBar()->setValue(std::min(scroll, verticalScrollBar()->maximum()));
    placeWidgets();
}

int LazyWidgetList::rowCount() const {
    return static_cast<int>(leading_.size()) + itemCount_ + static_cast<int>(trailing_.size());
}

bool LazyWidgetList::isItemRow(int row) const {
    const int first = static_cast<int>(leading_.size());
    return row >= first && row < first + itemCount_;
}

// Gives null for item rows and rows out of range. With 2 leading rows and 10 items, row 1 is
// leading_[1], row 5 gives index -7 and so null, and row 12 is trailing_[0]. The pointer holds
// until setContent replaces the lists.
const LazyWidgetList::FixedRow *LazyWidgetList::fixedRow(int row) const {
    if (row < 0)
        return nullptr;
    if (row < leading_.size())
        return &leading_[row];
    const int index = row - static_cast<int>(leading_.size()) - itemCount_;
    return index >= 0 && index < trailing_.size() ? &trailing_[index] : nullptr;
}

QWidget *LazyWidgetList::itemWidget(int index) const { return built_.value(index).data(); }

int LazyWidgetList::builtItemCount() const {
    return static_cast<int>(
        std::count_if(built_.begin(), built_.end(), [](const QPointer<QWidget> &w) { return !w.isNull(); }));
}

QList<QWidget *> LazyWidgetList::fixedWidgets() const {
    QList<QWidget *> result;
    for (const FixedRow &row : leading_)
        result.append(row.widget);
    for (const FixedRow &row : trailing_)
        result.append(row.widget);
    return result;
}

// A widget hidden on purpose takes no height. isHidden() stays false for one merely waiting for
// its window to be shown, so that one is measured.
int LazyWidgetList::naturalHeight(QWidget *widget) const {
    if (!widget || widget->isHidden())
        return 0;
    const int width = viewport()->width();
    const int height =
        widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    return std::max({height, widget->minimumHeight(), widget->minimumSizeHint().height(), 0});
}

// The average brings the scroll range closer as more items are built: heights of 80, 100 and 120
// give 100 for the rest.
int LazyWidgetList::estimatedItemHeight() const {
    return itemHeights_.isEmpty() ? defaultItemHeight : static_cast<int>(heightSum_ / itemHeights_.size());
}

int LazyWidgetList::rowHeight(int row) const {
    if (isItemRow(row)) {
        const auto found = itemHeights_.constFind(row - static_cast<int>(leading_.size()));
        return found != itemHeights_.constEnd() ? *found : estimatedItemHeight();
    }
    const FixedRow *fixed = fixedRow(row);
    if (!fixed)
        return 0;
    const int natural = naturalHeight(fixed->widget);
    // Filling applies only while there are no items. In a 600 pixel view with other rows of 80 and
    // 40, the fill row gets 480, or its natural height if larger.
    if (!fixed->fill || itemCount_ > 0)
        return natural;
    // Take what the other rows leave of the view.
    int others = 0;
    for (const QList<FixedRow> *rows : {&leading_, &trailing_})
        for (const FixedRow &other : *rows)
            if (&other != fixed)
                others += naturalHeight(other.widget);
    return std::max(natural, viewport()->height() - others);
}

void LazyWidgetList::requestRelayout() {
    if (relayoutPending_)
        return;
    relayoutPending_ = true;
    scheduleDelayedItemsLayout();
}

void LazyWidgetList::placeWidgets() {
    if (placing_ || !model_)
        return;
    placing_ = true;
    const int width = viewport()->width();
    // Heights depend on the width, as with wrapped text, so a new width voids all measurements.
    if (width != measuredWidth_) {
        measuredWidth_ = width;
        itemHeights_.clear();
        heightSum_ = 0;
        requestRelayout();
    }
    const int rows = rowCount();
    // The list's ends are the fallback when no row lies at an edge of the view, as below the last
    // row of a short list. Rows 10 to 15 in view widen to 8 to 17 with buildAhead 2.
    int first = 0;
    int last = rows - 1;
    const QModelIndex top = indexAt(QPoint(0, 0));
    const QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
    if (top.isValid())
        first = top.row();
    if (bottom.isValid())
        last = bottom.row();
    first = std::max(0, first - buildAhead);
    last = std::min(rows - 1, last + buildAhead);

    bool heightsChanged = false;
    const int leading = static_cast<int>(leading_.size());
    // Entries whose widget is gone, or was never delivered by the builder, are dropped as well;
    // the loop below asks the builder again if they are in range.
    for (auto it = built_.begin(); it != built_.end();) {
        const int row = it.key() + leading;
        if (!it.value() || row < first || row > last) {
            if (it.value())
                dispose(it.value());
            it = built_.erase(it);
        } else {
            ++it;
        }
    }
    for (int row = std::max(first, leading); row <= std::min(last, leading + itemCount_ - 1); ++row) {
        const int index = row - leading;
        QPointer<QWidget> &widget = built_[index];
        if (!widget) {
            widget = builder_ ? builder_(index) : nullptr;
            if (!widget)
                continue;
            widget->setParent(viewport());
            widget->installEventFilter(this);
            widget->show();
        }
        const int height = naturalHeight(widget);
        const auto known = itemHeights_.constFind(index);
        if (known == itemHeights_.constEnd() || *known != height) {
            // The sum is kept by difference: an item growing from 80 to 100 adds 20, a first
            // measurement its full height.
            heightSum_ += height - (known == itemHeights_.constEnd() ? 0 : *known);
            itemHeights_.insert(index, height);
            delegate_->rowChanged(model_->index(row));
            heightsChanged = true;
        }
        // The rectangle comes from the current layout, so after a height change it is provisional
        // until the requested layout has run.
        widget->setGeometry(visualRect(model_->index(row)));
    }
    const auto placeFixed = [&](int row) {
        const FixedRow *fixed = fixedRow(row);
        if (!fixed || fixed->widget->isHidden())
            return;
        const QRect place = visualRect(model_->index(row));
        if (place.height() != rowHeight(row))
            heightsChanged = true;
        fixed->widget->setGeometry(place);
    };
    for (int row = 0; row < leading; ++row)
        placeFixed(row);
    for (int row = leading + itemCount_; row < rows; ++row)
        placeFixed(row);
    if (heightsChanged)
        requestRelayout();
    placing_ = false;
}

void LazyWidgetList::updateGeometries() {
    // Cleared before placing, so that placeWidgets can ask for a further layout.
    relayoutPending_ = false;
    QListView::updateGeometries();
    placeWidgets();
}

void LazyWidgetList::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    placeWidgets();
}

void LazyWidgetList::resizeEvent(QResizeEvent *event) {
    QListView::resizeEvent(event);
    // A change of height alone matters too, since fill rows are sized from the viewport.
    requestRelayout();
}

void LazyWidgetList::keyPressEvent(QKeyEvent *event) {
    // Scrolling keys scroll; the rows are widgets, so there is no current row to move.
    QScrollBar *bar = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return;
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        return;
    default:
        event->ignore();
    }
}

bool LazyWidgetList::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::ShowToParent ||
        event->type() == QEvent::HideToParent) {
        // The filter stays installed on a widget that has moved elsewhere, so its parent is
        // checked before its events count.
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->parent() == viewport())
            requestRelayout();
    }
    return QListView::eventFilter(watched, event);
}
