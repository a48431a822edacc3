// Somali source texts of the core helpers (errors, formats), with their English; in the order of their keys.
#include "core/texts/text_parts.h"

namespace localization_data {

namespace {
constexpr TextEntry coreEntries[] = {
    {u"Codsigu wuu daahay. Fadlan dib u tijaabi.", u"The request timed out. Please retry."},
    {u"Fadlan sax xogta:", u"Please correct the data:"},
    {u"Isku xirka ayaa go'ay. Hubi internet-ka oo dib u tijaabi.",
     u"Connection failed. Check your internet and retry."},
    {u"Jawaab lama helin: codsigu waxaa laga yaabaa inuu dhacay. Hubi intaadan ku celin.",
     u"No answer came: the request may have gone through. Check before repeating it."},
    {u"Xogta lama soo rari karin. Fadlan dib u tijaabi.", u"Could not load the data. Please retry."},
};
constexpr auto corePacked = packTexts<packedLength(coreEntries)>(coreEntries);
} // namespace

const TextPart coreTexts = partOf(corePacked);

} // namespace localization_data
