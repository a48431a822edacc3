/*
 * Hands text to the platform's share sheet and turns the outcome into feedback: nothing when
 * shared, a plain toast when copied, an error toast when it failed.
 */
#include "ui/feedback/share_text.h"

#include "ui/feedback/app_toast.h"

#include <platform/share_sheet.h>

void shareTextWithToast(const QString &text, const QString &subject) {
    const std::shared_ptr<ShareSheet> sheet = shareSheet();
    // An empty subject is left out of the call.
    switch (subject.isEmpty() ? sheet->shareText(text) : sheet->shareText(text, subject)) {
    case ShareSheet::Outcome::Shared:
        return;
    case ShareSheet::Outcome::Copied:
        showGlobalSnackBar(
            QStringLiteral("Casuumadda waa la koobiyeeyay. Ku dheji meesha aad rabto inaad ku wadaagto."));
        return;
    case ShareSheet::Outcome::Failed:
        showGlobalSnackBar(QStringLiteral("Casuumadda lama wadaagi karin."), true);
        return;
    }
}
