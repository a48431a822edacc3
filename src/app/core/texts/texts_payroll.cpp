/*
 * Pairs one Somali payroll text with its English, packs the pair at compile time and offers it as
 * payrollTexts.
 */
#include "core/texts/text_parts.h"

namespace localization_data {

namespace {
constexpr TextEntry payrollEntries[] = {
    {u"Mushaarka Billaha ah", u"Monthly salaries"},
};
// The key takes 20 characters and a zero, the value 16 and a zero: 38 in all, with starts 0, 21
// and 38.
constexpr auto payrollPacked = packTexts<packedLength(payrollEntries)>(payrollEntries);
} // namespace

const TextPart payrollTexts = partOf(payrollPacked);

} // namespace localization_data
