#include "pages/orders/order_icons.h"

#include "ui/kit/kit_icons.h"

namespace order_icons {

const QIcon &circle() {
    static const QIcon icon = outlineIcon(R"(<circle cx="12" cy="12" r="5"/>)");
    return icon;
}

const QIcon &calendar() {
    static const QIcon icon = outlineIcon(R"(<rect x="3.5" y="5" width="17" height="15" rx="2"/>)"
                                          R"(<path d="M3.5 10h17M8 3v4M16 3v4"/>)");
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

} // namespace order_icons
