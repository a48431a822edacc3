/*
 * Turns a menu entry into a QIcon, by one of two ways. menuIcon first takes the few entries that
 * the kit already draws and hands them to kitIcon. Every other entry goes to shapes, which gives
 * its outline as SVG elements, and outlineIcon makes the icon from them. The tutorial camera has
 * no enum entry and passes its own markup straight to outlineIcon.
 */
#include "pages/home/home_icons.h"

#include "ui/kit/kit_icons.h"

namespace {

// Outlines on a 24 x 24 grid (see outlineIcon).
QByteArray shapes(MenuIcon icon) {
    // Neighbouring raw literals join into one string with nothing between them, so any space
    // needed at a break must stand inside a piece.
    switch (icon) {
    case MenuIcon::dashboard:
        return R"(<rect x="3" y="3" width="8" height="10" rx="1.5"/>)"
               R"(<rect x="13" y="3" width="8" height="6" rx="1.5"/>)"
               R"(<rect x="3" y="15" width="8" height="6" rx="1.5"/>)"
               R"(<rect x="13" y="11" width="8" height="10" rx="1.5"/>)";
    case MenuIcon::orders:
        return R"(<path d="M5 8h14l-1.2 12.1a1 1 0 0 1-1 .9H7.2a1 1 0 0 1-1-.9z"/>)"
               R"(<path d="M9 10V6a3 3 0 0 1 6 0v4"/>)";
    case MenuIcon::assignment:
        return R"(<rect x="5" y="4" width="14" height="17" rx="2"/>)"
               R"(<path d="M9 4V3h6v1M9 10h6M9 14h6M9 18h3"/>)";
    case MenuIcon::debts:
        return R"(<rect x="3" y="6" width="18" height="13" rx="2"/><path d="M3 10h18M7 15h4"/>)"
               R"(<path d="M7 6V4.5a1 1 0 0 1 1.2-1L18 6"/>)";
    case MenuIcon::scissors:
        return R"(<circle cx="6" cy="18" r="3"/><circle cx="18" cy="18" r="3"/>)"
               R"(<path d="M8.2 16L18 4M15.8 16L6 4"/>)";
    case MenuIcon::wallet:
        // The second path is a line only 0.01 long: it shows as a dot through the stroke's end
        // caps, not its length.
        return R"(<path d="M20 7V5a1 1 0 0 0-1-1H5a2 2 0 0 0 0 4h15v12H5a2 2 0 0 1-2-2V6"/>)"
               R"(<path d="M16 13.5h.01"/>)";
    case MenuIcon::bank:
        return R"(<path d="M3 9l9-5 9 5zM5 9v8M9.7 9v8M14.3 9v8M19 9v8M3 20h18"/>)";
    case MenuIcon::expense:
        return R"(<path d="M6 3h12v18l-3-2-3 2-3-2-3 2z"/><path d="M9 7h6M9 11h6M9 15h4"/>)";
    case MenuIcon::reports:
        return R"(<path d="M4 20V4M4 20h16"/><path d="M7 15l4-4 3 3 5-6"/>)";
    case MenuIcon::inventory:
        return R"(<path d="M3 8l9-5 9 5v8l-9 5-9-5z"/><path d="M3 8l9 5 9-5M12 13v8"/>)";
    case MenuIcon::warehouse:
        return R"(<path d="M3 21V8l9-5 9 5v13"/><path d="M7 21v-9h10v9M7 15h10M7 18h10"/>)";
    case MenuIcon::truck:
        return R"(<path d="M2 6h12v10H2zM14 10h4l4 4v2h-8"/><circle cx="6" cy="18" r="2"/>)"
               R"(<circle cx="18" cy="18" r="2"/>)";
    case MenuIcon::storefront:
        return R"(<path d="M3 9l1.5-5h15L21 9a3 3 0 0 1-6 0 3 3 0 0 1-6 0 3 3 0 0 1-6 0z"/>)"
               R"(<path d="M5 12v9h14v-9M10 21v-5h4v5"/>)";
    case MenuIcon::tutorials:
        return R"(<circle cx="12" cy="12" r="9"/><path d="M10 8.5v7l6-3.5z"/>)";
    case MenuIcon::sms:
        return R"(<path d="M4 4h16a1 1 0 0 1 1 1v11a1 1 0 0 1-1 1H9l-5 4V5a1 1 0 0 1 1-1z"/>)"
               R"(<path d="M8 9h8M8 12.5h5"/>)";
    case MenuIcon::settings:
        // The space that ends the second literal matters: the pieces join as "L12 21.5", and
        // without it the two coordinates would run together as 1221.5.
        return R"(<circle cx="12" cy="12" r="3"/>)"
               R"(<path d="M12 2.5l1.6 2.4 2.8-.7.7 2.8 2.4 1.6-1.2 2.6 1.2 2.6-2.4 1.6-.7 2.8-2.8-.7L12 )"
               R"(21.5)"
               R"(l-1.6-2.4-2.8.7-.7-2.8-2.4-1.6 1.2-2.6-1.2-2.6 2.4-1.6.7-2.8 2.8.7z"/>)";
    case MenuIcon::logout:
        return R"(<path d="M14 4h4a2 2 0 0 1 2 2v12a2 2 0 0 1-2 2h-4"/><path d="M10 8l-4 4 4 4M6 12h10"/>)";
    case MenuIcon::addTask:
        return R"(<rect x="4" y="4" width="16" height="16" rx="2"/><path d="M12 8v8M8 12h8"/>)";
    case MenuIcon::addPerson:
        return R"(<circle cx="9" cy="8" r="4"/><path d="M2 21a7 7 0 0 1 14 0M19 8v6M16 11h6"/>)";
    case MenuIcon::payments:
        // The open path runs 3 units outside the rectangle's right and bottom edges (18 to 21, 17
        // to 20), like a second note behind it.
        return R"(<rect x="2" y="6" width="16" height="11" rx="1.5"/><circle cx="10" cy="11.5" r="2.5"/>)"
               R"(<path d="M6 20h15V10"/>)";
    case MenuIcon::checklist:
        return R"(<path d="M3 6l2 2 3-3M3 13l2 2 3-3M11 7h10M11 14h10M11 20h10M4 20h2"/>)";
    case MenuIcon::addBox:
        return R"(<path d="M3 8l9-5 9 5v8l-9 5-9-5z"/><path d="M12 8.5v7M8.5 12h7"/>)";
    case MenuIcon::groups:
        // The outer shoulders mirror each other about x = 12: 1.5 pairs with 22.5, and the arc's
        // sweep flag changes from 1 to 0 with the sign of its x offset.
        return R"(<circle cx="12" cy="8" r="3"/><circle cx="5" cy="10" r="2.2"/>)"
               R"(<circle cx="19" cy="10" r="2.2"/>)"
               R"(<path d="M7 19a5 5 0 0 1 10 0M1.5 18a3.8 3.8 0 0 1 4.3-3.9M22.5 18a3.8 3.8 0 0 )"
               R"(0-4.3-3.9"/>)";
    case MenuIcon::garment:
        return R"(<path d="M12 7.5V6.6a2 2 0 1 0-2-2"/>)"
               R"(<path d="M12 7.5l9 7.2a1.3 1.3 0 0 1-.8 2.3H3.8a1.3 1.3 0 0 1-.8-2.3z"/>)";
    case MenuIcon::bolt:
        return R"(<path d="M13 2L4 14h7l-1 8 9-12h-7z"/>)";
    // Reached by the entries menuIcon gives to the kit. A new entry with no case in either switch
    // also ends here, with empty markup, and the default keeps the compiler from warning of it.
    default:
        break;
    }
    return {};
}

} // namespace

QIcon menuIcon(MenuIcon icon) {
    switch (icon) { // the entries drawn as the kit draws them
    case MenuIcon::people:
        return kitIcon(KitIcon::people);
    case MenuIcon::ruler:
        return kitIcon(KitIcon::ruler);
    case MenuIcon::privacy:
        return kitIcon(KitIcon::shield);
    case MenuIcon::share:
        return kitIcon(KitIcon::share);
    default:
        return outlineIcon(shapes(icon));
    }
}

// The lens path needs no closing: it starts and ends at x = 16.5, the body's right edge (2.5 +
// 14).
QIcon tutorialVideoIcon() {
    return outlineIcon(
        R"(<rect x="2.5" y="5" width="14" height="14" rx="2"/><path d="M16.5 10l5-3v10l-5-3"/>)");
}
