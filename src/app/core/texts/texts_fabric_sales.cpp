// Somali source texts of the fabric sale page, with their English; in the order of their keys.
#include "core/texts/text_parts.h"

namespace localization_data {

namespace {
constexpr TextEntry fabricSalesEntries[] = {
    {u"Cilad aan la garanayn.", u"An unknown error occurred."},
};
constexpr auto fabricSalesPacked = packTexts<packedLength(fabricSalesEntries)>(fabricSalesEntries);
} // namespace

const TextPart fabricSalesTexts = partOf(fabricSalesPacked);

} // namespace localization_data
