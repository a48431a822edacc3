#pragma once

#include <QIcon>

// The line icons of the production pages.
namespace production_icons {
const QIcon &settings();
const QIcon &check();
const QIcon &clockLock();
const QIcon &undo();
const QIcon &scissors();
const QIcon &personSearch();
const QIcon &minus();
const QIcon &plus();
} // namespace production_icons
