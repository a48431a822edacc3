// The picture module: SVG documents drawn by Qt Svg.
#include "ui/media/svg_module.h"

#include <QSvgRenderer>

extern "C" __attribute__((visibility("default"))) void quorvane_render_svg(const QByteArray *document,
                                                                          QPainter *painter,
                                                                          const QRectF *bounds) {
    QSvgRenderer renderer(*document);
    renderer.render(painter, *bounds);
}
