// Somali source texts of the report pages, with their English; in the order of their keys.
#include "core/texts/text_parts.h"

namespace localization_data {

namespace {
constexpr TextEntry reportsEntries[] = {
    {u"Token lama helin.", u"Token not found."},
    {u"Yard", u"Yards"},
};
constexpr auto reportsPacked = packTexts<packedLength(reportsEntries)>(reportsEntries);
} // namespace

const TextPart reportsTexts = partOf(reportsPacked);

} // namespace localization_data
