/*
 * Loads the region list through a C callback: the module's entry calls addRegion for each region,
 * and the context pointer leads back to the list being filled.
 */
#include "core/phone_regions.h"

#include "core/modules.h"
#include "core/phone_regions_abi.h"

#include <platform/platform_module.h>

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
    const auto entry = reinterpret_cast<QuorvanePhoneRegionsEntry>(
        moduleEntry(file, QUORVANE_PHONE_REGIONS_ENTRY, "phone-number"));
    if (!entry)
        return {};
    QList<Region> regions;
    regions.reserve(256);
    entry(&addRegion, &regions);
    return regions;
}

const QList<Region> &all() {
    // Filled once per process, so an empty list from a failed load is kept too; readModule tries
    // afresh.
    static const QList<Region> regions = readModule(modulePath());
    return regions;
}

} // namespace phone_regions
