#include "core/report_values.h"

#include "core/app_date_time.h"
#include "core/format.h"
#include "core/json.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

double reportNumber(const Json &value) { return format::amount(value).value_or(0.0); }

QString reportMoney(const Json &value) { return reportMoney(reportNumber(value)); }

QString reportMoney(double value) {
    if (!std::isfinite(value) || std::fabs(value) > format::maxAmount)
        value = 0;
    return format::money(value);
}

QString reportDate(const Json &value) {
    const QString text = json::optText(value).value_or(QString());
    if (text.isEmpty())
        return QStringLiteral("—");
    static const QRegularExpression isoDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression isoDateTime(QStringLiteral(
        "^(\\d{4}-\\d{2}-\\d{2})[T ](\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)(Z|[+-]\\d{2}:?\\d{2})?$"));
    if (isoDate.match(text).hasMatch()) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        return day.isValid() ? reportDay(day) : text;
    }
    const QRegularExpressionMatch match = isoDateTime.match(text);
    if (!match.hasMatch())
        return text;
    QString iso = keepWrittenDay(text);
    iso[10] = u'T';
    // Without a zone the day is the one written, whatever this machine's zone: the text is read as
    // UTC, which also spares a look-up of the local zone's rules for every row of a long report.
    const bool zoned = match.capturedLength(5) > 0;
    if (!zoned)
        iso.append(u'Z');
    const QDateTime moment = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!moment.isValid())
        return text;
    return reportDay(zoned ? moment.toUTC().date() : moment.date());
}

QString reportDay(QDate day) {
    // The ISO form is the same text for the years of four digits, without going through a format.
    if (day.isValid() && day.year() >= 1000 && day.year() <= 9999)
        return day.toString(Qt::ISODate);
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString reportGroupedAmount(double value) {
    if (!std::isfinite(value) || std::fabs(value) > format::maxAmount)
        value = 0;
    const double rounded = std::round(value * 10000.0) / 10000.0;
    QString text = QLocale(QLocale::English, QLocale::UnitedStates).toString(rounded, 'f', 4);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text;
}

QString reportQuantity(double value) { return format::decimalNumber(value); }
