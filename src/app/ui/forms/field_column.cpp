/*
 * Empties the box's layout by deleting its items, which leaves the widgets themselves alive, and
 * adds the given fields afresh.
 */
#include "ui/forms/field_column.h"

#include <QBoxLayout>
#include <QLayoutItem>
#include <QWidget>

void placeFieldsInColumn(QWidget *box, const QList<QWidget *> &fields) {
    auto *column = static_cast<QBoxLayout *>(box->layout());
    while (QLayoutItem *item = column->takeAt(0))
        delete item;
    for (QWidget *field : fields) {
        // setParent() hides a widget, so one already in the box is left alone.
        if (field->parentWidget() != box)
            field->setParent(box);
        column->addWidget(field);
    }
}
