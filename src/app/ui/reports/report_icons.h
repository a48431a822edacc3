#pragma once

#include <QIcon>

enum class ReportIcon { calendar, filter, clear, person, moneyOff, categories, workHistory, star, bag, box };

// The icons of the report pages, made once each.
QIcon reportIcon(ReportIcon icon);
