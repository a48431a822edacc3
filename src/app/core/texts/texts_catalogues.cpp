// Somali source texts of the catalogue pages (item groups, products, labour rates) that no other
// table holds, with their English; in the order of their keys.
#include "core/texts/text_parts.h"

#include <iterator>

namespace localization_data {

namespace {
const TextEntry catalogueEntries[] = {
    {u"Qaybaha Agabka", u"Item groups"},
    {u"Qiimaha Shaqada", u"Labor rates"},
};
} // namespace

const TextPart catalogueTexts{catalogueEntries, std::size(catalogueEntries)};

} // namespace localization_data
