/*
 * Turns source texts and raw errors into display texts. A call that takes a context first settles
 * the language, from the scope held on this thread or else from the registered lookup, then goes
 * on to appTextForLanguage, which picks a table, finds the text and fills its placeholders.
 * Composed texts take a detour there: they are split at their marks and each piece comes back
 * through the same function. The lookup is shared by the whole process, the scoped language by one
 * thread only.
 */
#include "core/localization.h"

#include "core/language_scope.h"
#include "core/localization_tables.h"

#include <QRegularExpression>

namespace {
LanguageLookup &languageLookup() {
    static LanguageLookup lookup = nullptr;
    return lookup;
}
// The language a LanguageScope holds on this thread; null: none.
thread_local QString scopedLanguage;
} // namespace

// currentLanguage answers from an outer scope when there is one, so a nested scope keeps that
// language even if its own context differs.
LanguageScope::LanguageScope(const QObject *context) : previous_(scopedLanguage) {
    const QString language = currentLanguage(context);
    scopedLanguage = language;
}

// Puts back what was held before; for the outermost scope that is a null string, which lets the
// lookup answer again. Nested scopes therefore have to end in reverse order, on the thread that
// made them.
LanguageScope::~LanguageScope() { scopedLanguage = previous_; }

void setLanguageLookup(LanguageLookup lookup) { languageLookup() = lookup; }

QString currentLanguage(const QObject *context) {
    if (!scopedLanguage.isNull())
        return scopedLanguage;
    const LanguageLookup lookup = languageLookup();
    return lookup ? lookup(context) : QStringLiteral("so");
}

namespace {
constexpr QChar partMark(0x1F);

// A composed text shown in `language`: its frame translated with each detail's lines translated.
QString composedForLanguage(const QString &language, const QString &text) {
    // The leading mark is cut off first, so parts[0] is the frame even when it is empty, and
    // detail i fills {v(i-1)}.
    const QStringList parts = text.mid(1).split(partMark);
    TextParams details;
    QStringList shown;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        QStringList lines = parts[i].split(u'\n');
        for (QString &line : lines)
            line = appTextForLanguage(language, line);
        shown << lines.join(u'\n');
        details.insert(QStringLiteral("v%1").arg(i - 1), shown.last());
    }
    if (parts.first().isEmpty())
        return shown.join(u'\n');
    return appTextForLanguage(language, parts.first(), details);
}
} // namespace

QString composedText(const QString &frame, const QStringList &details) {
    QString text = partMark + frame;
    for (const QString &detail : details) {
        // A mark left inside a detail would split it in two and shift the number of every detail
        // after it.
        QString plain = detail;
        plain.remove(partMark);
        text += partMark + plain;
    }
    return text;
}

bool isComposedText(const QString &text) { return text.startsWith(partMark); }

QString appTextForLanguage(const QString &language, const QString &text, const TextParams &params) {
    if (isComposedText(text))
        return composedForLanguage(language, text);
    // An exact comparison: "en-US" gets the Somali table.
    const auto &table = language == u"en" ? englishTable() : somaliTable();
    const auto found = table.constFind(text);
    const QString result = found == table.constEnd() ? text : *found;
    if (params.isEmpty() || !result.contains(u'{'))
        return result;

    static const QRegularExpression placeholder(QStringLiteral("\\{([A-Za-z0-9_]+)\\}"));
    QString out;
    qsizetype last = 0;
    auto it = placeholder.globalMatch(result);
    while (it.hasNext()) {
        const auto match = it.next();
        // One pass over the translated text: filled-in values are not scanned again, so a value
        // that itself contains "{v1}" is shown as written.
        out += QStringView(result).mid(last, match.capturedStart() - last);
        const auto value = params.constFind(match.captured(1));
        out += value == params.constEnd() ? match.captured(0) : *value;
        last = match.capturedEnd();
    }
    out += QStringView(result).mid(last);
    return out;
}

QString appText(const QObject *context, const QString &text, const TextParams &params) {
    return appTextForLanguage(currentLanguage(context), text, params);
}

QString appErrorText(const QObject *context, const QString &error) {
    if (isComposedText(error))
        return appText(context, error);
    // Only one prefix goes: "Exception: Bad state: x" leaves "Bad state: x".
    static const QRegularExpression prefix(QStringLiteral("^(Exception|Bad state|StateError):\\s*"));
    QString rest = error;
    const auto match = prefix.match(rest);
    if (match.hasMatch())
        rest = rest.mid(match.capturedLength());

    // A text either table knows is shown through the current one (a Somali source text stays Somali).
    const QString language = currentLanguage(context);
    if (englishTable().contains(rest) || somaliTable().contains(rest))
        return appTextForLanguage(language, rest);

    const QString lower = rest.toLower();
    // Tested before the network words, so "network timeout" gets the time-out message.
    if (lower.contains(u"timeout"))
        return appTextForLanguage(language, QStringLiteral("Codsigu wuu daahay. Fadlan dib u tijaabi."));
    if (lower.contains(u"socketexception") || lower.contains(u"clientexception") ||
        lower.contains(u"network"))
        return appTextForLanguage(
            language, QStringLiteral("Isku xirka ayaa go'ay. Hubi internet-ka oo dib u tijaabi."));
    return appTextForLanguage(language, QStringLiteral("Xogta lama soo rari karin. Fadlan dib u tijaabi."));
}
