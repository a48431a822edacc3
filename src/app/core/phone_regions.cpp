#include "core/phone_regions.h"

#include "core/phone_regions_abi.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace phone_regions {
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

void addRegion(void *context, const char *region, int dialCode) {
    if (!region)
        return;
    static_cast<QList<Region> *>(context)->append({QString::fromLatin1(region), dialCode});
}

} // namespace

void setModuleFolder(const QString &folder) { folderSetting() = folder; }

QString modulePath() {
    const QString folder = folderSetting().isEmpty() ? ownFolder() : folderSetting();
    return QDir(folder).filePath(QStringLiteral("phone_regions.so"));
}

QList<Region> readModule(const QString &file) {
    QLibrary module(file);
    const auto entry = reinterpret_cast<QuorvanePhoneRegionsEntry>(module.resolve(QUORVANE_PHONE_REGIONS_ENTRY));
    if (!entry) {
        qWarning().noquote() << "the phone-number module did not load:" << module.errorString();
        return {};
    }
    QList<Region> regions;
    regions.reserve(256);
    entry(&addRegion, &regions);
    // The module stays loaded: the library keeps its parsed metadata for the life of the process.
    return regions;
}

const QList<Region> &all() {
    static const QList<Region> regions = readModule(modulePath());
    return regions;
}

} // namespace phone_regions
