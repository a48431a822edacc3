// English texts and service codes with their Somali (the texts a page passes in English, and the
// values of the service that are shown). Entries whose key carries a mis-encoded symbol or a configured
// value are added by the lookup code.
#include "core/texts/text_parts.h"

#include <iterator>

namespace localization_data {

namespace {
// This table runs the other way from the others: the key is an English text or a service code, the
// value its Somali. Letter case separates keys: "Pending" gives "Sugitaan" but "pending" gives
// "Sugaya", and "Tailor" gives "Xarqaanle" but "tailor" gives "Dawaarle". So does punctuation:
// "Subtotal" and "Subtotal:" are two entries, the second with the colon in its value as well. In
// "Due: ${v0}" the dollar sign is ordinary text before the placeholder {v0}. The movement codes
// from "booking" to "withdrawal" are also keys of the statement table, which holds their English,
// so a new code needs a line in both.
const TextEntry somaliEntries[] = {
    {u"{v0} ({v1} Reviews)", u"{v0} ({v1} faallo)"},
    {u"cutter", u"Jarjare"},
    {u"tailor", u"Dawaarle"},
    {u"finisher", u"Feereeye"},
    {u"branch_manager", u"Maamulaha laanta"},
    {u"owner", u"Milkiile"},
    {u"Cabbirrada (menu)", u"Cabbir"},
    {u"active", u"Firfircoon"},
    {u"Global Stock (Quorva Markets)", u"Dharka QuorvaMarkets"},
    {u"OK", u"Hagaag"},
    {u"Home", u"Bogga hore"},
    {u"Profile", u"Profile-ka"},
    {u"Update Required", u"Cusboonaysiin ayaa loo baahan yahay"},
    {u"Update Now", u"Cusboonaysii hadda"},
    {u"A new version of the app is available. Please update to continue using Quorvane app.",
     u"Nooc cusub ayaa diyaar ah. Fadlan cusboonaysii si aad u sii isticmaasho Quorvane."},
    {u"Paid", u"La bixiyay"},
    {u"Pending", u"Sugitaan"},
    {u"Tailor", u"Xarqaanle"},
    {u"WhatsApp Number", u"Lambarka WhatsApp"},
    {u"N/A", u"Lama hayo"},
    {u"booking", u"Lacag-bixinta dalabka"},
    {u"deposit", u"Lacag la dhigay"},
    {u"expense", u"Kharash"},
    {u"fabric_sale", u"Iibka dharka"},
    {u"opening_balance", u"Haraaga bilowga"},
    {u"salary", u"Mushaar"},
    {u"stock_purchase", u"Iibsiga alaabta"},
    {u"supplier_payment", u"Bixinta alaab-qeybiyaha"},
    {u"transfer_in", u"Lacag soo wareegtay"},
    {u"transfer_out", u"Lacag la wareejiyay"},
    {u"withdrawal", u"La-bixid"},
    {u"General", u"Guud"},
    {u"Uncategorized", u"Qayb la’aan"},
    {u"Net Cash Flow", u"Hadhaaga dhaqdhaqaaqa kaashka"},
    {u"approved", u"La ansixiyey"},
    {u"rejected", u"La diiday"},
    {u"completed", u"Dhammaystiran"},
    {u"Inventory", u"Bakhaarka"},
    {u"Top Tailors (VIP)", u"Xarqaannada ugu wanaagsan (VIP)"},
    {u"Template", u"Nashqad"},
    {u"Quick work · Shaqooyinka", u"Hawl maalmeedka · Shaqooyinka"},
    {u"Cash", u"Lacag caddaan ah"},
    {u"Mobile Money", u"Lacagta telefoonka"},
    {u"Bank", u"Bangiga"},
    {u"Other", u"Kale"},
    {u"PRODUCTION", u"Wax-soo-saarka"},
    {u"Production", u"Wax-soo-saarka"},
    {u"Status", u"Xaaladda"},
    {u"Sup: {v0}", u"Iibiyaha: {v0}"},
    {u"Branch: {v0}", u"Laanta: {v0}"},
    {u"Due: ${v0}", u"Haraa: ${v0}"},
    {u"Settings", u"Dejimaha"},
    {u"Privacy Policy", u"Siyaasadda sirta"},
    {u"Dashboard", u"Dulmar"},
    {u"Subtotal", u"Wadarta hore"},
    {u"paid", u"La bixiyay"},
    {u"partial", u"Qayb la bixiyay"},
    {u"pending", u"Sugaya"},
    {u"Multiple Items", u"Alaabo badan"},
    {u"No Category", u"Qayb lama dooran"},
    {u"Cancel Account Deletion", u"Jooji tirtiridda akoonka"},
    {u"Delete Account", u"Tirtir akoonka"},
    {u"Subtotal:", u"Wadarta hore:"},
    {u"Discount:", u"Qiimo-dhimis:"},
    {u"Total:", u"Wadarta:"},
    {u"Paid:", u"La bixiyay:"},
    {u"Due:", u"Haraa:"},
    {u"WhatsApp", u"WhatsApp"},
};
} // namespace

const TextPart somaliTexts{somaliEntries, std::size(somaliEntries)};

} // namespace localization_data
