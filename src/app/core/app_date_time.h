#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// A date and time of the service ("2026-01-02 10:05:00", "2026-01-02T10:05:00Z", with or without
// seconds or an offset) read as it is written: the day and the time of day stay those of the text,
// whatever zone it names. None when the text does not read as a date and a time.
// The answer is in UTC's frame, so that no reading (here or by the caller) consults the machine's zone.
std::optional<QDateTime> readServiceDateTime(const QString &text);

// The day of a date and time of the service (as readServiceDateTime), else of a bare ISO date
// ("2026-01-02"); invalid when the text is neither.
QDate readServiceDay(const QString &text);

// A date and time text whose time reads "24:00" (with or without ":00" seconds and zero fractions)
// written as the last millisecond of its own day, "23:59:59.999": ISO reading turns 24:00 into the
// next day's midnight, and the service means the day it wrote. Any other text is returned unchanged.
QString keepWrittenDay(const QString &text);
