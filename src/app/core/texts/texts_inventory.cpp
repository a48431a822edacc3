// Somali source texts of the inventory pages, with their English; in the order of their keys.
#include "core/texts/text_parts.h"

namespace localization_data {

namespace {
constexpr TextEntry inventoryEntries[] = {
    {u"Magac La'aan", u"No name"},
};
constexpr auto inventoryPacked = packTexts<packedLength(inventoryEntries)>(inventoryEntries);
} // namespace

const TextPart inventoryTexts = partOf(inventoryPacked);

} // namespace localization_data
