/*
 * Hands out each icon of the order pages through a function that builds it on the first call,
 * keeps it in a function-local static and returns a reference to that same object from then on.
 * Nothing is built at program start, and C++ runs each construction once even if threads race to
 * it. The shapes come either from the kit, by KitIcon value, or from SVG elements passed to
 * outlineIcon.
 */
#include "pages/orders/order_icons.h"

#include "ui/kit/kit_icons.h"

namespace {
// A month page: the calendar of the order cards, and the event icon with a day marked on it.
constexpr char calendarShapes[] =
    R"(<rect x="3.5" y="5" width="17" height="15" rx="2"/><path d="M3.5 10h17M8 3v4M16 3v4"/>)";
} // namespace

namespace order_icons {

const QIcon &circle() {
    static const QIcon icon = outlineIcon(R"(<circle cx="12" cy="12" r="5"/>)");
    return icon;
}

const QIcon &calendar() {
    static const QIcon icon = outlineIcon(QByteArray(calendarShapes));
    return icon;
}

const QIcon &wallet() {
    static const QIcon icon = kitIcon(KitIcon::wallet);
    return icon;
}

const QIcon &tick() {
    static const QIcon icon = outlineIcon(R"(<circle cx="12" cy="12" r="9"/><path d="M8 12.5l3 3 5-6"/>)");
    return icon;
}

const QIcon &receipt() {
    static const QIcon icon = kitIcon(KitIcon::receipt);
    return icon;
}

const QIcon &clock() {
    static const QIcon icon = kitIcon(KitIcon::schedule);
    return icon;
}

const QIcon &people() {
    static const QIcon icon = kitIcon(KitIcon::people);
    return icon;
}

const QIcon &shield() {
    static const QIcon icon = kitIcon(KitIcon::shield);
    return icon;
}

// The shackle leaves the body's top edge at y 10.5, rises to 7, arcs from x 8 to 16 with radius 4
// and drops 3.5 back to 10.5, so moving the body means moving both its ends.
const QIcon &lock() {
    static const QIcon icon = outlineIcon(
        R"(<rect x="5" y="10.5" width="14" height="10" rx="2"/><path d="M8 10.5V7a4 4 0 0 1 8 0v3.5"/>)");
    return icon;
}

// Each line breaks where its knob sits: the top one stops at 4 + 9 = 13 and resumes at 17, the
// edges of the circle at x 15 with radius 2. Shift a knob and its gap together.
const QIcon &tune() {
    static const QIcon icon = outlineIcon(R"(<path d="M4 6h9M17 6h3M4 12h3M11 12h9M4 18h11M19 18h1"/>)"
                                          R"(<circle cx="15" cy="6" r="2"/><circle cx="9" cy="12" r="2"/>)"
                                          R"(<circle cx="17" cy="18" r="2"/>)");
    return icon;
}

const QIcon &category() {
    static const QIcon icon = outlineIcon(R"(<path d="M12 3l4.5 7.5h-9z"/><circle cx="17" cy="17" r="3.5"/>)"
                                          R"(<rect x="3.5" y="13.5" width="7" height="7" rx="1"/>)");
    return icon;
}

const QIcon &event() {
    // QByteArray makes the + possible, as two character arrays cannot be added. The day mark, y
    // 13.5 to 17, stays below the page's header line at y 10.
    static const QIcon icon =
        outlineIcon(QByteArray(calendarShapes) + R"(<rect x="13" y="13.5" width="4" height="3.5"/>)");
    return icon;
}

const QIcon &clothes() {
    // Both literals form a single path, so no element may come between them.
    static const QIcon icon = outlineIcon(R"(<path d="M9 3.5l-5.5 3 2 4.5 2-1V20.5h9V10l2 1 2-4.5-5.5-3)"
                                          R"(c-.5 1.5-1.7 2.5-3 2.5s-2.5-1-3-2.5z"/>)");
    return icon;
}

const QIcon &money() {
    static const QIcon icon = kitIcon(KitIcon::money);
    return icon;
}

const QIcon &percent() {
    static const QIcon icon = outlineIcon(
        R"(<path d="M19 5L5 19"/><circle cx="7" cy="7" r="2.5"/><circle cx="17" cy="17" r="2.5"/>)");
    return icon;
}

const QIcon &notes() {
    static const QIcon icon = outlineIcon(
        R"(<rect x="4.5" y="3.5" width="15" height="17" rx="2"/><path d="M8 8h8M8 12h8M8 16h5"/>)");
    return icon;
}

const QIcon &history() {
    static const QIcon icon = outlineIcon(R"(<path d="M4 12a8 8 0 1 0 2.3-5.6M4 4v3.5h3.5"/>)"
                                          R"(<path d="M12 8v4.5l3 2"/>)");
    return icon;
}

const QIcon &save() {
    static const QIcon icon = outlineIcon(R"(<path d="M5 3.5h11l3.5 3.5v12a1.5 1.5 0 0 1-1.5 1.5H5)"
                                          R"(a1.5 1.5 0 0 1-1.5-1.5V5A1.5 1.5 0 0 1 5 3.5z"/>)"
                                          R"(<path d="M7.5 3.5v5h8v-5M7.5 20.5v-6h9v6"/>)");
    return icon;
}

const QIcon &error() {
    static const QIcon icon =
        outlineIcon(R"(<circle cx="12" cy="12" r="9"/><path d="M12 7.5v5.5M12 16.2v.3"/>)");
    return icon;
}

const QIcon &share() {
    static const QIcon icon = kitIcon(KitIcon::share);
    return icon;
}

} // namespace order_icons
