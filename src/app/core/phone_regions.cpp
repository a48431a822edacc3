#include "core/phone_regions.h"

#include "core/modules.h"
#include "core/phone_regions_abi.h"

#include <QDebug>
#include <QLibrary>

namespace phone_regions {
namespace {

void addRegion(void *context, const char *region, int dialCode) {
    if (!region)
        return;
    static_cast<QList<Region> *>(context)->append({QString::fromLatin1(region), dialCode});
}

} // namespace

QString modulePath() { return modules::path(QStringLiteral("phone_regions")); }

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
