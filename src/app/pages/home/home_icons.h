#pragma once

#include <QIcon>

// The line icons of the home's menus (drawer entries, quick-action tiles and chips), in the kit's
// outline style; the controls tint them to their colour role.
enum class MenuIcon {
    dashboard,
    people,
    orders,
    assignment,
    debts,
    scissors,
    ruler,
    wallet,
    bank,
    expense,
    reports,
    inventory,
    warehouse,
    truck,
    storefront,
    tutorials,
    sms,
    settings,
    privacy,
    share,
    logout,
    addTask,
    addPerson,
    payments,
    checklist,
    addBox,
    groups,
    garment,
    bolt,
};

QIcon menuIcon(MenuIcon icon);
// The video camera of the tutorials pages and the tutorial invitation.
QIcon tutorialVideoIcon();
