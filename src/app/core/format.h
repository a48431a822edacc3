#pragma once

#include "core/json_fwd.h"
#include "core/money.h"

#include <QString>

#include <optional>

// How money, figures and dates are written on every page.
namespace format {

// Amounts beyond this are no amount: no workshop figure comes near it, and writing one out with two
// decimals would give a text hundreds of digits long.
constexpr double maxAmount = 1e15;

// A number or numeric text within ±maxAmount; nullopt for anything else (also NaN and infinities).
std::optional<double> amount(const Json &value);
// "$" and the amount with two decimals ("$12.34", "$-0.50"); never "$-0.00".
QString money(Money amount);
// The same for a double, rounded to the cent half away from zero (Money::fromNumber); an amount out
// of bounds is written as 0.
QString money(double amount);
// The same for a service value: 0 when absent, not a number or out of bounds.
QString money(const Json &value);
// A figure shown as the service sent it: texts as they are, numbers in their shortest form; "0" when
// absent or null, and for a number (or numeric text) that is not finite or out of bounds.
QString figure(const Json &value);
// A number in its shortest plain decimal form, never with an exponent: 100000, 2.5, 0.1, -3,
// 0.0000001. "0" for a number that is not finite (and for -0).
QString plainNumber(double value);
// The same with at least one decimal place, as a decimal field shows it: 25.0, 2.5, 100000.0.
QString decimalNumber(double value);
// A date "yyyy-MM-dd[ ...]" written day first ("07-03-2025"); anything else unchanged.
QString dayFirstDate(const QString &date);

} // namespace format
