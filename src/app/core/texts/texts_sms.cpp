#include "core/texts/text_parts.h"

#include <iterator>

namespace localization_data {

namespace {
const TextEntry smsEntries[] = {
    {u"Natiijada lacag bixinta weli lama oga. Fiiri taariikhda iibsashada intaadan mar kale bixin.",
     u"The payment's outcome is not known yet. Check the purchase history before paying again."},
    {u"Iibsashada way fashilantay.", u"The purchase failed."},
    {u"Dirista fariimaha way fashilantay.", u"Sending the messages failed."},
};
} // namespace

const TextPart smsTexts{smsEntries, std::size(smsEntries)};

} // namespace localization_data
