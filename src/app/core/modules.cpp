/*
 * Locates the program's modules on disk and hands out their functions: a name becomes a .so path
 * in the modules' folder, which the platform's loader then opens.
 */
#include "core/modules.h"

#include <platform/platform_module.h>

#include <QDir>

namespace modules {
namespace {

QString &folderSetting() {
    static QString folder;
    return folder;
}

// The modules are beside the library holding this code.
void anchor() {}

} // namespace

void setFolder(const QString &folder) { folderSetting() = folder; }

QString folder() {
    // The address of anchor() lies inside this library and so identifies it.
    return folderSetting().isEmpty() ? libraryFolderOf(reinterpret_cast<const void *>(&anchor)) : folderSetting();
}

QString path(const QString &name) { return QDir(folder()).filePath(name + QStringLiteral(".so")); }

QFunctionPointer entry(const QString &name, const char *entry, const char *what) {
    return moduleEntry(path(name), entry, what);
}

} // namespace modules
