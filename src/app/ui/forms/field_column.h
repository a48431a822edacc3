#pragma once

#include <QList>

class QWidget;

// Puts a form's fields into `box`'s one column, in their order, in place of what the column held
// before: how a host whose fields stand one under another takes them over. `box` has a box layout.
void placeFieldsInColumn(QWidget *box, const QList<QWidget *> &fields);
