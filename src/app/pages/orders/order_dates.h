#pragma once

#include <QDate>
#include <QString>

// The day of a date text of the service: an ISO date ("2024-03-05") or date-time ("2024-03-05
// 09:30:00", "2024-05-01T00:00:00.000000Z"), read from the text's own fields; an invalid date for any
// other text.
QDate orderDayOf(const QString &text);
