// Somali source texts of the frame, gates and menus, with their English; in the order of their keys.
#include "core/texts/text_parts.h"

namespace localization_data {

namespace {
// Neighbouring literals are joined with nothing between them, so a text split over two lines
// carries its space at the end of the first piece; drop it and the two words run together, and a
// changed key is a different key. The two long texts about the signboard differ in whom they name,
// "maamulaha ganacsiga" or "maamulaha", and each needs its own entry because a key is the whole
// sentence. Dots and brackets belong to a key too, as in "Akoonkaaga waa la xiray..." and "Xiga
// (Next)".
constexpr TextEntry shellEntries[] = {
    {u"Adigoo gurigaaga jooga, isticmaal GPS-ka si aad u hesho dawaarleyaasha ama xarqaamaha kuugu dhaw ee "
     u"aad dhar uga tolan karto.",
     u"Find nearby tailors from home using your location."},
    {u"Akoonkaaga waa la xiray...", u"Your account has been closed..."},
    {u"Akoonkan ganacsi waa la xannibay.", u"This business account has been blocked."},
    {u"Bilaaw Hadda", u"Get started"},
    {u"Cilad Animation: {v0}\nFadlan hubi jidka: {v1}",
     u"Unable to load animation: {v0}\nPlease check: {v1}"},
    {u"Dalabaadkeyga", u"My orders"},
    {u"Dib u hubi", u"Check again"},
    {u"Diyaar ma u tahay inaad si xirfadaysan u maamusho harqaankaaga? Aan bilowno!",
     u"Ready to manage your tailoring business? Let's get started!"},
    {u"Dukaameysi Online Ah", u"Order online"},
    {u"Ha lumin buugga cabbirka mar dambe. Ku kaydi cabbir kasta si digital ah oo weligaa ha ka welwelin "
     u"iney dhumaan cabirada macamishada.",
     u"Keep every customer's measurements safely in digital records."},
    {u"Hel Xarqaamaha Ugu Dhaw", u"Find nearby tailors"},
    {u"Hubi internet-ka", u"Check your internet"},
    {u"Hubinta way fashilantay. Hubi internet-ka oo dib u tijaabi.",
     u"The check failed. Check your internet and retry."},
    {u"Ka Gudub (Skip)", u"Skip"},
    {u"Ka dukaameyso marooyinka ugu quruxda badan ama dhar dalbo online adigoo isticmaalaya app-ka, doorona "
     u"qaabkaad rabto.",
     u"Explore fabrics and order clothing in your preferred style."},
    {u"Kala soco app-ka heerka uu marayo dalabkaaga iyo xisaabta lacag-bixintaada si hufan oo hubaal ah.",
     u"Follow your order's progress and payments in the app."},
    {u"Kaydi Cabbirrada Macmiilka", u"Save customer measurements"},
    {u"Kordhi Ganacsigaaga", u"Grow your business"},
    {u"La Soco Dalabkaaga & Xisaabta", u"Track orders and payments"},
    {u"La Soco Deymahaaga", u"Track customer debts"},
    {u"Maamul dhammaan dalabyadaada, macaamiishaada, iyo cabbirradooda hal meel oo casri ah.",
     u"Manage orders, customers, and measurements in one place."},
    {u"Ogow macmiil kasta lacagta lagu leeyahay iyo inta uu bixiyay si fudud oo xisaab xir ah.",
     u"See what each customer owes and has paid."},
    {u"Xaaladda akoonka lama xaqiijin karo. Xogta gelitaankaaga waa la hayaa; dib u tijaabi marka "
     u"internet-ku soo noqdo.",
     u"Account status could not be verified. Your sign-in details are kept; try again when the internet is "
     u"back."},
    {u"Xaruntaadu weli boorkeeda lama xaqiijin. Fadlan ku wargeli maamulaha ganacsiga inuu boorka soo geliyo "
     u"si shaqadu idiinku furanto.",
     u"Your workshop's signboard has not been verified yet. Please ask the business manager to upload the "
     u"signboard so work can begin."},
    {u"Xaruntaadu weli boorkeeda lama xaqiijin. Fadlan ku wargeli maamulaha inuu boorka soo geliyo si "
     u"shaqadu idiinku furanto.",
     u"Your workshop's signboard has not been verified yet. Please ask the manager to upload the signboard "
     u"so work can begin."},
    {u"Xiga (Next)", u"Next"},
};
// Joining happens before packing, so a text written in two pieces is still one text with one
// ending zero. A key and its value are measured separately and may differ in length: "Xiga (Next)"
// takes 12 characters with its zero, "Next" takes 5.
constexpr auto shellPacked = packTexts<packedLength(shellEntries)>(shellEntries);
} // namespace

// The part holds only pointers into shellPacked and the count of 26 entries, so the packed object
// has to outlive it; at namespace scope it lasts as long as the program. The initializer is a
// constant expression, so the part is already filled before any start-up code that runs in other
// source files.
const TextPart shellTexts = partOf(shellPacked);

} // namespace localization_data
