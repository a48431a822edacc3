/*
 * Builds line icons from SVG fragments and hands each out by const reference from a static inside
 * its own function. An icon is made on the first call, not at program start, and later calls
 * return the same object, so callers can hold the reference. The functions share no state and can
 * be called in any order.
 */
#include "pages/customers/customer_icons.h"

#include "ui/kit/kit_icons.h"

namespace customer_icons {

const QIcon &phone() {
    // The two raw literals join into one path: the first stops after "v4" and the second goes on
    // with "a2", which needs no space because a command letter follows.
    static const QIcon icon = outlineIcon(R"(<path d="M5 4h4l2 5-2.5 1.5a11 11 0 0 0 5 5L15 13l5 2v4)"
                                          R"(a2 2 0 0 1-2 2A16 16 0 0 1 3 6a2 2 0 0 1 2-2"/>)");
    return icon;
}

const QIcon &location() {
    static const QIcon icon =
        outlineIcon(R"(<path d="M12 21s-6.5-5.6-6.5-11a6.5 6.5 0 0 1 13 0c0 5.4-6.5 11-6.5 11z"/>)"
                    R"(<circle cx="12" cy="10" r="2.5"/>)");
    return icon;
}

const QIcon &people() {
    static const QIcon icon =
        outlineIcon(R"(<circle cx="9" cy="8" r="3.5"/><path d="M2.5 20a6.5 6.5 0 0 1 13 0"/>)"
                    R"(<path d="M16 4.6a3.5 3.5 0 0 1 0 6.8M18 14.3A6.5 6.5 0 0 1 21.5 20"/>)");
    return icon;
}

const QIcon &money() {
    static const QIcon icon = kitIcon(KitIcon::money);
    return icon;
}

const QIcon &ruler() {
    // The body spans y 8 to 16; the ticks hang from its top edge, alternately 3 and 4 units long.
    static const QIcon icon = outlineIcon(R"(<rect x="2" y="8" width="20" height="8" rx="1.5"/>)"
                                          R"(<path d="M6 8v3M10 8v4M14 8v3M18 8v4"/>)");
    return icon;
}

const QIcon &garment() {
    static const QIcon icon = outlineIcon(R"(<path d="M8.5 3L3 6l2 4 2-1v12h10V9l2 1 2-4-5.5-3)"
                                          R"(c-.4 1.6-1.8 2.5-3.5 2.5S8.9 4.6 8.5 3z"/>)");
    return icon;
}

const QIcon &key() {
    static const QIcon icon = outlineIcon(R"(<circle cx="7.5" cy="16.5" r="4"/>)"
                                          R"(<path d="M10.4 13.6L20 4M16.5 7.5l3 3M14 10l2 2"/>)");
    return icon;
}

const QIcon &textFields() {
    static const QIcon icon = outlineIcon(R"(<path d="M3 5h11M8.5 5v14M14 12h7M17.5 12v7"/>)");
    return icon;
}

} // namespace customer_icons
