#pragma once

#include <QColor>
#include <QSize>
#include <QWidget>

class QPainter;

// A row of five stars: star i (from 0) is filled when i is below the rating, so 3.5 fills four and no
// rating leaves all five hollow. As an input (editable) it holds whole stars from `minimum` to 5: a
// click on a star or the arrow keys (Right and Up one more, Left and Down one less, Home and End the
// ends) set it, and `ratingChanged` tells the new value.
class StarRating : public QWidget {
    Q_OBJECT
public:
    static constexpr int starCount = 5;
    struct Params {
        int starSize = 16;
        int spacing = 2;
        bool editable = false;
        int minimum = 1; // the lowest choice of an input
        QColor filled{}; // none: the theme's amber
    };

    explicit StarRating(Params params, QWidget *parent = nullptr);

    double rating() const { return rating_; }
    void setRating(double rating);
    // The stars a rating fills.
    static int filledStars(double rating);
    // Paints a row of stars of `size` from `origin`, `spacing` apart.
    static void paint(QPainter &painter, QPointF origin, int size, int spacing, double rating,
                      const QColor &filled, const QColor &hollow);
    // The star under a point of the widget (0 to 4), or -1.
    int starAt(const QPoint &point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void ratingChanged(int rating);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose(int rating);

    Params params_;
    double rating_ = 0;
};
