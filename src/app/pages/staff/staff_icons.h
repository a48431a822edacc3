#pragma once

#include <QIcon>

// The icons of the staff pages.
namespace staff_icons {
const QIcon &tick();
const QIcon &filter();
const QIcon &work();
const QIcon &calendar();
const QIcon &incoming();
const QIcon &outgoing();
const QIcon &chart();
const QIcon &scissors();
const QIcon &taskDone();
const QIcon &hourglass();
const QIcon &dateRange();
} // namespace staff_icons
