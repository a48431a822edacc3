// Somali source texts of the receipt pages, with their English; in the order of their keys.
#include "core/texts/text_parts.h"

namespace localization_data {

namespace {
// The order is that of the character codes, not of a dictionary: capitals come before small
// letters, so "RASIIDKA DALABKA" stands ahead of "Rasiid keydsan weli ma jiro.", and the brace
// comes after both, so the "{v0}" key is last. The placeholders {v0} and {v1} are plain characters
// here; a value has to keep the names its key uses.
constexpr TextEntry receiptsEntries[] = {
    {u"Alaabta dalabka", u"Order items"},
    {u"Canshuur", u"Tax"},
    {u"Diyaar", u"Ready by"},
    {u"Haraa", u"Due"},
    {u"La bixiyay", u"Paid"},
    {u"La wadaag macmiilka · WhatsApp", u"Share with customer · WhatsApp"},
    {u"Nuqulkii rasiidka ee waqtigii dalabka la keydiyay. Macmiil kasta si gaar ah ula wadaag.",
     u"A copy of each receipt as saved with its order. Share each receipt with the correct customer."},
    {u"Qiimaha halkii", u"Unit price"},
    {u"RASIIDKA DALABKA", u"ORDER RECEIPT"},
    {u"Rasiid keydsan weli ma jiro.", u"No saved receipts yet."},
    {u"Rasiidka", u"Receipt"},
    {u"Rasiidka dalabka", u"Order receipt"},
    {u"Rasiidka lama wadaagi karin. Dib u tijaabi.", u"Could not share the receipt. Please retry."},
    {u"Rasiidka waa lagu keydiyay {v0}.", u"Receipt saved to {v0}."},
    {u"Rasiidka waa lagu keydiyay {v0}. Sawirka iyo qoraalka waa la koobiyeeyay.",
     u"Receipt saved to {v0}. The picture and the text were copied."},
    {u"Rasiidyada dalabyada badan", u"Batch receipts"},
    {u"Sawirka iyo qoraalka rasiidka waa la koobiyeeyay.", u"The receipt's picture and text were copied."},
    {u"Subtotal", u"Subtotal"},
    {u"Taariikh", u"Date"},
    {u"WADARTA", u"TOTAL"},
    {u"Waad ku mahadsan tahay!", u"Thank you!"},
    {u"Xilliga lacag-bixinta", u"Payment due date"},
    {u"{v0}\nKoox: {v1}", u"{v0}\nBatch: {v1}"},
};
// An escape counts as the one character it stands for: "{v0}\nKoox: {v1}" takes 15 characters and
// its English 16, so with their zeros the last entry fills 33.
constexpr auto receiptsPacked = packTexts<packedLength(receiptsEntries)>(receiptsEntries);
} // namespace

// For 23 entries there are 47 starts; the extra one marks the end, so that the last value,
// text(45), can take its length from starts[46].
const TextPart receiptsTexts = partOf(receiptsPacked);

} // namespace localization_data
