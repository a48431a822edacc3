#include "core/texts/text_parts.h"

namespace localization_data {

namespace {
constexpr TextEntry smsEntries[] = {
    {u"Natiijada lacag bixinta weli lama oga. Fiiri taariikhda iibsashada intaadan mar kale bixin.",
     u"The payment's outcome is not known yet. Check the purchase history before paying again."},
    {u"Iibsashada way fashilantay.", u"The purchase failed."},
    {u"Dirista fariimaha way fashilantay.", u"Sending the messages failed."},
};
constexpr auto smsPacked = packTexts<packedLength(smsEntries)>(smsEntries);
} // namespace

const TextPart smsTexts = partOf(smsPacked);

} // namespace localization_data
