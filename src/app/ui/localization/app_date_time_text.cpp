/*
 * Turns a date and time text of the service into a short line for display, taking the month's name
 * and the order of day and month from the language set of the context, and the clock style from
 * the machine or the caller.
 */
#include "ui/localization/app_date_time_text.h"

#include "core/app_date_time.h"
#include "core/localization.h"
#include "ui/localization/somali_localizations.h"

#include <QLocale>

bool machineUses24HourTime() {
    const QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    // A 12-hour format such as "h:mm AP" holds an A for its marker; "HH:mm" does not.
    return !format.contains(u'A', Qt::CaseInsensitive);
}

QString formatTimeOfDay(QTime time, bool use24Hour) {
    // A fixed locale keeps the marker as AM or PM whatever the machine's language: 14:05 gives
    // "2:05 PM" or "14:05".
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(time, use24Hour ? QStringLiteral("HH:mm") : QStringLiteral("h:mm AP"));
}

std::optional<QString> formatAppDateTime(const QObject *context, const QString &text, bool use24Hour) {
    const std::optional<QDateTime> read = readServiceDateTime(text);
    if (!read)
        return std::nullopt;
    const MaterialLocalizations &names = materialLocalizationsFor(currentLanguage(context));
    return names.formatShortMonthDay(read->date()) + QStringLiteral(", ")
           + formatTimeOfDay(read->time(), use24Hour);
}

std::optional<QString> formatAppDateTime(const QObject *context, const QString &text) {
    return formatAppDateTime(context, text, machineUses24HourTime());
}
