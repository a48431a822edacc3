// Somali source texts of the warehouse, the stock purchase history and the supplier pages that no
// other table holds, with their English; in the order of their keys.
#include "core/texts/text_parts.h"

#include <iterator>

namespace localization_data {

namespace {
const TextEntry warehouseEntries[] = {
    {u"Alaab iyo stock hal mar geli", u"Add items & receive stock"},
    {u"Unknown Supplier", u"Unknown supplier"},
};
} // namespace

const TextPart warehouseTexts{warehouseEntries, std::size(warehouseEntries)};

} // namespace localization_data
