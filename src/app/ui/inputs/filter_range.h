#pragma once

#include "ui/inputs/date_pickers.h"

#include <QDate>
#include <QString>

#include <QCoroTask>

#include <optional>

class QWidget;

// The date-range picker of a list's date filter: `helpText` (a source text) over the calendar, the
// days from `firstDate` to `lastDate`, `initial` preselected, with the buttons "Jooji", "Xaqiiji" and
// "Keydi". Nothing when cancelled.
QCoro::Task<std::optional<DateRange>> pickFilterRange(QWidget *context, QString helpText, QDate firstDate,
                                                      QDate lastDate, std::optional<DateRange> initial);
