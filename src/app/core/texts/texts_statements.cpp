// Somali source texts of the money statements (daily statement, profit and loss, account statement,
// withdrawals), with their English; in the order of their keys.
#include "core/texts/text_parts.h"

#include <iterator>

namespace localization_data {

namespace {
const TextEntry statementEntries[] = {
    {u"Faahfaahinta", u"Details"},
    {u"Sadaqo", u"Charity"},
};
} // namespace

const TextPart statementTexts{statementEntries, std::size(statementEntries)};

} // namespace localization_data
