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

QFunctionPointer platformModuleEntry(const char *name, const char *entry) {
    const QDir folder(libraryFolderOf(reinterpret_cast<const void *>(&platformModuleEntry)));
    QLibrary module(folder.filePath(QString::fromLatin1(name) + QStringLiteral(".so")));
    module.setLoadHints(QLibrary::PreventUnloadHint);
    const QFunctionPointer function = module.resolve(entry);
    if (!function)
        qWarning().noquote() << "the platform module" << name << "did not load:" << module.errorString();
    return function;
}
