#pragma once

#include <QIcon>

// The line icons of the kit, drawn from small vector outlines in one colour (the controls tint them
// to their colour roles). Any other one-colour QIcon may be given to the controls as well.
enum class KitIcon {
    add,
    arrowBack,
    barChart,
    chevronRight,
    close,
    cloudOff,
    contrast,
    darkMode,
    edit,
    expandMore,
    deleteBin,
    folderOpen,
    info,
    lightMode,
    person,
    receipt,
    refresh,
    schedule,
    search,
    store,
    translate,
};

QIcon kitIcon(KitIcon icon);
