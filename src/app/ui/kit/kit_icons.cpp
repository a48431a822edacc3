/*
 * Turns small SVG outlines into icons that paint at any size. kitIcon picks the shapes of a named
 * icon and passes them to outlineIcon, which wraps them in an engine that renders a complete SVG
 * document when painted. Both functions keep what they made in a static table, so repeated calls
 * return icons with the same cache key. Neither table has a lock, so the calls belong on one
 * thread, the GUI thread.
 */
#include "ui/kit/kit_icons.h"
#include "ui/media/svg_module.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <utility>

namespace {

// Outlines on a 24 x 24 grid, stroked 2 wide with round ends unless a shape says otherwise.
QByteArray outline(KitIcon icon) {
    // With no default case, a compiler that checks enum switches can point out a KitIcon value
    // that has no shapes here.
    switch (icon) {
    case KitIcon::add:
        // Read as moves on the grid: from (12,5) down 14 to (12,19), then from (5,12) right 14 to
        // (19,12), two strokes that cross at the centre.
        return R"(<path d="M12 5v14M5 12h14"/>)";
    case KitIcon::arrowBack:
        return R"(<path d="M20 12H4M10 6l-6 6 6 6"/>)";
    case KitIcon::barChart:
        return R"(<path d="M4 20h16M7 16v-5M12 16V6M17 16v-8"/>)";
    case KitIcon::chevronRight:
        return R"(<path d="M9 6l6 6-6 6"/>)";
    case KitIcon::close:
        return R"(<path d="M6 6l12 12M18 6L6 18"/>)";
    case KitIcon::cloudOff:
        return R"(<path d="M8.5 8.2A4.5 4.5 0 0 0 7 18h9.5"/>)"
               R"(<path d="M19.6 16.6A4 4 0 0 0 17.5 10 6 6 0 0 0 10.7 5.3"/><path d="M3 3l18 18"/>)";
    case KitIcon::contrast:
        // The arc runs from the top of the circle round its right side to the bottom and closes,
        // so the fill covers only the right half.
        return R"(<circle cx="12" cy="12" r="9"/>)"
               R"(<path d="M12 3a9 9 0 0 1 0 18z" fill="#000"/>)";
    case KitIcon::darkMode:
        return R"(<path d="M20 14.5A8.5 8.5 0 1 1 9.5 4 6.8 6.8 0 0 0 20 14.5z"/>)";
    case KitIcon::expandMore:
        return R"(<path d="M6 9l6 6 6-6"/>)";
    case KitIcon::edit:
        return R"(<path d="M4 20h4L19 9l-4-4L4 16z"/><path d="M13 7l4 4"/>)";
    case KitIcon::deleteBin:
        return R"(<path d="M4 7h16M9 7V4h6v3M6 7l1 13h10l1-13M10 11v5M14 11v5"/>)";
    case KitIcon::folderOpen:
        return R"(<path d="M3 19V6a1 1 0 0 1 1-1h5l2 2h7a1 1 0 0 1 1 1v3"/><path d="M3 19l3-8h15l-3 8z"/>)";
    case KitIcon::info:
        // The dot is filled and drops the stroke: the inherited width of 2 would grow its radius
        // from 1.3 to 2.3.
        return R"(<circle cx="12" cy="12" r="9"/><path d="M12 11v6"/>)"
               R"(<circle cx="12" cy="7.6" r="1.3" fill="#000" stroke="none"/>)";
    case KitIcon::lightMode:
        return R"(<circle cx="12" cy="12" r="4"/>)"
               R"(<path d="M12 2v2M12 20v2M4.9 4.9l1.4 1.4M17.7 17.7l1.4 1.4M2 12h2M20 12h2)"
               R"(M4.9 19.1l1.4-1.4M17.7 6.3l1.4-1.4"/>)";
    case KitIcon::money:
        return R"(<rect x="2.5" y="6" width="19" height="12" rx="2"/>)"
               R"(<circle cx="12" cy="12" r="2.5"/><path d="M6 9.5v5M18 9.5v5"/>)";
    case KitIcon::moreVert:
        return R"(<circle cx="12" cy="5" r="1.8" fill="#000" stroke="none"/>)"
               R"(<circle cx="12" cy="12" r="1.8" fill="#000" stroke="none"/>)"
               R"(<circle cx="12" cy="19" r="1.8" fill="#000" stroke="none"/>)";
    case KitIcon::people:
        return R"(<circle cx="9" cy="8" r="3.5"/><path d="M2.5 20a6.5 6.5 0 0 1 13 0"/>)"
               R"(<path d="M16 4.6a3.5 3.5 0 0 1 0 6.8M18 14.3A6.5 6.5 0 0 1 21.5 20"/>)";
    case KitIcon::person:
        return R"(<circle cx="12" cy="8" r="4"/><path d="M4 21a8 8 0 0 1 16 0"/>)";
    case KitIcon::phone:
        // Both literals join into one path; the letter that opens the second ends the number
        // before it, so no space is needed.
        return R"(<path d="M5 4h4l2 5-2.5 1.5a11 11 0 0 0 5 5L15 13l5 2v4)"
               R"(a2 2 0 0 1-2 2A16 16 0 0 1 3 6a2 2 0 0 1 2-2"/>)";
    case KitIcon::receipt:
        return R"(<path d="M6 3h12v18l-3-2-3 2-3-2-3 2z"/><path d="M9 8h6M9 12h6"/>)";
    case KitIcon::refresh:
        return R"(<path d="M20 12a8 8 0 1 1-2.3-5.7"/><path d="M20 4v5h-5"/>)";
    case KitIcon::ruler:
        return R"(<rect x="2" y="8" width="20" height="8" rx="1.5"/>)"
               R"(<path d="M6 8v3M10 8v4M14 8v3M18 8v4"/>)";
    case KitIcon::schedule:
        return R"(<circle cx="12" cy="12" r="9"/><path d="M12 7v5l3 2"/>)";
    case KitIcon::search:
        return R"(<circle cx="10.5" cy="10.5" r="6.5"/><path d="M15.5 15.5L20 20"/>)";
    case KitIcon::share:
        return R"(<circle cx="18" cy="5.5" r="2.5"/><circle cx="6" cy="12" r="2.5"/>)"
               R"(<circle cx="18" cy="18.5" r="2.5"/><path d="M8.2 10.8l7.6-4.1M8.2 13.2l7.6 4.1"/>)";
    case KitIcon::shield:
        return R"(<path d="M12 3l8 3v6c0 4.5-3.4 8-8 9-4.6-1-8-4.5-8-9V6z"/><path d="M8.5 12l2.5 2.5 4.5-5"/>)";
    case KitIcon::store:
        return R"(<path d="M3 10l2-6h14l2 6zM5 10v10h14V10M10 20v-5h4v5"/>)";
    case KitIcon::translate:
        return R"(<path d="M4 5h9M8.5 3v2M11 5c-1 4-3.5 7-7 9M6.5 9c1.2 2 3 3.7 5 4.7"/>)"
               R"(<path d="M13 21l4-9 4 9M14.4 18h5.2"/>)";
    case KitIcon::wallet:
        return R"(<path d="M4 7h14a2 2 0 0 1 2 2v9a2 2 0 0 1-2 2H5a1 1 0 0 1-1-1z"/>)"
               R"(<path d="M4 7l11-3v3M16 13.5h1.5"/>)";
    }
    return {};
}

