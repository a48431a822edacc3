// Somali source texts of the finance pages and holders (accounts, money movements, suppliers), with
// their English; in the order of their keys.
#include "core/texts/text_parts.h"

namespace localization_data {

namespace {
constexpr TextEntry financeEntries[] = {
    {u"Cilad aan la garaneyn ayaa dhacday.", u"An unknown error occurred."},
    {u"Jawaab lama helin: lacagtu waxay u badan tahay inay dhaqaaqday. "
     u"Koontooyinka dib ayaa loo akhriyay; hubi haraaga intaadan mar kale dirin.",
     u"No answer came: the money may have moved. The accounts were read again; check the balances "
     u"before sending it again."},
};
constexpr auto financePacked = packTexts<packedLength(financeEntries)>(financeEntries);
} // namespace

const TextPart financeTexts = partOf(financePacked);

} // namespace localization_data
