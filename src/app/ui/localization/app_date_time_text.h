#pragma once

#include <QString>
#include <QTime>

#include <optional>

class QObject;

// Whether this machine's own settings show the time of day on a 24-hour clock.
bool machineUses24HourTime();

// A time of day as the program shows it in both languages: "10:05 AM", or "10:05" on a 24-hour clock.
QString formatTimeOfDay(QTime time, bool use24Hour);

// A date and time of the service for a list line: the short month and day in the language of
// `context`, ", " and the time of day as written ("Jan 2, 10:05 AM"; in Somali "2 Jan, 10:05 AM").
// None when the text does not read as a date and a time.
std::optional<QString> formatAppDateTime(const QObject *context, const QString &text);
std::optional<QString> formatAppDateTime(const QObject *context, const QString &text, bool use24Hour);
