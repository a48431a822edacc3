#pragma once

#include <QHash>
#include <QList>
#include <QListView>
#include <QPointer>

#include <functional>

class LazyRowModel;
class LazyRowDelegate;

// A scrolling list whose rows are widgets: a few fixed rows before and after (a search panel, a
// footer), and between them `itemCount` items that are built by the builder only when they come
// into view and released when they leave it, so a list of thousands of rows holds a screenful of
// widgets. The rows are the rows of a model laid out by the list view; their heights come from the
// widgets (an estimate until an item is first built). A fixed row marked `fill` takes at least the
// height the other rows leave free (an empty state filling the rest of the view).
class LazyWidgetList : public QListView {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(int index)>;
    struct FixedRow {
        QWidget *widget = nullptr; // the list takes it over
        bool fill = false;
    };
    // Items built beyond each edge of the view, so that a short scroll finds them ready.
    static constexpr int buildAhead = 2;

    explicit LazyWidgetList(QWidget *parent = nullptr);
    ~LazyWidgetList() override;

    // Replaces the content. The list takes the fixed widgets over: one no longer given is hidden and
    // stays its child (it may be given again); one given again is kept as it is. Every built item is
    // released and built again when in view. The scroll position is kept.
    void setContent(QList<FixedRow> leading, int itemCount, Builder builder, QList<FixedRow> trailing);

    int itemCount() const { return itemCount_; }
    QWidget *itemWidget(int index) const; // null unless built
    int builtItemCount() const;
    QList<QWidget *> fixedWidgets() const;
    int rowHeight(int row) const;

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class LazyRowDelegate;
    int rowCount() const;
    bool isItemRow(int row) const;
    const FixedRow *fixedRow(int row) const;
    int naturalHeight(QWidget *widget) const;
    int estimatedItemHeight() const;
    void placeWidgets();
    void requestRelayout();

    LazyRowModel *model_;
    LazyRowDelegate *delegate_;
    QList<FixedRow> leading_;
    QList<FixedRow> trailing_;
    int itemCount_ = 0;
    Builder builder_;
    QHash<int, QPointer<QWidget>> built_;
    QHash<int, int> itemHeights_; // measured at measuredWidth_
    qint64 heightSum_ = 0;
    int measuredWidth_ = -1;
    bool placing_ = false;
    bool relayoutPending_ = false;
    int keepScroll_ = -1;
};
