// Somali source texts of the expense pages, with their English; in the order of their keys.
#include "core/texts/text_parts.h"

namespace localization_data {

namespace {
constexpr TextEntry expensesEntries[] = {
    {u"Aan la aqoon", u"Unknown"},
    {u"Beddel Kharashka", u"Edit expense"},
    {u"Cilad Ogolaansho: Fadlan dib u soo gal.", u"Permission error: please sign in again."},
    {u"Diiwaangeli Kharash Cusub", u"Record a new expense"},
};
constexpr auto expensesPacked = packTexts<packedLength(expensesEntries)>(expensesEntries);
} // namespace

const TextPart expensesTexts = partOf(expensesPacked);

} // namespace localization_data
