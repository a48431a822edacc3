#pragma once

#include <QIcon>

// The outline icons of the order pages (made once; the cards' painter caches them by key).
namespace order_icons {
const QIcon &circle();
const QIcon &calendar();
const QIcon &wallet();
const QIcon &tick();
const QIcon &receipt();
const QIcon &clock();
} // namespace order_icons
