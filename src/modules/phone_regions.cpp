// The phone-number module: the regions the phone-number library knows and their dialling codes.
#include "core/phone_regions_abi.h"

#include <phonenumbers/phonenumberutil.h>

#include <set>
#include <string>

extern "C" __attribute__((visibility("default"))) void quorvane_phone_regions(QuorvanePhoneRegionSink sink,
                                                                              void *context) {
    if (!sink)
        return;
    const auto *util = i18n::phonenumbers::PhoneNumberUtil::GetInstance();
    std::set<std::string> regions;
    util->GetSupportedRegions(&regions);
    for (const std::string &region : regions)
        sink(context, region.c_str(), util->GetCountryCodeForRegion(region));
}
