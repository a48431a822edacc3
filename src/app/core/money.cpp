#include "core/money.h"

#include "core/json.h"

#include <QList>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace money_digits {
namespace {

// A decimal number as sign, digits (no leading zeros; empty for zero) and a power of ten.
struct Decimal {
    bool negative = false;
    QString digits;
    qint64 exponent = 0;
};

std::optional<Decimal> decimalOf(const QString &text) {
    static const QRegularExpression pattern(
        QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d+))?$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QString whole = match.captured(2);
    const QString fraction = match.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    Decimal decimal;
    decimal.negative = match.captured(1) == u"-";
    qint64 exponent = 0;
    const QString power = match.captured(4);
    if (!power.isEmpty()) {
        // Beyond a few hundred digits either way every amount is zero or out of bounds alike; the
        // exponent's leading zeros say nothing ("5e-0000001" is 0.5).
        QString magnitude = power.mid(power.startsWith(u'+') || power.startsWith(u'-') ? 1 : 0);
        qsizetype zeros = 0;
        while (zeros + 1 < magnitude.size() && magnitude.at(zeros) == u'0')
            ++zeros;
        magnitude = magnitude.mid(zeros);
        exponent = magnitude.size() > 6 ? 1'000'000 : magnitude.toLongLong();
        if (power.startsWith(u'-'))
            exponent = -exponent;
    }
    QString digits = whole + fraction;
    qsizetype leading = 0;
    while (leading < digits.size() && digits.at(leading) == u'0')
        ++leading;
    decimal.digits = digits.mid(leading);
    decimal.exponent = exponent - fraction.size();
    return decimal;
}

// Digits past this many make no amount a person or the service writes; a longer number is refused
// rather than multiplied out.
constexpr qsizetype maxProductDigits = 400;

// The exact product of two decimals.
std::optional<Decimal> productOf(const Decimal &left, const Decimal &right) {
    Decimal product;
    product.negative = left.negative != right.negative;
    product.exponent = left.exponent + right.exponent;
    if (left.digits.isEmpty() || right.digits.isEmpty())
        return Decimal(); // zero
    if (left.digits.size() > maxProductDigits || right.digits.size() > maxProductDigits)
        return std::nullopt;
    // Schoolbook multiplication, least significant digit first; a place collects at most
    // maxProductDigits × 81 before the one carry pass.
    const qsizetype a = left.digits.size();
    const qsizetype b = right.digits.size();
    QList<int> sum(a + b, 0);
    for (qsizetype i = 0; i < a; ++i) {
        const int x = left.digits.at(a - 1 - i).unicode() - u'0';
        for (qsizetype j = 0; j < b; ++j)
            sum[i + j] += x * (right.digits.at(b - 1 - j).unicode() - u'0');
    }
    for (qsizetype k = 0; k + 1 < sum.size(); ++k) {
        sum[k + 1] += sum.at(k) / 10;
        sum[k] %= 10;
    }
    qsizetype top = sum.size() - 1;
    while (top > 0 && sum.at(top) == 0)
        --top;
    for (qsizetype k = top; k >= 0; --k)
        product.digits.append(QChar(char16_t(u'0' + sum.at(k))));
    return product;
}

// The decimal times 10^places, rounded half away from zero; nullopt when its magnitude passes
// `limit`.
std::optional<qint64> scaledInteger(const Decimal &decimal, int places, qint64 limit) {
    if (decimal.digits.isEmpty())
        return 0;
    const qint64 shift = decimal.exponent + places;
    qint64 magnitude = 0;
    if (shift >= 0) {
        if (decimal.digits.size() + shift > 18)
            return std::nullopt;
        magnitude = (decimal.digits + QString(shift, u'0')).toLongLong();
    } else {
        const qint64 dropped = -shift;
        if (dropped > decimal.digits.size())
            return 0;
        const QString kept = decimal.digits.left(decimal.digits.size() - dropped);
        if (kept.size() > 18)
            return std::nullopt;
        magnitude = kept.isEmpty() ? 0 : kept.toLongLong();
        if (decimal.digits.at(kept.size()) >= u'5')
            ++magnitude;
    }
    if (magnitude > limit)
        return std::nullopt;
    return decimal.negative ? -magnitude : magnitude;
}

