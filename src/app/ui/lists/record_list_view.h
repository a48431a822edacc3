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
    // The menu button of a row, in global coordinates (where its menu opens).
    QPoint menuAnchor(int row) const;

signals:
    void openRequested(int row);
    void menuRequested(int row, const QPoint &globalPos);

protected:
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QPointer<RecordListModelBase> model_;
    RecordCardDelegate *delegate_;
    QPersistentModelIndex pressed_;
    std::optional<qint64> keptId_;
};
