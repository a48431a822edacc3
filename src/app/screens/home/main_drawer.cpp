/*
 * Keeps the placement chosen at construction in a named, otherwise empty widget.
 */
#include "screens/home/main_drawer.h"

MainDrawer::MainDrawer(bool embedded, QWidget *parent) : QWidget(parent), embedded_(embedded) {
    setObjectName(QStringLiteral("mainDrawer"));
}
