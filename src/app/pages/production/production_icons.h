/*
 * Holds ready-made icons as small inline SVG shapes, drawn within a 24-unit square, which callers
 * read by calling the icon, as in undo(), and then tint to the colour and size they need. Being
 * inline constants, they exist once however many sources include the header.
 */
#pragma once

#include "ui/kit/kept_icon.h"

// The line icons of the production pages.
namespace production_icons {
// The pieces join with nothing between them, so the path reads "h3M5.3"; a split must fall where
// that still parses.
inline const KeptIcon settings{
    R"(<circle cx="12" cy="12" r="3"/><path d="M12 2.5v3M12 18.5v3M2.5 12h3M18.5 12h3)"
    R"(M5.3 5.3l2.1 2.1M16.6 16.6l2.1 2.1M5.3 18.7l2.1-2.1M16.6 7.4l2.1-2.1"/>)"};
inline const KeptIcon check{R"(<path d="M4.5 12.5l5 5L19.5 7"/>)"};
inline const KeptIcon clockLock{
    R"(<path d="M11 20.5a8.5 8.5 0 1 1 9.4-10"/><path d="M11 7v5l3 2"/>)"
    R"(<rect x="15" y="16" width="7" height="5.5" rx="1"/><path d="M16.5 16v-1.5a2 2 0 0 1 4 0V16"/>)"};
inline const KeptIcon undo{R"(<path d="M9 14L4 9l5-5"/><path d="M4 9h10.5a5.5 5.5 0 0 1 0 11H11"/>)"};
inline const KeptIcon scissors{R"(<circle cx="6" cy="6" r="3"/><circle cx="6" cy="18" r="3"/>)"
                               R"(<path d="M20 4L8.1 15.9M14.5 14.5L20 20M8.1 8.1L12 12"/>)"};
inline const KeptIcon personSearch{R"(<circle cx="9" cy="8" r="3.5"/><path d="M2.5 20a6.5 6.5 0 0 1 9-6"/>)"
                                   R"(<circle cx="17" cy="16" r="3"/><path d="M19.2 18.2L21.5 20.5"/>)"};
inline const KeptIcon minus{R"(<path d="M5 12h14"/>)"};
inline const KeptIcon plus{KitIcon::add};
} // namespace production_icons
