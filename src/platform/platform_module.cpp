/*
 * Finds a module beside the library that holds this code, loads it and resolves one entry by its C
 * name.
 */
#include <platform/platform_module.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

QString libraryFolderOf(const void *address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

QFunctionPointer moduleEntry(const QString &file, const char *entry, const char *what) {
    QLibrary module(file);
    // The function pointer outlives this local QLibrary, so the module has to stay loaded.
    module.setLoadHints(QLibrary::PreventUnloadHint);
    const QFunctionPointer function = module.resolve(entry);
    if (!function)
        qWarning().noquote() << "the" << what << "module did not load:" << module.errorString();
    return function;
}

QFunctionPointer platformModuleEntry(const char *name, const char *entry) {
    // This function's own address locates the folder, which therefore does not depend on the
    // working directory.
    const QDir folder(libraryFolderOf(reinterpret_cast<const void *>(&platformModuleEntry)));
    return moduleEntry(folder.filePath(QString::fromLatin1(name) + QStringLiteral(".so")), entry, name);
}
