/*
 * Turns reply bytes into a Json value under limits on count and nesting, and reads values back
 * leniently. parse drives nlohmann's SAX reader, whose events pass through LimitedBuilder into the
 * library's own tree builder. The opt readers give nullopt for what they cannot convert, and text,
 * number, integer and boolean put a fallback in its place. field and list refer to shared static
 * values when there is nothing to return, so lookups can be chained without checks.
 */
#include "core/json.h"
#include "core/optional_json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace json {

QString toQString(const std::string &text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toStd(const QString &text) { return text.toStdString(); }

namespace {

// Builds the value as nlohmann's own parser does, counting values and nesting on the way: it stops
// at the first value past the limit, so that a hostile reply costs no more memory and time than the
// limit allows. Copying, writing and comparing values recurse once per level: deep nesting from
// outside would run the stack out.
class LimitedBuilder {
public:
    using Dom = nlohmann::detail::json_sax_dom_parser<Json>;

    // The false turns off exceptions in nlohmann's builder: malformed text makes sax_parse return
    // false instead of throwing.
    LimitedBuilder(Json &result, qint64 valueLimit) : dom_(result, false), valueLimit_(valueLimit) {}

    bool null() { return counted() && dom_.null(); }
    bool boolean(bool value) { return counted() && dom_.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return counted() && dom_.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return counted() && dom_.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const std::string &text) {
        return counted() && dom_.number_float(value, text);
    }
    bool string(std::string &value) { return counted() && dom_.string(value); }
    bool binary(Json::binary_t &value) { return counted() && dom_.binary(value); }
    bool start_object(std::size_t size) { return counted() && deeper() && dom_.start_object(size); }
    // A key is not counted, but its value is: {"a":1} counts two, the object and the 1.
    bool key(std::string &value) { return dom_.key(value); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t size) { return counted() && deeper() && dom_.start_array(size); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    bool parse_error(std::size_t position, const std::string &token,
                     const nlohmann::detail::exception &error) {
        return dom_.parse_error(position, token, error);
    }

private:
    // Counts before comparing, so with a limit of 3 the fourth value returns false, and a false
    // from an event ends sax_parse.
    bool counted() { return ++values_ <= valueLimit_; }
    // Depth is the number of containers open at once, which the end events lower again: [[],[]]
    // reaches 2, not 3.
    bool deeper() { return ++depth_ <= maxDepth; }

    Dom dom_;
    const qint64 valueLimit_;
    qint64 values_ = 0;
    int depth_ = 0;
};

} // namespace

// Takes the whole text or nothing: an optional minus, digits, then optionally a dot with digits
// after it. "-12.50" passes; "+1", ".5", "5." and " 1" give nullopt.
std::optional<double> plainDecimal(const std::string &text) {
    const char *const begin = text.data();
    const char *const end = begin + text.size();
    const auto digitsFrom = [end](const char *at) {
        while (at != end && *at >= '0' && *at <= '9')
            ++at;
        return at;
    };
    const char *at = begin != end && *begin == '-' ? begin + 1 : begin;
    const char *wholeEnd = digitsFrom(at);
    if (wholeEnd == at)
        return std::nullopt;
    at = wholeEnd;
    if (at != end && *at == '.') {
        const char *fractionEnd = digitsFrom(at + 1);
        if (fractionEnd == at + 1)
            return std::nullopt;
        at = fractionEnd;
    }
    // from_chars ignores the locale but also reads exponents. For "1e3" it stops at the end, while
    // `at` still stands on the "e", so the test of `at` is what rejects it.
    double number = 0;
    const auto [stop, error] = std::from_chars(begin, end, number);
    if (at != end || stop != end || error != std::errc() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<Json> parse(const QByteArray &text, qint64 valueLimit) {
    // nlohmann's reader takes a NUL byte for the end of the text: `{"id":1}\0<html>` would read as
    // {"id":1}. A NUL byte is never part of JSON text (inside a string it must be written \u0000).
    if (text.contains('\0'))
        return std::nullopt;
    Json value;
    LimitedBuilder builder(value, valueLimit);
    // Text left over after the value also fails here. A failed parse may leave a partly built tree
    // in `value`, which is dropped; the text `null` succeeds and yields a null Json.
    if (!Json::sax_parse(text.constBegin(), text.constEnd(), &builder))
        return std::nullopt;
    return value;
}

QByteArray dump(const Json &value) {
    // Bytes that are not valid UTF-8 are written as the replacement character; the default handler
    // would throw on them.
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QString dumpText(const Json &value) { return QString::fromUtf8(dump(value)); }

QString shownText(const Json &value) {
    if (value.is_null())
        return {};
    if (value.is_string())
        return toQString(value.get<std::string>());
    return dumpText(value);
}

// The result refers into `value` when the key is found, so `value` must outlive it. A missing key,
// an explicit null and a value that is no object all look the same to the caller.
const Json &field(const Json &value, std::string_view key) {
    static const Json null;
    if (!value.is_object())
        return null;
    const auto it = value.find(key);
    return it == value.end() ? null : *it;
}

bool has(const Json &value, std::string_view key) { return !field(value, key).is_null(); }

std::optional<QString> optText(const Json &value) {
    if (value.is_string())
        return toQString(value.get_ref<const std::string &>());
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    // Unsigned values are read separately because those above the signed maximum would not fit in
    // qint64.
    if (value.is_number_integer()) // the same digits as its JSON text
        return value.is_number_unsigned() ? QString::number(value.get<quint64>())
                                          : QString::number(value.get<qint64>());
    if (value.is_number())
        return toQString(value.dump());
    return std::nullopt;
}

QString text(const Json &value) { return optText(value).value_or(QString()); }

std::optional<double> optNumber(const Json &value) {
    if (value.is_number()) {
        const double n = value.get<double>();
        return std::isfinite(n) ? std::optional<double>(n) : std::nullopt;
    }
    if (value.is_string()) {
        const std::string &text = value.get_ref<const std::string &>();
        // Plain decimals are tried first; Qt then takes the looser forms, such as " 1e3 " for
        // 1000. Its "inf" and "nan" are stopped by the finite check.
        if (const std::optional<double> plain = plainDecimal(text))
            return plain;
        bool ok = false;
        const double n = toQString(text).trimmed().toDouble(&ok);
        if (ok && std::isfinite(n))
            return n;
    }
    return std::nullopt;
}

double number(const Json &value, double fallback) { return optNumber(value).value_or(fallback); }

std::optional<qint64> optInteger(const Json &value) {
    // Integers skip the double, which would round them above 2^53. An unsigned value past the
    // qint64 maximum is clamped to it.
    if (value.is_number_integer())
        return value.is_number_unsigned()
                   ? static_cast<qint64>(std::min<std::uint64_t>(value.get<std::uint64_t>(),
                                                                 std::numeric_limits<qint64>::max()))
                   : value.get<qint64>();
    // Fractions and numeric text go through double and are cut toward zero: "-2.7" gives -2. The
    // bound, just under the qint64 maximum, keeps the cast defined.
    const auto n = optNumber(value);
    if (!n || std::fabs(*n) >= 9.2e18)
        return std::nullopt;
    return static_cast<qint64>(std::trunc(*n));
}

qint64 integer(const Json &value, qint64 fallback) { return optInteger(value).value_or(fallback); }

// Numbers count only when exactly 1 or 0; a 2 gives nullopt and so the caller's fallback. Text is
// trimmed and lowercased first, so " YES " is true.
std::optional<bool> optBoolean(const Json &value) {
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number()) {
        const double n = value.get<double>();
        if (n == 1)
            return true;
        if (n == 0)
            return false;
        return std::nullopt;
    }
    if (value.is_string()) {
        const QString t = toQString(value.get_ref<const std::string &>()).trimmed().toLower();
        if (t == u"true" || t == u"1" || t == u"yes")
            return true;
        if (t == u"false" || t == u"0" || t == u"no")
            return false;
    }
    return std::nullopt;
}

bool boolean(const Json &value, bool fallback) { return optBoolean(value).value_or(fallback); }

const Json &list(const Json &value) {
    static const Json empty = Json::array();
    return value.is_array() ? value : empty;
}

Json object(const Json &value) { return value.is_object() ? value : Json::object(); }

// Items without a text form (null, objects, arrays) are skipped, so positions can shift:
// ["a",null,2] gives "a" and "2".
QStringList textList(const Json &value) {
    QStringList out;
    if (!value.is_array())
        return out;
    for (const auto &item : value)
        if (const auto t = optText(item))
            out << *t;
    return out;
}

} // namespace json

OptionalJson::OptionalJson(Json value) : value_(std::make_shared<const Json>(std::move(value))) {}

// Throws only when no value is held; a held JSON null is a value and is returned.
const Json &OptionalJson::value() const {
    if (!value_)
        throw std::bad_optional_access();
    return *value_;
}
