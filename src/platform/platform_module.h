#pragma once

#include <QFunctionPointer>
#include <QString>

// The platform's modules (<name>.so beside the platform library) keep the system libraries that the
// program does not need at start (Qt Network, QtKeychain with the session bus, Qt Positioning); each
// is loaded by the facility that uses it, the first time it is used, and stays loaded.

// The function `entry` of the module in `file`, which is loaded and stays loaded (what it makes lives
// in it); null, and a warning naming the module as `what`, when either cannot be found.
QFunctionPointer moduleEntry(const QString &file, const char *entry, const char *what);

// The platform modules' entries, defined by the modules (declared here so that each definition is
// checked against what its facility calls).
class QObject;
class SecureStore;
class PositionSource;
extern "C" {
bool quorvane_watch_reachability(QObject *receiver, void (*changed)(QObject *receiver, bool connected));
SecureStore *quorvane_keyring_store(const QString *serviceName, long long jobTimeoutMs);
PositionSource *quorvane_position_reader();
// Metres between two coordinates; a negative answer when either is no valid coordinate.
double quorvane_geo_distance(double fromLatitude, double fromLongitude, double toLatitude,
                             double toLongitude);
}

// The function `entry` of the platform module `name` (<name>.so beside the platform library).
QFunctionPointer platformModuleEntry(const char *name, const char *entry);

// The folder of the shared library (or program) that holds `address`, for finding the files installed
// beside it; empty when unknown.
QString libraryFolderOf(const void *address);
