#pragma once

#include <QIcon>

// The line icons of the customer and measurement pages, made once (the record cards cache their tints
// by icon).
namespace customer_icons {
QIcon location();
QIcon garment();    // a measurement set
QIcon key();        // a data key
QIcon textFields(); // a name shown to users
} // namespace customer_icons
