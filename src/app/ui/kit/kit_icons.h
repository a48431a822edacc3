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
    money,
    moreVert,
    people,
    person,
    phone,
    receipt,
    refresh,
    ruler,
    schedule,
    search,
    share,
    shield,
    store,
    translate,
    wallet,
};

QIcon kitIcon(KitIcon icon);

// An outline icon of the same kind from SVG shapes on a 24 x 24 grid (stroked 2 wide, round ends and
// joins, in black: the controls tint it). Pages keep the shapes of their own icons.
QIcon outlineIcon(QByteArray shapes);
