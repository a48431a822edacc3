#pragma once

#include "core/json_fwd.h"

#include <QDate>
#include <QString>

// How the reports read the service's loosely typed values (numbers as numbers or texts, dates with or
// without time) and write them. The one place that reads them, so that every report agrees.

// A number or numeric text ("12", 12.5, "12.50", "1e3"); 0 for anything else (a missing value, "",
// "12,5", "abc", true) and for a value that is not finite or beyond any workshop figure.
double reportNumber(const Json &value);
// "$" and the number with two decimals, no thousands separator: $1500.00, $0.00, $-7.25.
QString reportMoney(const Json &value);
QString reportMoney(double value);
// The calendar date of a date or date-time text as yyyy-MM-dd: a value with "Z" or an offset gives
// the date in UTC, one without the date as written. "—" for a missing or empty value; any other text
// unchanged.
QString reportDate(const Json &value);
// The form in which the report filters send a day: yyyy-MM-dd.
QString reportDay(QDate day);
// An amount with thousands separated by commas and at most four decimals, trailing zeros dropped
// ("#,##0.####" in en_US): 1,234.5, 1,000, 0.1235.
QString reportGroupedAmount(double value);
// A quantity in its shortest decimal form with at least one decimal place: 3.0, 2.5, 19.5.
QString reportQuantity(double value);
