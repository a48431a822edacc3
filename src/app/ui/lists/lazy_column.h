#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;

// A column of equal rows inside a scrolling page whose row widgets are built only while they are in
// or near the view of the page's scroll area, and released when they leave it: a column of thousands
// of entries holds a screenful of widgets and costs nothing to lay out. The row height is measured
// from the first row built, at the column's width.
class LazyColumn : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(int index)>;
    // Rows built beyond each edge of the view, so that a short scroll finds them ready.
    static constexpr int buildAhead = 3;

    explicit LazyColumn(QWidget *parent = nullptr);

    // Replaces the rows; every built row is released.
    void setRows(int count, int spacing, Builder builder);
    int rowCount() const { return count_; }
    int builtCount() const;
    QWidget *rowWidget(int index) const; // null unless built
    int rowHeight() const { return rowHeight_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followScrollArea();
    void schedulePlace();
    void place();
    void measure();
    int totalHeight() const;

    int count_ = 0;
    int spacing_ = 0;
    int rowHeight_ = 0;
    int measuredWidth_ = -1;
    Builder builder_;
    QHash<int, QPointer<QWidget>> built_;
    QPointer<QAbstractScrollArea> area_;
    // The area's viewport, whose resizes the column follows. Kept apart from the area: while the
    // area is destroyed its viewport still sends events, and the area is by then no scroll area.
    QPointer<QWidget> viewport_;
    bool placeScheduled_ = false;
};
