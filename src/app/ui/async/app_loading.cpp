/*
 * Paints a turning arc whose angle and length are worked out from clock_ at every paint, so no
 * animation state is stored and a late tick cannot make it drift. ticker_ only asks for repaints,
 * about every 16 ms. It runs from show to hide, while clock_ runs on from construction.
 */
#include "ui/async/app_loading.h"

#include "ui/kit/kit_style.h"

#include <QPainter>

#include <cmath>

AppLoading::AppLoading(Params params, QWidget *parent) : QWidget(parent), params_(params) {
    setObjectName(QStringLiteral("appLoading"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumSize(sizeHint());
    ticker_.setInterval(16);
    connect(&ticker_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    clock_.start();
    kit::bindTheme(this, [this] { update(); });
}

void AppLoading::setParams(Params params) {
    params_ = params;
    setMinimumSize(sizeHint());
    updateGeometry();
    update();
}

QRect AppLoading::indicatorRect() const {
    const int size = params_.size;
    return {(width() - size) / 2, (height() - size) / 2, size, size};
}

void AppLoading::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(kit::colors(this).primary, strokeWidth);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    // Inset by half the stroke, 1.25 pixels a side, because the pen is centred on the path and
    // would otherwise spill over the indicator's square.
    const QRectF circle = QRectF(indicatorRect())
                              .adjusted(strokeWidth / 2, strokeWidth / 2, -strokeWidth / 2, -strokeWidth / 2);
    // The arc turns once every 1.3 s while its length breathes between 60 and 270 degrees.
    const double t = static_cast<double>(clock_.elapsed() % 2600) / 2600.0;
    const double start = std::fmod(t * 720.0, 360.0);
    const double span = 60.0 + 210.0 * (0.5 - 0.5 * std::cos(t * 2 * M_PI));
    // drawArc() counts in sixteenths of a degree, and negative values run clockwise. At 650 ms t
    // is 0.25, so start is 180 and span 165, passed as -2880 and -2640.
    painter.drawArc(circle, qRound(-start * 16), qRound(-span * 16));
}

void AppLoading::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    ticker_.start();
}

void AppLoading::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    ticker_.stop();
}
