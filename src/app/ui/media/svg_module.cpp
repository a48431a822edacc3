/*
 * Resolves the SVG module's drawing function once and forwards each drawing to it.
 */
#include "ui/media/svg_module.h"

#include "core/modules.h"

namespace {

QuorvaneSvgEntry svgEntry() {
    // The static keeps the first lookup's result, even null, so later calls never retry.
    static const auto entry = reinterpret_cast<QuorvaneSvgEntry>(
        modules::entry(QStringLiteral("svg"), QUORVANE_SVG_ENTRY, "picture"));
    return entry;
}

} // namespace

void loadSvgModule() { svgEntry(); }

void renderSvg(const QByteArray &document, QPainter *painter, const QRectF &bounds) {
    if (const QuorvaneSvgEntry entry = svgEntry(); entry && painter)
        entry(&document, painter, &bounds);
}
