#include "data/sms/single_sms_budget.h"

#include <QSet>

namespace {

// The characters that cost one unit: printable ASCII but for the nine below, the 39 letters and signs
// of the default alphabet outside ASCII (the capital C with cedilla only), line feed and carriage
// return.
const QSet<char32_t> &basicSet() {
    static const QSet<char32_t> set = [] {
        QSet<char32_t> built;
        const QString outside = QStringLiteral("[\\]^`{|}~");
        for (char32_t c = 32; c <= 126; ++c)
            if (!outside.contains(QChar(static_cast<char16_t>(c))))
                built.insert(c);
        const QString letters = QStringLiteral("£¥èéùìòÇØøÅåΔΦΓΛΩΠΨΣΘΞÆæßÉ¤¡ÄÖÑÜ§¿äöñüà");
        for (const QChar letter : letters)
            built.insert(letter.unicode());
        built.insert(10);
        built.insert(13);
        return built;
    }();
    return set;
}

// The extension table's characters, which cost two units: form feed, [ \ ] ^ { | } ~ and the euro sign.
const QSet<char32_t> &extendedSet() {
    static const QSet<char32_t> set{12, 91, 92, 93, 94, 123, 124, 125, 126, 0x20AC};
    return set;
}

bool isHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

} // namespace

SingleSmsBudget SingleSmsBudget::analyze(const QString &text) {
    const qsizetype size = text.size();
    bool valid = true;
    // Surrogates: every high one must be followed by a low one, and no low one may stand alone.
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text.at(i).unicode();
        if (isHigh(unit)) {
            if (i + 1 < size && isLow(text.at(i + 1).unicode()))
                ++i;
            else
                valid = false;
        } else if (isLow(unit)) {
            valid = false;
        }
    }
    const QSet<char32_t> &basic = basicSet();
    const QSet<char32_t> &extended = extendedSet();
    bool gsm = true;
    int units = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text.at(i).unicode();
        char32_t point = unit;
        if (isHigh(unit) && i + 1 < size && isLow(text.at(i + 1).unicode())) {
            point = (char32_t(unit - 0xD800) << 10) + (text.at(i + 1).unicode() - 0xDC00) + 0x10000;
            ++i;
        }
        if ((point < 32 && point != 10 && point != 12 && point != 13) || (point >= 127 && point <= 159))
            valid = false;
        if (!gsm)
            continue;
        if (basic.contains(point))
            units += 1;
        else if (extended.contains(point))
            units += 2;
        else
            gsm = false;
    }
    return SingleSmsBudget(gsm, gsm ? units : static_cast<int>(size), valid);
}

int SingleSmsBudget::parts() const {
    if (units_ == 0)
        return 0;
    if (units_ <= limit())
        return 1;
    const int part = isGsm_ ? gsmPart : unicodePart;
    return (units_ + part - 1) / part;
}
