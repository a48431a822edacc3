/*
 * Writes amounts, numbers and dates as display text. The money overloads all end in the one taking
 * a Money, with a default Money standing in for a value that cannot be read. The number functions
 * answer "0" for what is not finite, and figure() also does so beyond maxAmount.
 */
#include "core/format.h"

#include "core/json.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <optional>
#include <string>

namespace format {

std::optional<double> amount(const Json &value) {
    const auto number = json::optNumber(value);
    if (!number || std::fabs(*number) > maxAmount)
        return std::nullopt;
    return number;
}

QString money(Money amount) { return QStringLiteral("$") + amount.text(); }

QString money(double amount) { return money(Money::fromNumber(amount).value_or(Money())); }

QString money(const Json &value) { return money(Money::fromJson(value).value_or(Money())); }

QString plainNumber(double value) {
    // Negative zero also equals 0, so "-0" is never shown.
    if (!std::isfinite(value) || value == 0)
        return QStringLiteral("0");
    // Fixed notation with the fewest digits that read back as the same number: 0.1 stays "0.1",
    // and 1e21 is written out without an exponent.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// Keeps a decimal point in whole numbers: 5 gives "5.0", while 2.5 stays "2.5".
QString decimalNumber(double value) {
    QString text = plainNumber(value);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

QString figure(const Json &value) {
    if (value.is_null())
        return QStringLiteral("0");
    if (value.is_number()) {
        const double number = value.get<double>();
        if (!std::isfinite(number) || std::fabs(number) > maxAmount)
            return QStringLiteral("0");
        return json::text(value); // its JSON text, which reads back as the same number
    }
    if (const std::optional<double> plain =
            value.is_string() ? json::plainDecimal(value.get_ref<const std::string &>()) : std::nullopt)
        return std::fabs(*plain) > maxAmount ? QStringLiteral("0") : json::text(value);
    if (const auto text = json::optText(value)) {
        // A numeric text ("NaN", "Infinity", "1e400" included) is a number like any other.
        static const QRegularExpression numeric(
            QStringLiteral("^[+-]?((\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?|nan|inf|infinity)$"),
            QRegularExpression::CaseInsensitiveOption);
        // Trimmed only for the test and the conversion; a text that passes is returned with its
        // own spaces.
        const QString trimmed = text->trimmed();
        if (numeric.match(trimmed).hasMatch()) {
            bool ok = false;
            const double number = trimmed.toDouble(&ok);
            // "1e400" matches the pattern but overflows a double, so it becomes "0"; a text such
            // as "abc" never gets here and is returned as written.
            if (!ok || !std::isfinite(number) || std::fabs(number) > maxAmount)
                return QStringLiteral("0");
        }
        return *text;
    }
    return json::dumpText(value);
}

QString dayFirstDate(const QString &date) {
    const QString day = date.section(u' ', 0, 0);
    const QStringList parts = day.split(u'-');
    // "2026-01-02 10:05:00" becomes "02-01-2026", losing its time; a text whose first word lacks
    // exactly three parts comes back whole.
    if (parts.size() != 3)
        return date;
    return parts[2] + u'-' + parts[1] + u'-' + parts[0];
}

} // namespace format
