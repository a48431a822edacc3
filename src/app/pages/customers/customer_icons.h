#pragma once

#include "ui/kit/kept_icon.h"

// The line icons of the customer and measurement pages, made once (the record cards cache their tints
// by icon).
namespace customer_icons {
inline const KeptIcon location{
    R"(<path d="M12 21s-6.5-5.6-6.5-11a6.5 6.5 0 0 1 13 0c0 5.4-6.5 11-6.5 11z"/>)",
    R"(<circle cx="12" cy="10" r="2.5"/>)"};
// A measurement set.
inline const KeptIcon garment{R"(<path d="M8.5 3L3 6l2 4 2-1v12h10V9l2 1 2-4-5.5-3)",
                              R"(c-.4 1.6-1.8 2.5-3.5 2.5S8.9 4.6 8.5 3z"/>)"};
// A data key.
inline const KeptIcon key{R"(<circle cx="7.5" cy="16.5" r="4"/>)",
                          R"(<path d="M10.4 13.6L20 4M16.5 7.5l3 3M14 10l2 2"/>)"};
// A name shown to users.
inline const KeptIcon textFields{R"(<path d="M3 5h11M8.5 5v14M14 12h7M17.5 12v7"/>)"};
} // namespace customer_icons
