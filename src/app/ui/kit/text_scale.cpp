/*
 * Holds one process-wide factor; setting zero or less puts 1.0 back.
 */
#include "ui/kit/text_scale.h"

namespace {
double programTextScale = 1.0;
} // namespace

namespace kit {

double textScale() { return programTextScale; }

void setTextScale(double scale) { programTextScale = scale > 0 ? scale : 1.0; }

} // namespace kit
