#pragma once

#include <QString>

// Hands a text (with a subject line, when given) to the platform's share sheet and says how it went:
// nothing when a sheet took it, a toast when the text was copied to be pasted (this desktop's way),
// an error toast when nothing took it.
void shareTextWithToast(const QString &text, const QString &subject = {});
