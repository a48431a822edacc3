/*
 * Sets one text as both tooltip and accessible name.
 */
#include "ui/kit/button_label.h"

#include <QWidget>

namespace kit {

void labelIconButton(QWidget *button, const QString &text) {
    button->setToolTip(text);
    button->setAccessibleName(text);
}

} // namespace kit
