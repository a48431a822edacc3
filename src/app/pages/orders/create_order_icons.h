#pragma once

#include <QIcon>

// The outline icons of the order wizard that the kit and the other order pages do not have.
namespace create_order_icons {
const QIcon &people();
const QIcon &shield();
const QIcon &lock();
const QIcon &tune();
const QIcon &category();
const QIcon &event();
const QIcon &clothes();
const QIcon &money();
const QIcon &percent();
const QIcon &notes();
const QIcon &history();
const QIcon &save();
const QIcon &error();
const QIcon &share();
} // namespace create_order_icons
