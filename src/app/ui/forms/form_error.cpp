/*
 * Fills a form's error label and raises an accessibility alert when a non-empty text differs from
 * the one already there.
 */
#include "ui/forms/form_error.h"

#include "ui/kit/kit_style.h"

#include <QAccessible>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace kit {

void showFormError(QLabel *line, const QString &text, const QFont &font, const QWidget *page) {
    styleLabel(line, colors(page).error, font);
    // Compared before setText overwrites the old text, so a refresh with the same error stays
    // silent.
    const bool changed = line->text() != text;
    line->setText(text);
    line->setAccessibleName(text);
    line->setVisible(!text.isEmpty());
    if (changed && !text.isEmpty() && page->isVisible()) {
        QAccessibleEvent announcement(line, QAccessible::Alert);
        QAccessible::updateAccessibility(&announcement);
    }
}

} // namespace kit
