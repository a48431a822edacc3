#pragma once

// The phone-number module (data/phone_regions.so) is loaded when the first phone field needs the
// list of regions, not at start: the phone-number library and what it brings (protobuf, abseil) are
// a large part of the program's load time. The module exports one C function under this name.
#define QUORVANE_PHONE_REGIONS_ENTRY "quorvane_phone_regions"

extern "C" {
// Called once per region, with its region code ("SO") and its dialling code (252).
typedef void (*QuorvanePhoneRegionSink)(void *context, const char *region, int dialCode);
// Hands every region the phone-number library knows to `sink`. Declared here, defined by the module:
// the module's definition is checked against what the program calls.
void quorvane_phone_regions(QuorvanePhoneRegionSink sink, void *context);
}
using QuorvanePhoneRegionsEntry = decltype(&quorvane_phone_regions);
