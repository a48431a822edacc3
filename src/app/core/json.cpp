#include "core/json.h"

#include <cmath>
#include <limits>

namespace json {

QString toQString(const std::string &text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toStd(const QString &text) { return text.toStdString(); }

namespace {
// True when arrays and objects nest deeper than maxDepth anywhere in the text. Brackets inside
// strings do not count. Text that is not JSON may be judged wrongly only after the point where the
// parser rejects it anyway.
bool nestsTooDeep(const QByteArray &text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}
} // namespace

std::optional<Json> parse(const QByteArray &text) {
    // Copying, writing and comparing values recurse once per level: deep nesting from outside would
    // run the stack out.
    if (nestsTooDeep(text))
        return std::nullopt;
    Json value = Json::parse(text.constBegin(), text.constEnd(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

QByteArray dump(const Json &value) {
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QString dumpText(const Json &value) { return QString::fromUtf8(dump(value)); }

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
        bool ok = false;
        const double n = toQString(value.get_ref<const std::string &>()).trimmed().toDouble(&ok);
        if (ok && std::isfinite(n))
            return n;
    }
    return std::nullopt;
}

double number(const Json &value, double fallback) { return optNumber(value).value_or(fallback); }

std::optional<qint64> optInteger(const Json &value) {
    if (value.is_number_integer())
        return value.is_number_unsigned()
                   ? static_cast<qint64>(std::min<std::uint64_t>(value.get<std::uint64_t>(),
                                                                 std::numeric_limits<qint64>::max()))
                   : value.get<qint64>();
    const auto n = optNumber(value);
    if (!n || std::fabs(*n) >= 9.2e18)
        return std::nullopt;
    return static_cast<qint64>(std::trunc(*n));
}

qint64 integer(const Json &value, qint64 fallback) { return optInteger(value).value_or(fallback); }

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

Json list(const Json &value) { return value.is_array() ? value : Json::array(); }

Json object(const Json &value) { return value.is_object() ? value : Json::object(); }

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
