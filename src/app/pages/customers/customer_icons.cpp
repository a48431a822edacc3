#include "pages/customers/customer_icons.h"

#include "ui/kit/kit_icons.h"

namespace customer_icons {

const QIcon &phone() {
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
    static const QIcon icon =
        outlineIcon(R"(<rect x="2.5" y="6" width="19" height="12" rx="2"/>)"
                    R"(<circle cx="12" cy="12" r="2.5"/><path d="M6 9.5v5M18 9.5v5"/>)");
    return icon;
}

} // namespace customer_icons
