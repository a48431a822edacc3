#pragma once

#include <QColor>
#include <QIcon>

// The outline icons of the order pages and the order wizard (made once; the cards' painter caches them
// by key), and the wizard's two signal colours.
namespace order_icons {
const QIcon &circle();
const QIcon &calendar();
const QIcon &wallet();
const QIcon &tick();
const QIcon &receipt();
const QIcon &clock();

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

// The wizard's green (saved, nothing due, a free order) and orange (tax).
inline QColor green() { return QColor(0x2E, 0x7D, 0x32); }
inline QColor orange() { return QColor(0xEF, 0x6C, 0x00); }
} // namespace order_icons
