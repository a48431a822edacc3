/*
 * Writes text into a link's query by walking its UTF-8 bytes; both public functions share one
 * encoder and differ only in the punctuation they keep and in how a space comes out.
 */
#include "core/link_encoding.h"

#include <QByteArray>

#include <cstring>

namespace {

bool isAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

QString percentEncoded(const QString &text, const char *kept, bool spaceAsPlus) {
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        // strchr also finds the terminating zero of `kept`, so without the '\0' test a NUL byte
        // would pass through raw instead of becoming "%00".
        if (isAsciiAlnum(c) || (c != '\0' && std::strchr(kept, c) != nullptr)) {
            out.append(c);
        } else if (c == ' ' && spaceAsPlus) {
            out.append('+');
        } else {
            // Unsigned first, since a negative char would index outside `hex`; byte 0xC3 gives
            // "%C3".
            const auto byte = static_cast<unsigned char>(c);
            out.append('%');
            out.append(hex[byte >> 4]);
            out.append(hex[byte & 0x0F]);
        }
    }
    return QString::fromLatin1(out);
}

} // namespace

namespace link_encoding {

QString formValue(const QString &text) { return percentEncoded(text, "-._~", true); }

QString uriComponent(const QString &text) { return percentEncoded(text, "-_.!~*'()", false); }

} // namespace link_encoding
