#include "ui/media/svg_module.h"

#include "core/modules.h"

#include <QDebug>
#include <QLibrary>

namespace {

QuorvaneSvgEntry svgEntry() {
    static const QuorvaneSvgEntry entry = [] {
        QLibrary module(modules::path(QStringLiteral("svg")));
        module.setLoadHints(QLibrary::PreventUnloadHint);
        const auto found = reinterpret_cast<QuorvaneSvgEntry>(module.resolve(QUORVANE_SVG_ENTRY));
        if (!found)
            qWarning().noquote() << "the picture module did not load:" << module.errorString();
        return found;
    }();
    return entry;
}

} // namespace

void loadSvgModule() { svgEntry(); }

void renderSvg(const QByteArray &document, QPainter *painter, const QRectF &bounds) {
    if (const QuorvaneSvgEntry entry = svgEntry(); entry && painter)
        entry(&document, painter, &bounds);
}
