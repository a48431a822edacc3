#include "core/modules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace modules {
namespace {

QString &folderSetting() {
    static QString folder;
    return folder;
}

// The folder of the shared object (or program) this function was loaded from.
QString ownFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&ownFolder), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

} // namespace

void setFolder(const QString &folder) { folderSetting() = folder; }

QString folder() { return folderSetting().isEmpty() ? ownFolder() : folderSetting(); }

QString path(const QString &name) { return QDir(folder()).filePath(name + QStringLiteral(".so")); }

} // namespace modules
