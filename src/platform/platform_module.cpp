#include <platform/platform_module.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace {

// The folder of the platform library (this code's own).
QString platformFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&platformFolder), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

} // namespace

QFunctionPointer platformModuleEntry(const char *name, const char *entry) {
    QLibrary module(QDir(platformFolder()).filePath(QString::fromLatin1(name) + QStringLiteral(".so")));
    module.setLoadHints(QLibrary::PreventUnloadHint);
    const QFunctionPointer function = module.resolve(entry);
    if (!function)
        qWarning().noquote() << "the platform module" << name << "did not load:" << module.errorString();
    return function;
}
