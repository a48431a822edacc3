/*
 * Draws a picture so that it fills a frame, by working out which part has the frame's shape and
 * letting the painter scale just that part.
 */
#include "ui/media/picture_fit.h"

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <algorithm>

void drawCovering(QPainter &painter, const QRectF &frame, const QImage &image, Qt::Alignment alignment) {
    if (image.isNull() || frame.isEmpty())
        return;
    // The part of the picture (in its own pixels) that has the frame's shape and fills it.
    const double width = image.width();
    const double height = image.height();
    // The larger ratio leaves no gap: a 400x300 picture in a 100x100 frame takes 1/3 over 1/4, so
    // 300x300 of its pixels are kept, from x = 50 when centred.
    const double scale = std::max(frame.width() / width, frame.height() / height);
    const double kept = frame.width() / scale;
    const double keptHeight = frame.height() / scale;
    double x = (width - kept) / 2;
    if (alignment & Qt::AlignLeft)
        x = 0;
    else if (alignment & Qt::AlignRight)
        x = width - kept;
    double y = (height - keptHeight) / 2;
    if (alignment & Qt::AlignTop)
        y = 0;
    else if (alignment & Qt::AlignBottom)
        y = height - keptHeight;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(frame, image, QRectF(x, y, kept, keptHeight));
    painter.restore();
}
