#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

// How money, figures and dates are written on every page.
namespace format {

// Amounts beyond this are no amount: no workshop figure comes near it, and writing one out with two
// decimals would give a text hundreds of digits long.
constexpr double maxAmount = 1e15;

// A number or numeric text within ±maxAmount; nullopt for anything else (also NaN and infinities).
std::optional<double> amount(const Json &value);
// "$" and the amount with two decimals; an amount out of bounds is written as 0.
QString money(double amount);
// The same for a service value: 0 when absent, not a number or out of bounds.
QString money(const Json &value);
// A figure shown as the service sent it: texts as they are, numbers in their shortest form; "0" when
// absent or null, and for a number (or numeric text) that is not finite or out of bounds.
QString figure(const Json &value);
// A date "yyyy-MM-dd[ ...]" written day first ("07-03-2025"); anything else unchanged.
QString dayFirstDate(const QString &date);

} // namespace format
