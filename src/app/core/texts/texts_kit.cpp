// Somali source texts of the shared widgets, lists and forms, with their English; in the order of their keys.
#include "core/texts/text_parts.h"

namespace localization_data {

namespace {
// Two keys may share one English text: "Cad" and "Qaabka cad" both give "Light", so an English
// text does not lead back to a single key. The 10 MB is written out in both the key and the value,
// not filled in, so a new figure has to be put in both.
constexpr TextEntry kitEntries[] = {
    {u"Beddel", u"Edit"},
    {u"Cabbir", u"Measurement"},
    {u"Cad", u"Light"},
    {u"Dib u noqo", u"Back"},
    {u"Dooro", u"Select"},
    {u"Faylku wuu ka weyn yahay 10 MB. Dooro fayl ka yar.",
     u"The file is larger than 10 MB. Choose a smaller file."},
    {u"Isbeddelada aad samaysay lama kaydin. Haddii aad baxdo way lumayaan.",
     u"Your changes are not saved. If you leave, they are lost."},
    {u"Isbeddelada ma la tuuraa?", u"Discard the changes?"},
    {u"Luqadda", u"Language"},
    {u"Madow", u"Dark"},
    {u"Muuqaalka", u"Appearance"},
    {u"Muuqaalka iyo luqadda", u"Appearance and language"},
    {u"Natiijooyinkii hore ayaa muuqda inta raadinta cusub la xaqiijinayo.",
     u"Previous results are shown until the new search is confirmed"},
    {u"Qaabka cad", u"Light"},
    {u"Qaabka madow", u"Dark"},
    {u"Qalabka", u"System"},
    {u"Raac qalabka", u"System"},
    {u"Raadi", u"Search"},
    {u"Si guul leh ayaa loo tirtiray.", u"Deleted successfully."},
    {u"Sii joog", u"Stay"},
    {u"Tirtir diiwaanka", u"Delete record"},
    {u"Tuur", u"Discard"},
};
// Packed, "Beddel" starts at 0 and "Edit" at 7, after six letters and a zero; "Cabbir" follows at
// 12 and "Measurement" at 19.
constexpr auto kitPacked = packTexts<packedLength(kitEntries)>(kitEntries);
} // namespace

// From those starts, key(1) reads text(2): it begins at 12 and has 19 - 12 - 1 = 6 characters,
// "Cabbir".
const TextPart kitTexts = partOf(kitPacked);

} // namespace localization_data
