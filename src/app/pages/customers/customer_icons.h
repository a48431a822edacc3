#pragma once

#include <QIcon>

// The line icons of the customer and measurement pages, made once (the record cards cache their tints
// by icon).
namespace customer_icons {
const QIcon &phone();
const QIcon &location();
const QIcon &people();
const QIcon &money();
const QIcon &ruler();      // a measurement type
const QIcon &garment();    // a measurement set
const QIcon &key();        // a data key
const QIcon &textFields(); // a name shown to users
} // namespace customer_icons
