#include "core/report_values.h"

#include "core/app_date_time.h"
#include "core/format.h"
#include "core/json.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

double reportNumber(const Json &value) { return format::amount(value).value_or(0.0); }

QString reportMoney(const Json &value) { return reportMoney(reportNumber(value)); }

QString reportMoney(double value) {
    if (!std::isfinite(value) || std::fabs(value) > format::maxAmount)
        value = 0;
    return format::money(value);
}

namespace {

// The day of a plain service day or time as written, "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss" (a blank or
// T between, no zone, a time within its day), when that day is valid and of four digits: such a text
// shows the day it starts with. Nullopt for every other form, which reportDate reads the general way.
// A long report's rows carry such times: they are read without a pattern or a date-time parse.
std::optional<QString> plainWrittenDay(const std::string &text) {
    const auto digits = [&text](std::size_t from, std::size_t count, int limit) {
        int number = 0;
        for (std::size_t at = from; at < from + count; ++at) {
            if (text[at] < '0' || text[at] > '9')
                return -1;
            number = number * 10 + (text[at] - '0');
        }
        return number <= limit ? number : -1;
    };
    if (text.size() != 10 && text.size() != 19)
        return std::nullopt;
    if (text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const int year = digits(0, 4, 9999);
    const int month = digits(5, 2, 12);
    const int day = digits(8, 2, 31);
    if (year < 1000 || month < 0 || day < 0 || !QDate(year, month, day).isValid())
        return std::nullopt;
    if (text.size() == 19 &&
        ((text[10] != ' ' && text[10] != 'T') || text[13] != ':' || text[16] != ':' ||
         digits(11, 2, 23) < 0 || digits(14, 2, 59) < 0 || digits(17, 2, 59) < 0))
        return std::nullopt;
    return QString::fromLatin1(text.data(), 10);
}

} // namespace

QString reportDate(const Json &value) {
    if (value.is_string())
        if (std::optional<QString> day = plainWrittenDay(value.get_ref<const std::string &>()))
            return *std::move(day);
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
