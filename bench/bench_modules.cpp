// The benchmarks link the application's code themselves: the program's modules (data/<name>.so beside
// app.so) are read from the build's data folder.
#include "core/modules.h"

namespace {
const bool buildModules = [] {
    modules::setFolder(QStringLiteral(QUORVANE_DATA_DIR));
    return true;
}();
} // namespace
