#pragma once

#include <QFunctionPointer>
#include <QString>

// Parts of the program kept in modules of their own (data/<name>.so beside app.so), loaded when they
// are first needed rather than at start: the libraries they bring are then no part of the start.
//
// Each module: the interface the program calls (and where it loads the module) -> its implementation.
//   http_link      core/http_link.h, core/http_link.cpp          -> src/modules/http_link.cpp
//   phone_regions  core/phone_regions_abi.h, core/phone_regions.cpp -> src/modules/phone_regions.cpp
//   lottie         ui/media/lottie_module.h, ui/media/lottie_view.cpp -> src/modules/lottie.cpp
//   svg            ui/media/svg_module.h, ui/media/svg_module.cpp  -> src/modules/svg.cpp
//   pages          shell/pages_module.h, src/app/link/pages_from_module.cpp -> src/app/pages
// A module is declared in src/modules/CMakeLists.txt (quorvane_app_module); the pages module, which
// needs app.so, in src/app/CMakeLists.txt.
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
