#pragma once

#include "ui/lists/record_list_model.h"

#include <QListView>
#include <QPointer>

#include <optional>

class RecordCardDelegate;

// The view of a record list: a QListView that paints its rows as record cards (RecordCardDelegate),
// scrolls by pixel and keeps its current record across the model's changes (by id, when the
// record's row was replaced). Mouse: a click on a card asks to open it, a click on its menu button
// or a right click asks for its menu. Keyboard: the arrow keys, Page Up/Down, Home and End move the
// current row; Enter asks to open it; the Menu key or Shift+F10 asks for its menu.
//
// A page whose summary and filters belong to the list gives them as the list's header (and what
// follows the rows as its footer): they scroll with the rows, the header above the first row and the
// footer under the last, each as high as its layout asks for at the view's width. The scroll range
// takes them in, so the rows that follow the header can be scrolled to the top of the view.
class RecordListView : public QListView {
    Q_OBJECT
public:
    explicit RecordListView(QWidget *parent = nullptr);

    void setRecordModel(RecordListModelBase *model);
    RecordListModelBase *recordModel() const { return model_; }
    RecordCardDelegate *cardDelegate() const { return delegate_; }
    int currentRow() const;
    // Lays the rows out now when a change of rows left it pending (the scroll range is then current).
    void layoutNow() { executeDelayedItemsLayout(); }
    // Public, as in any item view: the benchmarks lay the rows out through it.
    void doItemsLayout() override;
    // The menu button of a row, in global coordinates (where its menu opens).
    QPoint menuAnchor(int row) const;
    // Widgets that scroll with the rows, above the first and under the last; the view takes them
    // over (null: none).
    void setListHeader(QWidget *header);
    void setListFooter(QWidget *footer);
    QWidget *listHeader() const { return header_; }
    QWidget *listFooter() const { return footer_; }

signals:
    void openRequested(int row);
    void menuRequested(int row, const QPoint &globalPos);

protected:
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    int verticalOffset() const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void adoptEnd(QPointer<QWidget> &slot, QWidget *widget);
    // Measures the header and the footer again; the scroll range follows a change.
    void measureEnds();
    void placeEnds();

    QPointer<RecordListModelBase> model_;
    QPointer<QWidget> header_;
    QPointer<QWidget> footer_;
    int headerHeight_ = 0;
    int footerHeight_ = 0;
    RecordCardDelegate *delegate_;
    QPersistentModelIndex pressed_;
    std::optional<qint64> keptId_;
};
