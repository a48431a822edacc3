/*
 * Pairs Somali texts about staff records, pay, the wallet and tasks with their English. The pairs
 * are packed into one run of characters while compiling, and staffTexts gives read access to that
 * run by entry number.
 */
#include "core/texts/text_parts.h"

namespace localization_data {

namespace {
// The first key and its value end in a space, which keeps them apart from the next entry, where
// {v0} follows that space. "English" and "Soomaali" map to themselves, so each language is named
// in its own words whichever one is shown.
constexpr TextEntry staffEntries[] = {
    {u"Cilad xogta shaqaalaha: ", u"Staff record error: "},
    {u"Cilad xogta shaqaalaha: {v0}", u"Staff record error: {v0}"},
    {u"Dooro Laanta", u"Choose branch"},
    {u"English", u"English"},
    {u"Faahfaahin laguma darin", u"No details added"},
    {u"Geli mushaar sax ah, tusaale 1500 ama 1500.50.",
     u"Enter a valid salary, for example 1500 or 1500.50."},
    {u"Haraaga Hadda (Balance)", u"Current balance"},
    {u"Keydi Shaqaalaha", u"Save staff member"},
    {u"Koodhka waa khalad.", u"The code is wrong."},
    {u"La Sugaya", u"Pending"},
    {u"Lacagta (Wallet)", u"Wallet"},
    {u"Lacagta", u"Amount"},
    {u"Muddada:", u"Period:"},
    {u"Mushaharka & Biilasha", u"Staff pay"},
    {u"Sax", u"Edit"},
    {u"Shaqaale cusub", u"New staff"},
    {u"Shaqada (Tasks)", u"Tasks"},
    {u"Soomaali", u"Soomaali"},
    {u"Wallet-ku waa xisaab gudaha nidaamka, ma aha lacag EVC la diray.",
     u"The wallet is an internal record, not money sent via EVC."},
    {u"Waqtiga", u"Time"},
    {u"Wax ka beddel Shaqaalaha", u"Edit staff member"},
};
// Spaces are counted like letters, so the one that ends the first key takes a place in the run
// before the zero.
constexpr auto staffPacked = packTexts<packedLength(staffEntries)>(staffEntries);
} // namespace

const TextPart staffTexts = partOf(staffPacked);

} // namespace localization_data
