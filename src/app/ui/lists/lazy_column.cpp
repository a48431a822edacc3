/*
 * Shows a long column of equally high rows while keeping widgets only for those near the visible
 * part. setRows() drops the old widgets and measures the first row, whose height serves for the
 * others and fixes the column's full height before the rest are built. Scrolling, moving, showing
 * and resizing lead to schedulePlace(), which runs place() from the event loop to build rows that
 * came near and delete those that left. Row widgets are disposable: the builder may be called many
 * times for one index, so lasting state must live outside them.
 */
#include "ui/lists/lazy_column.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLayout>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

LazyColumn::LazyColumn(QWidget *parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void LazyColumn::setRows(int count, int spacing, Builder builder) {
    for (const auto &widget : std::as_const(built_))
        delete widget.data();
    built_.clear();
    count_ = std::max(0, count);
    spacing_ = spacing;
    builder_ = std::move(builder);
    measuredWidth_ = -1;
    rowHeight_ = 0;
    measure();
    updateGeometry();
    schedulePlace();
}

int LazyColumn::builtCount() const {
    return static_cast<int>(std::count_if(built_.cbegin(), built_.cend(), [](const auto &w) { return w; }));
}

QWidget *LazyColumn::rowWidget(int index) const { return built_.value(index); }

int LazyColumn::totalHeight() const {
    // Ten rows of 60 with a spacing of 8 take 10 * 60 + 9 * 8 = 672; there is no spacing after the
    // last.
    return count_ == 0 ? 0 : count_ * rowHeight_ + (count_ - 1) * spacing_;
}

QSize LazyColumn::sizeHint() const { return {0, totalHeight()}; }

// The height of one row: the first row built at the column's width.
void LazyColumn::measure() {
    const int width = std::max(1, this->width());
    if (count_ == 0 || !builder_ || width == measuredWidth_)
        return;
    QWidget *row = built_.value(0);
    if (!row) {
        row = builder_(0);
        row->setParent(this);
        built_.insert(0, row);
    }
    // Style and layout must be settled first, or the size hint could be taken with old fonts or
    // margins.
    row->ensurePolished();
    if (row->layout())
        row->layout()->activate();
    const int height = row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
    // Set before setFixedHeight(), whose resize event can come back into resizeEvent(): with the
    // width already recorded it does not measure again.
    measuredWidth_ = width;
    if (height != rowHeight_) {
        rowHeight_ = std::max(1, height);
        setFixedHeight(totalHeight());
    }
}

bool LazyColumn::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ParentChange:
        followScrollArea();
        schedulePlace();
        break;
    case QEvent::Move:
        schedulePlace();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void LazyColumn::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (width() != measuredWidth_) {
        measure();
        for (const auto &widget : std::as_const(built_))
            if (widget)
                widget->resize(width(), rowHeight_);
    }
    schedulePlace();
}

void LazyColumn::followScrollArea() {
    QAbstractScrollArea *area = nullptr;
    for (QWidget *p = parentWidget(); p && !area; p = p->parentWidget())
        area = qobject_cast<QAbstractScrollArea *>(p);
    if (area == area_)
        return;
    if (viewport_)
        viewport_->removeEventFilter(this);
    if (area_)
        disconnect(area_->verticalScrollBar(), nullptr, this, nullptr);
    area_ = area;
    viewport_ = area ? area->viewport() : nullptr;
    if (area) {
        viewport_->installEventFilter(this);
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyColumn::schedulePlace);
    }
}

bool LazyColumn::eventFilter(QObject *watched, QEvent *event) {
    if (watched == viewport_.data() && event->type() == QEvent::Resize)
        schedulePlace();
    return QWidget::eventFilter(watched, event);
}

void LazyColumn::schedulePlace() {
    if (placeScheduled_)
        return;
    placeScheduled_ = true;
    // The zero timer gathers the requests made until the event loop runs into one place(). With
    // `this` as its context it is dropped if the column is deleted first.
    QTimer::singleShot(0, this, [this] {
        placeScheduled_ = false;
        place();
    });
}

// Builds the rows that meet the visible part of the column (and a few beyond), releases the others.
void LazyColumn::place() {
    if (count_ == 0 || !builder_ || rowHeight_ <= 0)
        return;
    const int step = rowHeight_ + spacing_;
    QRect seen = visibleRegion().boundingRect();
    // With nothing visible the rectangle has height 0, so bottom() is -1 and -1 / step is 0:
    // building starts at row 0 and goes no further than row buildAhead.
    if (!isVisible() || seen.isEmpty())
        seen = QRect(0, 0, width(), 0);
    // With rows of 60 and spacing 8 the step is 68; if 340 to 900 is visible, the rows met are 340
    // / 68 = 5 to 900 / 68 = 13, widened by buildAhead at each end and clamped to valid indexes.
    const int first = std::clamp(seen.top() / step - buildAhead, 0, count_ - 1);
    const int last = std::clamp(seen.bottom() / step + buildAhead, 0, count_ - 1);
    for (auto it = built_.begin(); it != built_.end();) {
        // A null value means the widget was deleted elsewhere; its entry goes too, and the loop
        // below builds the row again if it is in range.
        if (!it.value() || it.key() < first || it.key() > last) {
            delete it.value().data();
            it = built_.erase(it);
        } else {
            ++it;
        }
    }
    for (int index = first; index <= last; ++index) {
        QWidget *row = built_.value(index);
        if (!row) {
            row = builder_(index);
            row->setParent(this);
            built_.insert(index, row);
        }
        row->setGeometry(0, index * step, width(), rowHeight_);
        row->show();
    }
}
