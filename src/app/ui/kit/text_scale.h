#pragma once

// The program's text scale factor: what the user's text size makes of the layouts' heights and
// breakpoints. Qt applies the system's text size through the fonts themselves, so it is 1.0 on this
// desktop; tests set it to check the layouts at other sizes.
namespace kit {
double textScale();
void setTextScale(double scale);
} // namespace kit
