#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPainterPath>
#include <QTimer>
#include <QWidget>

// Skeleton placeholders standing in for the marketplace's content while it loads. Each is a fixed
// arrangement of blank shapes in the surface-container-high colour over which a highlight in the
// surface-container-lowest colour sweeps, so they follow the light and dark themes.
class ShimmerLoaders {
public:
    ShimmerLoaders() = delete;

    // 6 blank cards in 2 columns, 16 apart both ways, each three quarters as wide as tall, corners of
    // 20, 16 of padding around; as tall as it needs, not scrolling by itself.
    static QWidget *gridShimmer(QWidget *parent = nullptr);
    // A row 120 high of 4 blank circles 100 wide, 16 before each, scrolling sideways.
    static QWidget *tailorsShimmer(QWidget *parent = nullptr);
    // A row 100 high of 5 blank tiles 80 wide with corners of 12, 16 before each, scrolling sideways.
    static QWidget *categoryShimmer(QWidget *parent = nullptr);
    // 3 blank cards as wide as the widget, 200 high and 24 apart, corners of 16; 200 * 3 + 48 high.
    static QWidget *cardsShimmer(QWidget *parent = nullptr);
};

// The animated surface of a placeholder: the shapes its layout gives for its size, and the sweep.
// The sweep runs only while the widget is visible.
class ShimmerPlaceholder : public QWidget {
    Q_OBJECT
public:
    enum class Kind { grid, tailors, category, cards };
    static constexpr int periodMs = 1500;
    static constexpr int cardCount = 3;
    static constexpr int cardHeight = 200;
    static constexpr int cardGap = 24;

    explicit ShimmerPlaceholder(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return kind_; }
    // The blank shapes at the current size.
    QList<QRectF> shapeRects() const;
    QPainterPath shapes() const;
    bool isAnimating() const { return ticker_.isActive(); }
    // The sweep's position, 0..1 through its period (tests may pin it; a negative value unpins).
    double phase() const;
    void setPhaseForTesting(double phase) { pinnedPhase_ = phase; }

    bool hasHeightForWidth() const override { return kind_ == Kind::grid; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Kind kind_;
    QTimer ticker_;
    QElapsedTimer clock_;
    double pinnedPhase_ = -1;
};
