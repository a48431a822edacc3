#pragma once

#include "ui/kit/kept_icon.h"

#include <QColor>

// The outline icons of the order pages and the order wizard (made once; the cards' painter caches them
// by key), and the wizard's two signal colours.
namespace order_icons {

// A month page: the calendar of the order cards, and the event icon with a day marked on it.
inline constexpr char calendarShapes[] =
    R"(<rect x="3.5" y="5" width="17" height="15" rx="2"/><path d="M3.5 10h17M8 3v4M16 3v4"/>)";

inline const KeptIcon circle{R"(<circle cx="12" cy="12" r="5"/>)"};
inline const KeptIcon calendar{calendarShapes};
inline const KeptIcon wallet{KitIcon::wallet};
inline const KeptIcon tick{R"(<circle cx="12" cy="12" r="9"/><path d="M8 12.5l3 3 5-6"/>)"};
inline const KeptIcon receipt{KitIcon::receipt};
inline const KeptIcon clock{KitIcon::schedule};
inline const KeptIcon people{KitIcon::people};
inline const KeptIcon shield{KitIcon::shield};
inline const KeptIcon lock{
    R"(<rect x="5" y="10.5" width="14" height="10" rx="2"/><path d="M8 10.5V7a4 4 0 0 1 8 0v3.5"/>)"};
inline const KeptIcon tune{R"(<path d="M4 6h9M17 6h3M4 12h3M11 12h9M4 18h11M19 18h1"/>)"
                           R"(<circle cx="15" cy="6" r="2"/><circle cx="9" cy="12" r="2"/>)"
                           R"(<circle cx="17" cy="18" r="2"/>)"};
inline const KeptIcon category{R"(<path d="M12 3l4.5 7.5h-9z"/><circle cx="17" cy="17" r="3.5"/>)"
                               R"(<rect x="3.5" y="13.5" width="7" height="7" rx="1"/>)"};
inline const KeptIcon event{calendarShapes, R"(<rect x="13" y="13.5" width="4" height="3.5"/>)"};
inline const KeptIcon clothes{R"(<path d="M9 3.5l-5.5 3 2 4.5 2-1V20.5h9V10l2 1 2-4.5-5.5-3)"
                              R"(c-.5 1.5-1.7 2.5-3 2.5s-2.5-1-3-2.5z"/>)"};
inline const KeptIcon money{KitIcon::money};
inline const KeptIcon percent{
    R"(<path d="M19 5L5 19"/><circle cx="7" cy="7" r="2.5"/><circle cx="17" cy="17" r="2.5"/>)"};
inline const KeptIcon notes{
    R"(<rect x="4.5" y="3.5" width="15" height="17" rx="2"/><path d="M8 8h8M8 12h8M8 16h5"/>)"};
inline const KeptIcon history{R"(<path d="M4 12a8 8 0 1 0 2.3-5.6M4 4v3.5h3.5"/>)"
                              R"(<path d="M12 8v4.5l3 2"/>)"};
inline const KeptIcon save{R"(<path d="M5 3.5h11l3.5 3.5v12a1.5 1.5 0 0 1-1.5 1.5H5)"
                           R"(a1.5 1.5 0 0 1-1.5-1.5V5A1.5 1.5 0 0 1 5 3.5z"/>)"
                           R"(<path d="M7.5 3.5v5h8v-5M7.5 20.5v-6h9v6"/>)"};
inline const KeptIcon error{R"(<circle cx="12" cy="12" r="9"/><path d="M12 7.5v5.5M12 16.2v.3"/>)"};
inline const KeptIcon share{KitIcon::share};
inline const KeptIcon check{R"(<path d="M5 12l5 5L20 7"/>)"};

// The wizard's green (saved, nothing due, a free order) and orange (tax).
inline QColor green() { return QColor(0x2E, 0x7D, 0x32); }
inline QColor orange() { return QColor(0xEF, 0x6C, 0x00); }
} // namespace order_icons
