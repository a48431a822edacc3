#pragma once

#include <QString>

class QWidget;

namespace kit {

// Says what an icon button does: `text` (translated) is its tooltip and the name screen readers read.
void labelIconButton(QWidget *button, const QString &text);

} // namespace kit