// The shortest decimal text that reads back to the same double.
QString shortestText(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

qint64 clamped(__int128 value) {
    if (value > std::numeric_limits<qint64>::max())
        return std::numeric_limits<qint64>::max();
    if (value < std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

constexpr qint64 maxCentsOfAmount = Money::maxDollars * 100;
constexpr int ratePlaces = 9;
constexpr qint64 maxRate = 1'000'000; // percent

} // namespace
} // namespace money_digits

std::optional<Money> Money::fromNumber(double dollars) {
    if (!std::isfinite(dollars) || std::fabs(dollars) > static_cast<double>(maxDollars))
        return std::nullopt;
    // Most amounts are whole cents: when the double nearest to `cents` / 100 is the amount, that
    // decimal is its shortest text (below 10^13 dollars two amounts a cent apart never share a double),
    // and the text need not be written and read again.
    if (std::fabs(dollars) < 1e13) {
        const double cents = std::round(dollars * 100);
        if (cents / 100 == dollars)
            return Money(static_cast<qint64>(cents));
    }
    return parse(money_digits::shortestText(dollars));
}

std::optional<Money> Money::parse(const QString &text) {
    const auto decimal = money_digits::decimalOf(text);
    if (!decimal)
        return std::nullopt;
    const auto cents = money_digits::scaledInteger(*decimal, 2, money_digits::maxCentsOfAmount);
    if (!cents)
        return std::nullopt;
    return Money(*cents);
}

std::optional<Money> Money::parseExact(const QString &text) {
    const auto decimal = money_digits::decimalOf(text);
    if (!decimal)
        return std::nullopt;
    const qint64 past = -(decimal->exponent + 2); // digits past the cent
    if (past > 0) {
        const QString tail = decimal->digits.right(std::min<qint64>(past, decimal->digits.size()));
        for (const QChar digit : tail)
            if (digit != u'0')
                return std::nullopt;
    }
    return parse(text);
}

std::optional<Money> Money::fromJson(const Json &value) {
    if (value.is_number_unsigned()) {
        const auto dollars = value.get<std::uint64_t>();
        if (dollars > static_cast<std::uint64_t>(maxDollars))
            return std::nullopt;
        return Money(static_cast<qint64>(dollars) * 100);
    }
    if (value.is_number_integer()) {
        const auto dollars = value.get<qint64>();
        if (dollars > maxDollars || dollars < -maxDollars)
            return std::nullopt;
        return Money(dollars * 100);
    }
    if (value.is_number())
        return fromNumber(value.get<double>());
    if (value.is_string())
        return parse(json::toQString(value.get_ref<const std::string &>()));
    return std::nullopt;
}

std::optional<QString> Money::decimalText(const Json &value) {
    QString text;
    if (value.is_number_integer())
        text = QString::fromStdString(value.dump());
    else if (value.is_number()) {
        const double number = value.get<double>();
        if (!std::isfinite(number))
            return std::nullopt;
        text = money_digits::shortestText(number);
    } else if (value.is_string())
        text = json::toQString(value.get_ref<const std::string &>()).trimmed();
    else
        return std::nullopt;
    if (!money_digits::decimalOf(text))
        return std::nullopt;
    return text;
}

bool Money::isExactZero(const Json &value) {
    const std::optional<QString> text = decimalText(value);
    if (!text)
        return false;
    const auto decimal = money_digits::decimalOf(*text);
    return decimal && decimal->digits.isEmpty();
}

std::optional<Money> Money::fromJsonExact(const Json &value) {
    if (value.is_number_integer())
        return fromJson(value);
    const std::optional<QString> text = decimalText(value);
    if (!text)
        return std::nullopt;
    return parseExact(*text);
}

Json Money::toJson() const {
    // An amount of at most 15 digits is the shortest form of its nearest double. Whole dollars from
    // 10^15 on go out as an integer: every digit kept, and no exponent ("1e+15") in the body.
    constexpr qint64 largeWhole = 1'000'000'000'000'000;
    const qint64 dollars = cents_ / 100;
    if (cents_ % 100 == 0 && (dollars >= largeWhole || dollars <= -largeWhole))
        return Json(dollars);
    return Json(toDouble());
}

std::optional<Money> Money::product(const QString &quantity, const QString &price) {
    const auto left = money_digits::decimalOf(quantity);
    const auto right = money_digits::decimalOf(price);
    if (!left || !right)
        return std::nullopt;
    const auto exact = money_digits::productOf(*left, *right);
    if (!exact)
        return std::nullopt;
    const auto cents = money_digits::scaledInteger(*exact, 2, money_digits::maxCentsOfAmount);
    if (!cents)
        return std::nullopt;
    return Money(*cents);
}

std::optional<Money> Money::product(double quantity, double price) {
    if (!std::isfinite(quantity) || !std::isfinite(price))
        return std::nullopt;
    return product(money_digits::shortestText(quantity), money_digits::shortestText(price));
}

std::optional<Money> Money::product(const Json &quantity, const Json &price) {
    const auto textOf = [](const Json &value) -> std::optional<QString> {
        if (value.is_number_integer())
            return QString::fromStdString(value.dump());
        if (value.is_number()) {
            const double number = value.get<double>();
            if (!std::isfinite(number))
                return std::nullopt;
            return money_digits::shortestText(number);
        }
        if (value.is_string())
            return json::toQString(value.get_ref<const std::string &>());
        return std::nullopt;
    };
    const std::optional<QString> left = textOf(quantity);
    const std::optional<QString> right = textOf(price);
    if (!left || !right)
        return std::nullopt;
    return product(*left, *right);
}

QString Money::text() const {
    const bool negative = cents_ < 0;
    // The magnitude in unsigned arithmetic: the most negative amount has no positive twin.
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(cents_) : static_cast<quint64>(cents_);
    // Written from the end into a buffer: a long report writes one amount per row, each in a single
    // allocation.
    char16_t digits[24]; // a sign, 17 digits of dollars, the point and the cents, with room to spare
    char16_t *const end = std::end(digits);
    char16_t *start = end;
    const auto cents = static_cast<unsigned>(magnitude % 100);
    *--start = static_cast<char16_t>(u'0' + cents % 10);
    *--start = static_cast<char16_t>(u'0' + cents / 10);
    *--start = u'.';
    quint64 dollars = magnitude / 100;
    do {
        *--start = static_cast<char16_t>(u'0' + dollars % 10);
        dollars /= 10;
    } while (dollars > 0);
    if (negative)
        *--start = u'-';
    return QString(reinterpret_cast<const QChar *>(start), end - start);
}

Money Money::scaled(qint64 numerator, qint64 denominator) const {
    if (denominator == 0)
        return Money();
    __int128 product = static_cast<__int128>(cents_) * numerator;
    __int128 divisor = denominator;
    const bool negative = (product < 0) != (divisor < 0);
    if (product < 0)
        product = -product;
    if (divisor < 0)
        divisor = -divisor;
    const __int128 magnitude = (2 * product + divisor) / (2 * divisor);
    return Money(money_digits::clamped(negative ? -magnitude : magnitude));
}

Money Money::percent(double percent) const {
    if (!std::isfinite(percent))
        return Money();
    const auto decimal = money_digits::decimalOf(money_digits::shortestText(percent));
    if (!decimal)
        return Money();
    qint64 rateScale = 1;
    for (int place = 0; place < money_digits::ratePlaces; ++place)
        rateScale *= 10;
    const auto rate =
        money_digits::scaledInteger(*decimal, money_digits::ratePlaces, money_digits::maxRate * rateScale);
    if (!rate)
        return Money();
    return scaled(*rate, 100 * rateScale);
}

Money Money::operator+(Money other) const {
    return Money(money_digits::clamped(static_cast<__int128>(cents_) + other.cents_));
}

Money Money::operator-(Money other) const {
    return Money(money_digits::clamped(static_cast<__int128>(cents_) - other.cents_));
}

Money Money::operator*(qint64 times) const {
    return Money(money_digits::clamped(static_cast<__int128>(cents_) * times));
}
