/*
 * Builds an empty page that can be found by object name.
 */
#include "screens/home/home_screen.h"

HomeScreen::HomeScreen(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("homeScreen")); }
