#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/json_value.h"
#include "core/reply_shape_error.h"

#include <optional>
#include <string>
#include <string_view>

// Lenient readers. The service's values are loosely typed: numbers arrive as text, keys go
// missing, nulls appear where a value was expected. Every read of service data goes through these;
// none of them throws, and odd input gives the caller's fallback.
namespace json {

QString toQString(const std::string &text);
std::string toStd(const QString &text);

// The deepest nesting of arrays and objects that parse accepts.
inline constexpr int maxDepth = 256;
// The most values (numbers, texts, lists, maps, ... at any depth) that parse accepts in one text.
// The largest real replies (a customer's whole order history, a year of report rows) hold tens of
// thousands. A reply is read into records and dropped on the interface thread: half a million values
// are freed there within about 40 ms, where a 32 MiB reply of tiny values would take about 600 MB,
// seconds to parse and a visible stall to free.
inline constexpr qint64 maxValues = 500'000;

// Parses UTF-8 JSON text; nullopt when the text is not valid JSON, holds a NUL byte, nests deeper
// than maxDepth or holds more than valueLimit values. Linear time in the text's length.
std::optional<Json> parse(const QByteArray &text, qint64 valueLimit = maxValues);
// Compact JSON text (UTF-8), as the service expects it in bodies.
QByteArray dump(const Json &value);
QString dumpText(const Json &value);

// The entry under `key` when `value` is an object that holds it, else a shared null value.
const Json &field(const Json &value, std::string_view key);
bool has(const Json &value, std::string_view key); // present and not null

// Text of a string, number or boolean; nullopt for null, missing, objects and arrays.
std::optional<QString> optText(const Json &value);
QString text(const Json &value); // empty when optText gives nothing
// Any value as it is shown: a text as it is, null as empty, anything else as its JSON text.
QString shownText(const Json &value);

// The number of a plain decimal text ("12", "-7.50": digits, with a fraction after a point), read
// without building a QString; nullopt for every other form (spaces, a sign of +, an exponent, ...),
// which optNumber reads the general way. Both readings round to the nearest double alike.
std::optional<double> plainDecimal(const std::string &text);
// Numbers from numbers or numeric text ("12", " 12.5 "); nullopt otherwise.
std::optional<double> optNumber(const Json &value);
double number(const Json &value, double fallback = 0);
// Integers: whole numbers, decimals truncated toward zero, numeric text; nullopt otherwise.
std::optional<qint64> optInteger(const Json &value);
qint64 integer(const Json &value, qint64 fallback = 0);
// true/false, 1/0 (number or text), "true"/"false", "yes"/"no"; fallback otherwise.
std::optional<bool> optBoolean(const Json &value);
bool boolean(const Json &value, bool fallback = false);

// The value when it is an array, else an empty one; not a copy, so it lives as long as `value`.
const Json &list(const Json &value);
const Json &list(Json &&value) = delete; // would outlive the temporary it points into
Json object(const Json &value);          // the value when it is an object, else an empty one
QStringList textList(const Json &value);

// Key-based forms for reading records: json::text(map, "name").
inline QString text(const Json &map, std::string_view key, const QString &fallback = {}) {
    return optText(field(map, key)).value_or(fallback);
}
inline double number(const Json &map, std::string_view key, double fallback = 0) {
    return number(field(map, key), fallback);
}
inline qint64 integer(const Json &map, std::string_view key, qint64 fallback = 0) {
    return integer(field(map, key), fallback);
}
inline bool boolean(const Json &map, std::string_view key, bool fallback = false) {
    return boolean(field(map, key), fallback);
}

} // namespace json
