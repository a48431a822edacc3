// Somali source texts of the inventory pages, with their English; in the order of their keys.
#include "core/texts/text_parts.h"

#include <iterator>

namespace localization_data {

namespace {
const TextEntry inventoryEntries[] = {
    {u"Magac La'aan", u"No name"},
};
} // namespace

const TextPart inventoryTexts{inventoryEntries, std::size(inventoryEntries)};

} // namespace localization_data
