// Somali source texts of the stock intake page and its searchable pickers, with their English; in the
// order of their keys.
#include "core/texts/text_parts.h"

namespace localization_data {

namespace {
// The first key leads because the plus sign has a lower code than the letters in "Alaab cusub" and
// "Alaab jirta", and a space sorts before the "t" of "Alaabtan". Some English texts fit the page
// and do not follow the Somali word for word, so judge a change by where the text is shown. The
// message for a request still awaiting its answer speaks of retrying the same request, as "Dib u
// tijaabi isla codsiga" does; keep the two in step, since a new request is something else.
constexpr TextEntry stockIntakeEntries[] = {
    {u"Alaab + stock hal mar", u"Register items & stock"},
    {u"Alaab cusub", u"New item"},
    {u"Alaab jirta", u"Existing item"},
    {u"Alaabtan halbeeg/group ayaa ka maqan. Ka sax liiska alaabta marka hore.",
     u"This item needs a unit/group. Edit it in the catalogue first."},
    {u"Codsi jawaab sugaya: xogta waa la ilaaliyay. Taabo dib u tijaabi.",
     u"Awaiting confirmation: the original request is preserved. Retry to reconcile it."},
    {u"Dami haddii aad rabto magacyada alaabta keliya.", u"Turn off to register item names only."},
    {u"Deynta iibiyaha", u"Supplier balance due"},
    {u"Dib u tijaabi isla codsiga", u"Retry the same request"},
    {u"Dooro alaab", u"Choose an item"},
    {u"Dooro halbeegga alaabta", u"Choose the item unit"},
    {u"Dooro iibiyaha", u"Choose a supplier"},
    {u"Dooro koonto", u"Choose an account"},
    {u"Dooro laan", u"Choose a branch"},
    {u"Geli tiro sax ah", u"Enter a valid number"},
    {u"Hal foom ku diiwaangeli dharka cusub iyo inta aad soo iibisay.",
     u"Register new items and receive their stock in one form."},
    {u"Jajabka yaree", u"Too many decimal places"},
    {u"Keydi dhammaan", u"Save all items"},
    {u"Ku dar item kale", u"Add another item"},
    {u"Lacagtu kama badnaan karto wadarta", u"Payment exceeds total"},
    {u"Magaca / midabka dharka", u"Item name / colour"},
    {u"Magacyo keliya: geli alaab cusub.", u"Names only: enter new items."},
    {u"Qabyadii lama furi karin. Xogta lama tirtirin; la xiriir taageerada.",
     u"The saved draft could not be opened. Nothing was deleted; contact support."},
    {u"Qiimaha halbeegga", u"Unit cost"},
    {u"Raadi alaabta laantan", u"Search this branch’s items"},
    {u"Raadintu way guuldarraysatay", u"The search failed"},
    {u"Shaqada lama keydin.", u"The work was not saved."},
    {u"Tirada iyo iibka diiwaangeli", u"Also receive stock"},
    {u"Tirada soo gashay", u"Quantity received"},
    {u"Waa la furayaa...", u"Opening..."},
    {u"Waa la raadinayaa...", u"Searching..."},
    {u"Wadarta aad bay u badan tahay", u"The total is too large"},
    {u"Wadarta iyo lacagta", u"Summary & payment"},
    {u"Wax lama helin", u"Nothing found"},
    {u"Xogta guud", u"Purchase details"},
};
// The curly apostrophe in "branch’s" is a single char16_t and counts as one, like a letter. "Alaab
// cusub" with "New item" adds 12 + 9 = 21 characters, zeros included.
constexpr auto stockIntakePacked = packTexts<packedLength(stockIntakeEntries)>(stockIntakeEntries);
} // namespace

// With 34 entries the last key is text(66) and the last value text(67), which ends at starts[68].
// Neither key() nor value() checks its number, so a caller has to stay below count. Each call
// copies the characters into a new QString, so the result does not depend on the packed run.
const TextPart stockIntakeTexts = partOf(stockIntakePacked);

} // namespace localization_data
