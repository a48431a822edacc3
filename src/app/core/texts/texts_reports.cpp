// Somali source texts of the report pages, with their English; in the order of their keys.
#include "core/texts/text_parts.h"

#include <iterator>

namespace localization_data {

namespace {
const TextEntry reportsEntries[] = {
    {u"Token lama helin.", u"Token not found."},
    {u"Yard", u"Yards"},
};
} // namespace

const TextPart reportsTexts{reportsEntries, std::size(reportsEntries)};

} // namespace localization_data
