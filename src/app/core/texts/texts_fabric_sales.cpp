// Somali source texts of the fabric sale page, with their English; in the order of their keys.
#include "core/texts/text_parts.h"

#include <iterator>

namespace localization_data {

namespace {
const TextEntry fabricSalesEntries[] = {
    {u"Cilad aan la garanayn.", u"An unknown error occurred."},
};
} // namespace

const TextPart fabricSalesTexts{fabricSalesEntries, std::size(fabricSalesEntries)};

} // namespace localization_data
