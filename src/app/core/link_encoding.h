#pragma once

#include <QString>

// The two ways a text is written into a link's query, each byte of its UTF-8 form either kept or
// written as "%" and two upper-case hex digits.
namespace link_encoding {

// As a form's query value: letters, digits and "-._~" kept, a space written "+", everything else
// (the "+" itself, "&", "=", line breaks, every non-ASCII letter) percent-encoded.
QString formValue(const QString &text);

// As a URI component: letters, digits and "-_.!~*'()" kept, everything else percent-encoded (a
// space is "%20").
QString uriComponent(const QString &text);

} // namespace link_encoding
