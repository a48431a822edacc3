#pragma once

#include <QList>
#include <QString>

// The regions a phone number can belong to, read from the phone-number module (data/phone_regions.so)
// on the first call; the module is not loaded before.
namespace phone_regions {

struct Region {
    QString iso;      // "SO"
    int dialCode = 0; // 252
};

// Every region the phone-number library knows, in the library's order; empty (and a warning logged)
// when the module cannot be loaded. Read once: later calls return the same list.
const QList<Region> &all();

// Reads the module in `file` (no caching); empty when it cannot be loaded.
QList<Region> readModule(const QString &file);

// The module's file, in the modules' folder (core/modules.h).
QString modulePath();

} // namespace phone_regions
