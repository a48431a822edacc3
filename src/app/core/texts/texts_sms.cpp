/*
 * Pairs Somali messages about sending SMS, buying credit and uploading a file with their English.
 * The pairs are packed at compile time, and smsTexts is the view of them that other files reach
 * through the header.
 */
#include "core/texts/text_parts.h"

namespace localization_data {

namespace {
// An unknown outcome and a failure are worded apart: the two "Natiijad..." texts tell the user to
// check the balance or the purchase history before repeating, while "Iibsashada way fashilantay."
// says plainly that the purchase failed. Mixing them up could lead to a second send or payment.
constexpr TextEntry smsEntries[] = {
    {u"Cilad aan la garanayn ayaa dhacday: {v0}", u"An unknown error occurred: {v0}"},
    {u"Natiijada dirista lama oga: fariimaha waxaa laga yaabaa in la diray. Haraaga SMS ayaa dib loo "
     u"akhriyay; hubi intaadan mar kale dirin.",
     u"The send's outcome is unknown: the messages may have been sent. The SMS balance was read again; "
     u"check it before sending again."},
    {u"Qalad lama filaan ah ayaa dhacay: {v0}", u"An unexpected error occurred: {v0}"},
    {u"Shubista faylka ayaa fashilantay: {v0}", u"The file upload failed: {v0}"},
    {u"Natiijada lacag bixinta weli lama oga. Fiiri taariikhda iibsashada intaadan mar kale bixin.",
     u"The payment's outcome is not known yet. Check the purchase history before paying again."},
    {u"Iibsashada way fashilantay.", u"The purchase failed."},
    {u"Dirista fariimaha way fashilantay.", u"Sending the messages failed."},
};
constexpr auto smsPacked = packTexts<packedLength(smsEntries)>(smsEntries);
} // namespace

const TextPart smsTexts = partOf(smsPacked);

} // namespace localization_data
