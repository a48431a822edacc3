// Somali source texts of the core helpers (errors, formats), with their English; in the order of their keys.
#include "core/texts/text_parts.h"

namespace localization_data {

namespace {
// The entries have to be constexpr: packedLength walks them to work out a template argument, so
// every text must be known while compiling.
constexpr TextEntry coreEntries[] = {
    {u"Codsigu wuu daahay. Fadlan dib u tijaabi.", u"The request timed out. Please retry."},
    {u"Fadlan sax xogta:", u"Please correct the data:"},
    {u"Internet-kaaga hubi. Ku xidh network ka dibna dib u isku day.",
     u"Check your internet. Connect to a network, then try again."},
    {u"Isku xirka ayaa go'ay. Hubi internet-ka oo dib u tijaabi.",
     u"Connection failed. Check your internet and retry."},
    {u"Jawaab lama helin: codsigu waxaa laga yaabaa inuu dhacay. Hubi intaadan ku celin.",
     u"No answer came: the request may have gone through. Check before repeating it."},
    {u"No respond. Fadlan dib u isku day.", u"No response. Please try again."},
    {u"Qalad lama filaan ah. Fadlan dib u isku day.", u"Unexpected error. Please try again."},
    {u"Server-ku si aan caadi ahayn ayuu ugu jawaabay. Fadlan dib u isku day.",
     u"The server answered in an unusual way. Please try again."},
    {u"Server-ku wuu mashquulsan yahay. Fadlan dib u isku day daqiiqad kaddib.",
     u"The server is busy. Please try again in a minute."},
    {u"Server-ku wuxuu la kulmay cilad gudaha ah. Dib u isku day.",
     u"The server met an internal error. Please try again."},
    {u"Xogta lama soo rari karin. Fadlan dib u tijaabi.", u"Could not load the data. Please retry."},
};
// The table is passed twice because the array size must be fixed first: packedLength adds up each
// text plus one for its zero, then packTexts fills that many characters. With too small a size
// packTexts would write past its array, which a constant expression reports as a compile error.
constexpr auto corePacked = packTexts<packedLength(coreEntries)>(coreEntries);
} // namespace

// The header declares this name extern, and that gives it external linkage; without the
// declaration, a const at namespace scope would be visible in this file only.
const TextPart coreTexts = partOf(corePacked);

} // namespace localization_data