// Draws one outline at any size; shared by every QIcon of that outline.
class OutlineIconEngine : public QIconEngine {
public:
    explicit OutlineIconEngine(QByteArray shapes) : shapes_(std::move(shapes)) {}

    // Mode and state are ignored, so a disabled or selected icon is drawn like a normal one.
    // Saving and restoring keeps the render hint from leaking into the caller's painter.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        renderSvg(document(), painter, rect);
        painter->restore();
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap result(size);
        // A new pixmap holds undefined pixels, and the outline covers only part of it.
        result.fill(Qt::transparent);
        QPainter painter(&result);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return result;
    }
    QIconEngine *clone() const override { return new OutlineIconEngine(shapes_); }
    QString key() const override { return QStringLiteral("kit-outline"); }

private:
    // Shapes inherit the root's attributes unless they set their own. The view box scales with the
    // target: in a 48-pixel square one unit is 2 pixels and the stroke 4.
    QByteArray document() const {
        return QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" "
                                 "fill=\"none\" stroke=\"#000\" stroke-width=\"2\" stroke-linecap=\"round\" "
                                 "stroke-linejoin=\"round\">") +
               shapes_ + QByteArrayLiteral("</svg>");
    }

    QByteArray shapes_;
};

} // namespace

// Made once per icon: copies share one engine, so that the controls' tint caches find them again.
QIcon kitIcon(KitIcon icon) {
    static QHash<int, QIcon> made;
    const int key = static_cast<int>(icon);
    auto found = made.constFind(key);
    // A hit skips building the shape bytes. A miss goes through outlineIcon, so a page that passes
    // the same shapes gets an icon with the same engine.
    if (found == made.constEnd())
        found = made.insert(key, outlineIcon(outline(icon)));
    return *found;
}

// Made once per outline, for the same reason: the same shapes give the same icon (one engine, one
// cache key), so that a page that asks for its icon on every paint finds its tints drawn.
QIcon outlineIcon(QByteArray shapes) {
    static QHash<QByteArray, QIcon> made;
    auto found = made.constFind(shapes);
    if (found == made.constEnd()) {
        // The engine takes its copy of the shapes before the next line moves them into the table
        // as the key. The icon owns the engine.
        QIcon icon(new OutlineIconEngine(shapes));
        found = made.insert(std::move(shapes), std::move(icon));
    }
    return *found;
}
