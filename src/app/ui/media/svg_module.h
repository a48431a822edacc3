#pragma once

#include <QByteArray>
#include <QRectF>

class QPainter;

// Qt Svg is kept in the module data/svg.so and loaded with the first drawing, not at start: the first
// frame draws no vector picture.

// Draws the SVG `document` into `bounds`; draws nothing (and logs a warning once) when the module
// cannot be loaded.
void renderSvg(const QByteArray &document, QPainter *painter, const QRectF &bounds);
// Loads the module ahead of the first drawing.
void loadSvgModule();

#define QUORVANE_SVG_ENTRY "quorvane_render_svg"
// Defined by the module.
extern "C" void quorvane_render_svg(const QByteArray *document, QPainter *painter, const QRectF *bounds);
using QuorvaneSvgEntry = decltype(&quorvane_render_svg);
