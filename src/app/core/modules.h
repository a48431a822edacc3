#pragma once

#include <QFunctionPointer>
#include <QString>

// Parts of the program kept in modules of their own (data/<name>.so beside app.so), loaded when they
// are first needed rather than at start: the libraries they bring are then no part of the start.
namespace modules {

// Where the modules are: by default the folder of the library holding this code (the program's data
// folder). Programs that link the code themselves (tests, benchmarks) name the build's data folder,
// before the first module is loaded.
void setFolder(const QString &folder);
QString folder();
// The file of the module `name` ("phone_regions" -> <folder>/phone_regions.so).
QString path(const QString &name);
// The function `entry` of the module `name`, loaded on the first call and kept loaded; null (and a
// warning naming the module as `what`) when either cannot be found.
QFunctionPointer entry(const QString &name, const char *entry, const char *what);

} // namespace modules
