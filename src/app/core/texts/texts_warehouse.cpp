// Somali source texts of the warehouse, the stock purchase history and the supplier pages that no
// other table holds, with their English; in the order of their keys.
#include "core/texts/text_parts.h"

namespace localization_data {

namespace {
constexpr TextEntry warehouseEntries[] = {
    {u"Alaab iyo stock hal mar geli", u"Add items & receive stock"},
    {u"Unknown Supplier", u"Unknown supplier"},
};
constexpr auto warehousePacked = packTexts<packedLength(warehouseEntries)>(warehouseEntries);
} // namespace

const TextPart warehouseTexts = partOf(warehousePacked);

} // namespace localization_data
