#include "core/texts/text_parts.h"

#include <iterator>

namespace localization_data {

namespace {
const TextEntry payrollEntries[] = {
    {u"Mushaarka Billaha ah", u"Monthly salaries"},
};
} // namespace

const TextPart payrollTexts{payrollEntries, std::size(payrollEntries)};

} // namespace localization_data
