#pragma once

#include <Qt>

class QImage;
class QPainter;
class QRectF;

// How every picture is drawn into its frame: scaled, up or down and smoothly, until it covers the
// frame, with the overflow cut off on the sides `alignment` does not keep: Qt::AlignTop |
// Qt::AlignHCenter keeps the top centre (the bottom and both sides equally are cut), Qt::AlignCenter
// keeps the middle. The image's own device pixel ratio does not change what is shown.
void drawCovering(QPainter &painter, const QRectF &frame, const QImage &image,
                  Qt::Alignment alignment = Qt::AlignCenter);
