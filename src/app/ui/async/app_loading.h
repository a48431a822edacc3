#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// A circular busy indicator, `size` by `size` with a 2.5-pixel stroke in the primary colour, centred
// in the space the widget is given. It turns only while it is visible.
class AppLoading : public QWidget {
    Q_OBJECT
public:
    struct Params {
        int size = 28;
    };
    static constexpr double strokeWidth = 2.5;

    explicit AppLoading(Params params, QWidget *parent = nullptr);
    explicit AppLoading(int size = 28, QWidget *parent = nullptr) : AppLoading(Params{size}, parent) {}

    void setParams(Params params);
    const Params &params() const { return params_; }
    int indicatorSize() const { return params_.size; }
    QRect indicatorRect() const; // where the circle is drawn, in widget coordinates
    bool isAnimating() const { return ticker_.isActive(); }

    QSize sizeHint() const override { return {params_.size, params_.size}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Params params_;
    QTimer ticker_;
    QElapsedTimer clock_;
};
