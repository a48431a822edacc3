#pragma once

#include <QIcon>

// The line icons of the customer pages, made once (the record cards cache their tints by icon).
namespace customer_icons {
const QIcon &phone();
const QIcon &location();
const QIcon &people();
const QIcon &money();
} // namespace customer_icons
