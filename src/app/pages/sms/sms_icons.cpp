/*
 * Each function hands an SVG fragment (paths, rectangles, circles) to outlineIcon() and returns
 * the resulting QIcon. Nothing is stored here, so each call asks for the icon again, and a caller
 * that uses one often can keep its own copy.
 */
#include "pages/sms/sms_icons.h"

#include "ui/kit/kit_icons.h"

namespace sms_icons {

QIcon send() { return outlineIcon(R"(<path d="M22 2 11 13"/><path d="M22 2 15 22 11 13 2 9z"/>)"); }
QIcon badge() {
    // The two raw strings are adjacent literals, so they join into one fragment: the card first,
    // then the person and the text lines.
    return outlineIcon(R"(<rect x="3" y="5" width="18" height="14" rx="2"/><circle cx="9" cy="11" r="2"/>)"
                       R"(<path d="M6 16c1-2 5-2 6 0M15 10h3M15 14h3"/>)");
}
QIcon box() {
    return outlineIcon(R"(<path d="M3 7l9-4 9 4v10l-9 4-9-4z"/><path d="M3 7l9 4 9-4M12 11v10"/>)");
}
QIcon history() {
    return outlineIcon(R"(<path d="M3 12a9 9 0 1 0 3-6.7L3 8"/><path d="M3 3v5h5M12 7v5l3 3"/>)");
}
QIcon chat() { return outlineIcon(R"(<path d="M21 12a8 8 0 0 1-11.6 7.1L4 21l1.9-5.4A8 8 0 1 1 21 12z"/>)"); }
QIcon verified() { return outlineIcon(R"(<circle cx="12" cy="12" r="9"/><path d="M8 12l3 3 5-6"/>)"); }
QIcon calendar() {
    return outlineIcon(
        R"(<rect x="3" y="5" width="18" height="16" rx="2"/><path d="M3 10h18M8 3v4M16 3v4"/>)");
}
QIcon sms() { return outlineIcon(R"(<path d="M4 4h16v12H8l-4 4z"/><path d="M8 9h8M8 12h5"/>)"); }
QIcon bag() { return outlineIcon(R"(<path d="M5 8h14l-1 13H6z"/><path d="M9 8V6a3 3 0 0 1 6 0v2"/>)"); }
QIcon upload() { return outlineIcon(R"(<path d="M12 16V4M7 9l5-5 5 5M4 20h16"/>)"); }
QIcon phone() {
    return outlineIcon(R"(<rect x="7" y="2" width="10" height="20" rx="2"/><path d="M11 18h2"/>)");
}
// Passes the same drawing as verified(); a change to one leaves the other as it was.
QIcon check() { return outlineIcon(R"(<circle cx="12" cy="12" r="9"/><path d="M8 12l3 3 5-6"/>)"); }
QIcon circle() { return outlineIcon(R"(<circle cx="12" cy="12" r="9"/>)"); }

} // namespace sms_icons
