#pragma once

#include <QLayout>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class MainDrawer;

// The pieces the dashboard page is framed with: its header's gradient, the pinned bar, the figure
// cards' columns and the sliding drawer.
namespace dashboard_frame {

// A block under a diagonal gradient from the primary container (top left) to the surface (bottom
// right).
class GradientBlock : public QWidget {
public:
    explicit GradientBlock(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The pinned bar over the header: transparent while the header is in view, in the header's colours
// once the page has scrolled under it.
class PinnedBar : public QWidget {
public:
    explicit PinnedBar(QWidget *parent) : QWidget(parent) {}
    void setCovering(bool covering);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool covering_ = false;
};

// Cards in equal columns, `spacing` apart across and down, each row as tall as its tallest card; the
// column count follows the width.
class CardColumnsLayout : public QLayout {
public:
    CardColumnsLayout(int spacing, std::function<int(int)> columns, QWidget *parent);
    ~CardColumnsLayout() override;

    void addItem(QLayoutItem *item) override { items_.append(item); }
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem *itemAt(int index) const override { return items_.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override { return {200, heightForWidth(200)}; }
    QSize minimumSize() const override { return {0, 0}; }
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;
    QList<QLayoutItem *> items_;
    int spacing_;
    std::function<int(int)> columns_;
};

// The sliding drawer over a page: a scrim and a new MainDrawer's panel, sliding in from the left
// edge. A click on the scrim closes it; once closed it deletes itself.
class DrawerLayer : public QWidget {
public:
    DrawerLayer(QWidget *page, int panelWidth);
    MainDrawer *drawer() const { return drawer_; }
    bool isClosing() const { return closing_; }

    void open();
    void close(bool animated);
    void fit(); // to the page's size

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void place();
    void dismiss();

    int panelWidth_;
    MainDrawer *drawer_;
    QVariantAnimation slide_;
    double progress_ = 0;
    bool closing_ = false;
};

} // namespace dashboard_frame
