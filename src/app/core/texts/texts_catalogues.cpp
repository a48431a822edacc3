// Somali source texts of the catalogue pages (item groups, products, labour rates) that no other
// table holds, with their English; in the order of their keys.
#include "core/texts/text_parts.h"

namespace localization_data {

namespace {
constexpr TextEntry catalogueEntries[] = {
    {u"Qaybaha Agabka", u"Item groups"},
    {u"Qiimaha Shaqada", u"Labor rates"},
};
constexpr auto cataloguePacked = packTexts<packedLength(catalogueEntries)>(catalogueEntries);
} // namespace

const TextPart catalogueTexts = partOf(cataloguePacked);

} // namespace localization_data
