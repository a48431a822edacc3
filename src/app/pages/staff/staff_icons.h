/*
 * Offers the staff pages their drawings as SVG shapes, each held in a KeptIcon that a page calls,
 * as in staff_icons::work(), to get the icon. The objects are inline, so several source files can
 * include them and share one instance.
 */
#pragma once

#include "ui/kit/kept_icon.h"

// The icons of the staff pages.
namespace staff_icons {
inline const KeptIcon tick{R"(<path d="M5 12.5 10 17 19 7"/>)"};
inline const KeptIcon filter{R"(<path d="M4 5h16l-6 7.5V19l-4-2v-4.5z"/>)"};
inline const KeptIcon work{R"(<path d="M4 6h16M4 12h10M4 18h7M16 16l2 2 4-4"/>)"};
inline const KeptIcon calendar{
    R"(<rect x="3.5" y="5" width="17" height="15" rx="2"/><path d="M3.5 10h17M8 3v4M16 3v4"/>)"};
inline const KeptIcon incoming{R"(<path d="M17 7 7 17M7 9v8h8"/>)"};
inline const KeptIcon outgoing{R"(<path d="M7 17 17 7M9 7h8v8"/>)"};
inline const KeptIcon chart{R"(<path d="M4 20V10M10 20V4M16 20v-7M22 20H2"/>)"};
// The shapes come as two arguments, separated by a comma; dateRange below does the same.
inline const KeptIcon scissors{R"(<circle cx="6" cy="6" r="3"/><circle cx="6" cy="18" r="3"/>)",
                               R"(<path d="M8.5 7.5 20 18M8.5 16.5 20 6"/>)"};
inline const KeptIcon taskDone{R"(<circle cx="12" cy="12" r="9"/><path d="m8 12 3 3 5-6"/>)"};
inline const KeptIcon hourglass{
    R"(<path d="M6 3h12M6 21h12M7 3c0 5 10 5 10 9s-10 4-10 9M17 3c0 5-10 5-10 9s10 4 10 9"/>)"};
inline const KeptIcon dateRange{R"(<rect x="3.5" y="5" width="17" height="15" rx="2"/>)",
                                R"(<path d="M3.5 10h17M8 3v4M16 3v4M7 14h4M13 16h4"/>)"};
} // namespace staff_icons
