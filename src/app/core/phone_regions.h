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

// Where the module is looked for: by default the folder of the library holding this code (the
// program's data folder, beside app.so). Programs that link the code themselves (tests, benchmarks)
// name the build's data folder. Takes effect before the first `all()`.
void setModuleFolder(const QString &folder);
QString modulePath();

} // namespace phone_regions
