/*
 * Builds a plain widget that can be found by object name.
 */
#include "screens/home/business_actions.h"

BusinessActions::BusinessActions(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("businessActions")); }
