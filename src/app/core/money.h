#pragma once

#include "core/json_fwd.h"

#include <QString>
#include <QtGlobal>

#include <compare>
#include <limits>
#include <optional>

// An amount of money in whole cents. Every sum, comparison and check of money goes through it, so
// that 1.10 + 6.60 is 7.70 and not a binary fraction a hair below it. Amounts come in once (from the
// service's numbers or texts, or from what the user typed), are rounded to the cent there, half away
// from zero, and go out as the service expects them (`toDouble` for a JSON number, which writes 7.7
// as 7.7) or as they are shown (`format::money`).
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { return Money(cents); }

    // Amounts beyond this many dollars are no amount (as format::maxAmount).
    static constexpr qint64 maxDollars = 1'000'000'000'000'000;

    // A finite number within ±maxDollars, to the cent; nullopt otherwise. The number is read in its
    // shortest decimal form, so 1.005 (stored as 1.00499999...) gives 1.01 as a person would expect.
    static std::optional<Money> fromNumber(double dollars);
    // fromNumber, or 0 for what it refuses: for a figure already read leniently from the service.
    static Money of(double dollars) { return fromNumber(dollars).value_or(Money()); }
    // An amount already held in cents, as it is (a figure that became Money where it was read).
    static constexpr Money of(Money amount) { return amount; }
    // A decimal text with blanks around it allowed ("12", "-3.5", ".25", "1e3"); nullopt for
    // anything else ("1,500", "$200", "abc", "nan", empty) and for amounts beyond ±maxDollars.
    // Digits past the cent are rounded half away from zero.
    static std::optional<Money> parse(const QString &text);
    // parse, for an amount that must be a whole number of cents as typed: nullopt also when a digit
    // past the cent is not zero ("0.001", "1.005"; "2.500" is 2.50).
    static std::optional<Money> parseExact(const QString &text);
    // A service value: a number, or a text that parse accepts; nullopt otherwise (null, absent too).
    static std::optional<Money> fromJson(const Json &value);
    // fromJson, for an amount that is written back as it came: nullopt also when the value is not a
    // whole number of cents as sent (2.675, "0.004"; a number is read in its shortest decimal form).
    static std::optional<Money> fromJsonExact(const Json &value);
    // fromJson, or 0 for what it refuses: an amount of a record read leniently from the service.
    static Money ofJson(const Json &value) { return fromJson(value).value_or(Money()); }
    // A service value as exact decimal text: a number in its shortest decimal form (a whole number
    // as its digits), a numeric text trimmed; nullopt for anything parse refuses.
    static std::optional<QString> decimalText(const Json &value);
    // A service value that is exactly zero as written (0, 0.0, "0.000"); false for "0.004", which
    // rounds to no cents but is a price, and for anything that is no number.
    static bool isExactZero(const Json &value);

    // A quantity times a price, the one way every line amount is made: the exact decimal product of
    // the two as written, rounded once to the cent, half away from zero (2.5 × 3.33 is 8.325, so
    // 8.33; 1.5 × 0.15 is 0.225, so 0.23). Texts are read as parse reads them, doubles in their
    // shortest decimal form, service values as fromJson reads them; nullopt when either is no number
    // or the product is beyond ±maxDollars.
    static std::optional<Money> product(const QString &quantity, const QString &price);
    static std::optional<Money> product(double quantity, double price);
    static std::optional<Money> product(const Json &quantity, const Json &price);

    constexpr qint64 cents() const { return cents_; }
    // The nearest double: 770 cents gives 7.7, which a JSON body writes as 7.7.
    double toDouble() const { return static_cast<double>(cents_) / 100.0; }
    // The JSON number of a request body with exactly these cents: the double whose shortest form is
    // the amount's decimal (7.7, 2.68, 1500.0); whole dollars from 10^15 on as an integer
    // (1000000000000000), every digit kept and no exponent.
    Json toJson() const;
    // "12.34", "-0.50", "0.00": two decimals, no sign for zero.
    QString text() const;

    // The amount times `numerator` / `denominator`, rounded half away from zero to the cent; zero
    // for a zero denominator. Exact for any operands (the product is held in 128 bits).
    Money scaled(qint64 numerator, qint64 denominator) const;
    // `percent` of the amount (a tax at 7.5 %), rounded half away from zero to the cent. The rate is
    // read in its shortest decimal form, so 7.5 and 0.1 are exact; zero for a rate that is no
    // finite number.
    Money percent(double percent) const;

    constexpr bool isZero() const { return cents_ == 0; }
    // Sums, differences and products saturate at the ends of the cent range instead of wrapping: an absurd
    // quantity gives an absurd amount, never a negative one.
    Money operator-() const { return Money(cents_ == minCents ? maxCents : -cents_); }
    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money operator*(qint64 times) const;
    Money &operator+=(Money other) { return *this = *this + other; }
    Money &operator-=(Money other) { return *this = *this - other; }
    constexpr auto operator<=>(const Money &other) const = default;
    constexpr bool operator==(const Money &other) const = default;

private:
    static constexpr qint64 maxCents = std::numeric_limits<qint64>::max();
    static constexpr qint64 minCents = std::numeric_limits<qint64>::min();
    constexpr explicit Money(qint64 cents) : cents_(cents) {}
    qint64 cents_ = 0;
};
