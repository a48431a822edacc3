#pragma once

#include <QLayout>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

// Children laid out in rows that wrap, `hSpacing` apart across and `vSpacing` down, each at its
// preferred size (a row of badges, chips or actions).
class WrapLayout : public QLayout {
public:
    WrapLayout(int hSpacing, int vSpacing, QWidget *parent = nullptr);
    ~WrapLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem *itemAt(int index) const override { return items_.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> items_;
    int hSpacing_;
    int vSpacing_;
};

// A wrapping row as a widget.
QWidget *wrapRow(const QList<QWidget *> &children, int hSpacing, int vSpacing, QWidget *parent = nullptr);

// Fields side by side from `breakpoint` pixels of width on, each an equal share, tops aligned;
// stacked at full width below it. `gap` apart either way.
class FieldRowLayout : public QLayout {
public:
    FieldRowLayout(int breakpoint, int gap, QWidget *parent = nullptr);
    ~FieldRowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem *itemAt(int index) const override { return items_.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<QLayoutItem *> visibleItems() const;
    QList<QLayoutItem *> items_;
    int breakpoint_;
    int gap_;
};

namespace kit {
// A column (or a row) laid out on `widget` within `margins` (none unless given), its items `spacing`
// apart (the style's spacing when negative).
QVBoxLayout *column(QWidget *widget, int spacing = -1, const QMargins &margins = {});
QHBoxLayout *row(QWidget *widget, int spacing = -1, const QMargins &margins = {});
// A column (or a row) to nest in another layout, its items `spacing` apart (the enclosing layout's
// spacing when negative), within `margins`.
QVBoxLayout *nestedColumn(int spacing = -1, const QMargins &margins = {});
QHBoxLayout *nestedRow(int spacing = -1, const QMargins &margins = {});
// Puts `next` in `layout` at `position` (in order) in place of the widgets in `current`: a widget no
// longer given is deleted, one given again is kept as it is. `current` becomes `next`.
void replaceWidgets(QBoxLayout *layout, int position, QList<QPointer<QWidget>> &current,
                    const QList<QWidget *> &next);
int itemHeight(const QLayoutItem *item, int width);
// Empties `layout`: its widgets are hidden at once and deleted later, the layouts in it emptied alike.
void clearLayout(QLayout *layout);
} // namespace kit
