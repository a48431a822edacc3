#pragma once

#include "core/json_value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <string>
#include <string_view>

// Strict reads of JSON for checks: a value reads only as what it is, never converted (no number read
// as a text, no missing key read as null), so that a check sees exactly what was sent or answered.
// (The program's own readers, lenient on purpose, are tested on their own.)
namespace testing {

// Compact JSON text (UTF-8), as bodies are sent.
inline QByteArray jsonBytes(const Json &value) {
    const std::string text = value.dump();
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}
inline QString jsonText(const Json &value) { return QString::fromUtf8(jsonBytes(value)); }

// The value of JSON text; a discarded value (`is_discarded()`, equal to no value, written
// "<discarded>") when the text is not JSON.
inline Json jsonOf(QByteArrayView text) { return Json::parse(text.begin(), text.end(), nullptr, false); }

// The entry under `key` of a map; a discarded value when `map` is no map or has no such key.
inline const Json &entryAt(const Json &map, std::string_view key) {
    static const Json missing(Json::value_t::discarded);
    if (!map.is_object())
        return missing;
    const auto it = map.find(key);
    return it == map.end() ? missing : *it;
}

// The text under `key` of a map. Anything else reads as a note of what is there, "<missing>" or
// "<not a text: VALUE>" (VALUE as JSON text), which no expected text equals and a failed check shows.
inline QString textAt(const Json &map, std::string_view key) {
    const Json &entry = entryAt(map, key);
    if (entry.is_discarded())
        return QStringLiteral("<missing>");
    if (!entry.is_string())
        return QStringLiteral("<not a text: %1>").arg(jsonText(entry));
    return QString::fromStdString(entry.get_ref<const std::string &>());
}

} // namespace testing
