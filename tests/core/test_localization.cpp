// Texts in Somali and English, error texts, and the small text helpers.
#include "core/error_translator.h"
#include "core/language_scope.h"
#include "core/localization.h"
#include "core/localization_tables.h"
#include "core/texts/text_parts.h"
#include "data/settings/theme_provider.h"
#include "test_main.h"
#include <platform/platform_registry.h>
#include <platform/preferences.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>

namespace {
// Sorted, so that a translation may put its placeholders in another order; repeats are kept, so
// the counts must agree too. "{v0} of {v1}" and "{v1}: {v0}" both give {v0}, {v1}, while a text
// that uses {v0} twice matches only one that does the same.
QStringList placeholders(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral("\\{[A-Za-z0-9_]+\\}|%[0-9]+"));
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found << it.next().captured(0);
    found.sort();
    return found;
}

// The texts the code passes as literals to appText (its second argument), read from the sources.
struct ShownText {
    // Path relative to the scanned root, so that a report reads the same wherever the sources lie.
    QString file;
    // The text as the program would hold it: escapes decoded and split literals joined, which is
    // the form the tables have as key.
    QString text;
};

// A C++ token: an identifier, a string literal (adjacent ones joined, escapes decoded) or one
// punctuation character. Comments, character literals and numbers are skipped.
struct Token {
    enum Kind { identifier, string, punctuation } kind;
    // For a string this is its content alone, without the quotes or an encoding prefix.
    QString text;
};

// The bound of 128 comes first because isxdigit is only defined for values that fit an unsigned
// char (or EOF); a larger code unit must not reach it.
bool isHex(QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); }

// Turns what stands between the quotes into the text it means. It is gathered as UTF-8 bytes and
// not as characters because a \x escape names one byte, and several of them together may make up
// one character.
QString decodedLiteral(QStringView body) {
    QByteArray bytes;
    for (qsizetype i = 0; i < body.size(); ++i) {
        // A backslash with nothing after it starts no escape and is kept as a plain character, so
        // body[++i] below stays within the text.
        if (body[i] != u'\\' || i + 1 == body.size()) {
            // A run of plain characters at once, so that a surrogate pair stays whole.
            qsizetype end = i + 1;
            while (end < body.size() && body[end] != u'\\')
                ++end;
            bytes += body.mid(i, end - i).toUtf8();
            // Leaves i on the last character taken, as the loop's own ++i steps to the next one.
            i = end - 1;
            continue;
        }
        const QChar next = body[++i];
        const auto hex = [&](qsizetype digits) {
            const uint value = body.mid(i + 1, digits).toUInt(nullptr, 16);
            i += digits;
            return value;
        };
        switch (next.unicode()) {
        case u'n':
            bytes += '\n';
            break;
        case u't':
            bytes += '\t';
            break;
        case u'r':
            bytes += '\r';
            break;
        case u'u':
            bytes += QString::fromUcs4(std::array<char32_t, 1>{char32_t(hex(4))}.data(), 1).toUtf8();
            break;
        // Eight digits can name a character outside the basic plane, such as \U0001F680; fromUcs4
        // turns it into the surrogate pair a QString needs.
        case u'U':
            bytes += QString::fromUcs4(std::array<char32_t, 1>{char32_t(hex(8))}.data(), 1).toUtf8();
            break;
        case u'x': {
            qsizetype digits = 0;
            while (i + 1 + digits < body.size() && isHex(body[i + 1 + digits]))
                ++digits;
            bytes += char(hex(digits));
            break;
        }
        default:
            // An escaped quote or backslash stands for itself.
            bytes += QString(next).toUtf8();
            break;
        }
    }
    // Decoded only here, once all bytes are together: done piece by piece, a character written as
    // several \x escapes would come out broken.
    return QString::fromUtf8(bytes);
}

// Splits C++ source just far enough to find calls and their literals. Each round of the loop looks
// at one character, picks the kind of run that starts there and moves i past it; an unfinished
// comment or literal runs to the end of the source.
QList<Token> tokensOf(const QString &source) {
    QList<Token> tokens;
    // Joins a string to the one before it, as the compiler does with adjacent literals. Spaces,
    // line breaks and comments add no token, so literals split over several lines still meet here.
    const auto add = [&tokens](Token::Kind kind, QString text) {
        if (kind == Token::string && !tokens.isEmpty() && tokens.last().kind == Token::string)
            tokens.last().text += text;
        else
            tokens.append({kind, std::move(text)});
    };
    const qsizetype n = source.size();
    // Past the end this gives a null character, so looking one ahead needs no check of its own.
    const auto at = [&source, n](qsizetype k) { return k < n ? source[k] : QChar(); };
    const auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    // The prefixes a literal may have before its quote. Empty counts as well, for a plain raw
    // literal: R without its R leaves nothing.
    const auto encoding = [](QStringView prefix) {
        return prefix.isEmpty() || prefix == u"u8" || prefix == u"u" || prefix == u"U" || prefix == u"L";
    };
    // The end of a quoted run that began at `from` (after its opening quote), escapes skipped.
    const auto closing = [&source, n](qsizetype from, QChar quote) {
        // A backslash takes the next character with it, so \" does not end the run. That step of
        // two can pass the end of the source, hence the std::min.
        while (from < n && source[from] != quote)
            from += source[from] == u'\\' ? 2 : 1;
        return std::min(from, n);
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = source[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'/' && at(i + 1) == u'/') {
            // Stops on the line break, which the next round skips as a space.
            const qsizetype end = source.indexOf(u'\n', i);
            i = end < 0 ? n : end;
        } else if (c == u'/' && at(i + 1) == u'*') {
            const qsizetype end = source.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c.isDigit()) {
            // Digits are tested before words because isWord accepts them too. A quote followed by
            // a hex digit belongs to the number: in 1'000 it would otherwise open a character
            // literal and swallow the code up to the next quote.
            while (i < n &&
                   (isWord(source[i]) || source[i] == u'.' || (source[i] == u'\'' && isHex(at(i + 1)))))
                ++i;
        } else if (isWord(c)) {
            qsizetype end = i;
            while (end < n && isWord(source[end]))
                ++end;
            const QStringView name = QStringView(source).mid(i, end - i);
            // Only a quote directly after the word makes it a prefix; with a space between them it
            // is an ordinary identifier.
            const bool quoted = at(end) == u'"';
            if (quoted && name.endsWith(u'R') && encoding(name.chopped(1))) {
                // A raw literal ends at a parenthesis, its own delimiter and a quote. For
                // R"re(a"b)re" the delimiter between the quote and the parenthesis is re, so close
                // is )re" and the inner quote ends nothing. The content is added without
                // decodedLiteral, since a backslash in it is a plain character.
                const qsizetype open = source.indexOf(u'(', end);
                const QString close = u')' + source.mid(end + 1, open - end - 1) + u'"';
                const qsizetype stop = source.indexOf(close, open);
                add(Token::string, source.mid(open + 1, (stop < 0 ? n : stop) - open - 1));
                i = stop < 0 ? n : stop + close.size();
            } else if (quoted && encoding(name)) {
                // No token for the prefix: one between two literals such as u"a" u"b" would keep
                // add from joining them.
                i = end; // the literal follows
            } else {
                add(Token::identifier, name.toString());
                i = end;
            }
        } else if (c == u'"') {
            // The index of the closing quote, or n when there is none; i then ends past n, which
            // also ends the loop.
            const qsizetype end = closing(i + 1, u'"');
            add(Token::string, decodedLiteral(QStringView(source).mid(i + 1, end - i - 1)));
            i = end + 1;
        } else if (c == u'\'') {
            // Skipped as a whole, so that the quote inside '"' does not open a string and turn the
            // rest of the file inside out.
            i = closing(i + 1, u'\'') + 1;
        } else {
            // One character per token, so "::" and "->" are two tokens each, and a call is
            // recognised by its name and the parenthesis after it, whatever stands before the
            // name.
            add(Token::punctuation, QString(c));
            ++i;
        }
    }
    return tokens;
}

// The literal second arguments of appText, appTextForLanguage and textFollowsTheme: "text", u"text" or
// QStringLiteral("text"), each possibly split into adjacent literals; and every literal passed to a form
// page's setSourceTitles.
QStringList literalTexts(const QList<Token> &tokens) {
    QStringList texts;
    // False past the last token, so the checks below may look several tokens ahead without a
    // bound. A null text, the default, accepts a token of the given kind with any text.
    const auto is = [&tokens](qsizetype at, Token::Kind kind, QStringView text = {}) {
        return at < tokens.size() && tokens[at].kind == kind && (text.isNull() || tokens[at].text == text);
    };
    // Every literal among a call's arguments, to its closing parenthesis (both sides of a choice).
    const auto allLiterals = [&](qsizetype at) {
        // Must start on the call's opening parenthesis: that one raises depth to 1, and the
        // parenthesis that brings it back to 0 ends the call. In f(a ? g("x") : g("y"), "z") the
        // depth goes 1, 2, 1, 2, 1, 0 and x, y and z are all taken.
        for (int depth = 0; at < tokens.size(); ++at) {
            const QString &t = tokens[at].text;
            if (tokens[at].kind == Token::string)
                texts << t;
            else if (tokens[at].kind == Token::punctuation && t == u"(")
                ++depth;
            else if (tokens[at].kind == Token::punctuation && t == u")" && --depth == 0)
                return;
        }
    };
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        // A form page's titles are source texts the page translates itself, and so are the frame and
        // the literal details of a composed text.
        if ((is(i, Token::identifier, u"setSourceTitles") || is(i, Token::identifier, u"composedText")) &&
            is(i + 1, Token::punctuation, u"(")) {
            // The main loop then goes on with the next token and not after the call, so a call
            // nested among these arguments is looked at in its own right.
            allLiterals(i + 1);
            continue;
        }
        if (!(is(i, Token::identifier, u"appText") || is(i, Token::identifier, u"appTextForLanguage") ||
              is(i, Token::identifier, u"textFollowsTheme")) ||
            !is(i + 1, Token::punctuation, u"("))
            continue;
        // Skip the first argument, to the comma at the call's own depth.
        qsizetype at = i + 2;
        // Counted from inside the call, so 0 means its own argument list. In appText(context(a,
        // b), u"x") the comma between a and b is passed at depth 1, and the one after the inner
        // parenthesis is found at depth 0.
        int depth = 0;
        for (; at < tokens.size(); ++at) {
            const QString &t = tokens[at].text;
            if (tokens[at].kind != Token::punctuation)
                continue;
            // Square and curly brackets count as well as round ones, because a subscript, a braced
            // list or a lambda body may hold commas of its own. A closing bracket met at depth 0
            // is the end of the call: it had one argument only.
            if (t == u"(" || t == u"[" || t == u"{")
                ++depth;
            else if ((t == u")" || t == u"]" || t == u"}") && depth-- == 0)
                break;
            else if (t == u"," && depth == 0)
                break;
        }
        // Reached without a comma when the call has a single argument or the tokens ran out;
        // neither holds a text to check.
        if (!is(at, Token::punctuation, u","))
            continue;
        ++at;
        // The second argument counts only when it starts with a literal, bare or in
        // QStringLiteral. A variable, as in appText(this, title_), adds nothing, and neither does
        // a declaration's parameter. tokensOf has already joined split literals, so one string
        // token holds the whole text.
        if (is(at, Token::identifier, u"QStringLiteral") && is(at + 1, Token::punctuation, u"(") &&
            is(at + 2, Token::string) && is(at + 3, Token::punctuation, u")"))
            texts << tokens[at + 2].text;
        else if (is(at, Token::string))
            texts << tokens[at].text;
    }
    return texts;
}

// Walks the .cpp and .h files below root and gathers the literal texts of each, in the order they
// stand in a file. A text shown in several places is listed once for each of them, so that every
// place can be named.
QList<ShownText> shownTexts(const QString &root) {
    QList<ShownText> shown;
    QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // Matched against the full path: a root that itself lies below such a folder would yield
        // nothing.
        if (path.contains(QStringLiteral("/core/texts/")))
            continue;
        QFile file(path);
        // A file that cannot be opened is passed over quietly, so a caller that relies on a full
        // scan has to check how much came back, as everyShownTextHasAnEntry does.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString relative = QDir(root).relativeFilePath(path);
        for (const QString &text : literalTexts(tokensOf(QString::fromUtf8(file.readAll()))))
            shown.append({relative, text});
    }
    return shown;
}
} // namespace

// The shown texts that neither table knows, as "file: \"text\"".
QStringList missingEntries(const QList<ShownText> &shown) {
    QStringList missing;
    for (const ShownText &text : shown) {
        // An entry in one table is enough, because a source text may be written in either language
        // and needs a translation only into the other.
        if (!englishTable().contains(text.text) && !somaliTable().contains(text.text))
            missing << text.file + QStringLiteral(": \"") + text.text + u'"';
    }
    return missing;
}

// Qt Test calls a slot whose name ends in _data first and then runs the slot of the same name once
// for each row it added. The two names must match, and so must the column names and the variables
// in QFETCH with their types. A failed QVERIFY or QCOMPARE leaves the slot at once.
class TestLocalization : public QObject {
    Q_OBJECT
private slots:
    // Every text the code passes to appText as a literal has an entry: a Somali source text its
    // English, an English text its Somali.
    void everyShownTextHasAnEntry() {
        const QList<ShownText> shown = shownTexts(QStringLiteral(QUORVANE_SOURCE_DIR "/src"));
        // Without this a scan that found nothing, say through a wrong path, would pass, since an
        // empty list has no missing entries.
        QVERIFY2(shown.size() > 300, qPrintable(QString::number(shown.size())));
        const QStringList missing = missingEntries(shown);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
    }

    // A composed text's frame and literal details are checked as any shown text: parts without an
    // entry are named, parts with one pass.
    void composedTextsPartsNeedEntries() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("holder.cpp")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Two literals without an entry and one frame that has one. The other details, whatOf(e)
        // and text, are no literals and must not be reported.
        file.write("message_ = composedText(QStringLiteral(\"Frame with no entry: {v0}\"),\n"
                   "                        {QStringLiteral(\"Detail with no entry\"), whatOf(e)});\n"
                   "error_ = composedText(QStringLiteral(\"Cilad xogta shaqaalaha: {v0}\"), {text});\n");
        // Closed before the scan, which opens the file again by its path: what is still in the
        // write buffer would not be seen there.
        file.close();
        QCOMPARE(missingEntries(shownTexts(dir.path())),
                 (QStringList{"holder.cpp: \"Frame with no entry: {v0}\"",
                              "holder.cpp: \"Detail with no entry\""}));
    }

    // Each part of a composed text is translated on its own: the frame, and every line of each detail;
    // a part the tables do not know stays as it is.
    void composedTextsTranslatePartByPart_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("somali");
        QTest::addColumn<QString>("english");
        // The detail is a source text with an entry of its own. Somali shows it as it was written,
        // while English shows the table's text for both the frame and the detail.
        QTest::newRow("frame and a known detail")
            << composedText("Cilad xogta shaqaalaha: {v0}", {"No respond. Fadlan dib u isku day."})
            << "Cilad xogta shaqaalaha: No respond. Fadlan dib u isku day."
            << "Staff record error: No response. Please try again.";
        // With an empty frame the details themselves make up the text, one below the other. The
        // second detail holds two lines and each is looked up alone; neither is known, so only the
        // heading changes in English.
        QTest::newRow("a refusal and its reasons, one a line")
            << composedText(QString(),
                            {"Fadlan sax xogta:",
                             "The message field is required.\nLambarka 252600000000 ma aha macmiil laantan."})
            << "Fadlan sax xogta:\nThe message field is required.\nLambarka 252600000000 ma aha macmiil "
               "laantan."
            << "Please correct the data:\nThe message field is required.\nLambarka 252600000000 ma aha "
               "macmiil laantan.";
        QTest::newRow("an unknown detail")
            << composedText("Qalad lama filaan ah: {v0}", {"Exception: disk full"})
            << "Qalad lama filaan ah: Exception: disk full"
            << "Unexpected error: Exception: disk full";
        QTest::newRow("a plain text stays plain") << "Fadlan sax xogta:"
                                                  << "Fadlan sax xogta:"
                                                  << "Please correct the data:";
    }
    void composedTextsTranslatePartByPart() {
        QFETCH(QString, text);
        QFETCH(QString, somali);
        QFETCH(QString, english);
        QCOMPARE(appTextForLanguage("so", text), somali);
        QCOMPARE(appTextForLanguage("en", text), english);
        // Works because the stored form of a composed text differs from what Somali shows, while a
        // plain row gives the same text twice. A new plain row therefore needs a source text that
        // Somali shows unchanged, or this line would expect it to be composed.
        QCOMPARE(isComposedText(text), text != somali);
    }

    // Every category and kind the service sends and a page shows through the tables has a text in both
    // languages: the kinds of the ledger's movements (an account statement's "category"), the staff
    // wallet's movements and the staff payment categories (the staff payouts report). The kinds are read
    // from the fake service's sources, so that a kind the fake starts writing without a text fails here.
    void everyKindTheServiceSendsHasATextInBothLanguages() {
        QStringList kinds;
        // A call (not the definition) and its first argument that is a code in quotes followed by a comma.
        const QRegularExpression written(QStringLiteral(
            R"re((?<!Json )(?<!bool )(?:moveFinanceMoney|walletLogRow)\([^;{]*?"([a-z_]+)"\s*,)re"));
        // No flag for subfolders here, so only the .cpp files directly in this folder are read.
        QDirIterator files(QStringLiteral(QUORVANE_SOURCE_DIR "/tests/support"), {QStringLiteral("*.cpp")});
        while (files.hasNext()) {
            QFile file(files.next());
            // Unlike in shownTexts, an unreadable file fails the test, because a kind it writes
            // could go unchecked.
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString source = QString::fromUtf8(file.readAll());
            // The pattern takes the first lower-case code in quotes that a comma follows, and does
            // not cross a semicolon or an opening brace to find it. From walletLogRow(id,
            // "salary", amount) it captures salary; a definition is kept out by the return type
            // before its name.
            for (auto it = written.globalMatch(source); it.hasNext();) {
                const QString kind = it.next().captured(1);
                if (!kinds.contains(kind))
                    kinds.append(kind);
            }
        }
        // These come from the scan and are not added to it. If the calls changed their form so
        // that the pattern no longer matched, kinds would be empty and the check below would pass
        // without testing anything.
        for (const char *kind : {"sms_purchase", "payout", "salary", "transfer_in", "income"})
            QVERIFY2(kinds.contains(QLatin1String(kind)), kind); // the scan finds what it must
        QStringList missing;
        for (const QString &kind : std::as_const(kinds)) {
            // A service code ("sms_purchase") in both tables; neither language shows the code itself.
            const QString english = englishTable().value(kind);
            // value() gives an empty string for a key the table lacks, so a missing entry and an
            // empty one are caught by the same test.
            const QString somali = somaliTable().value(kind);
            if (english.isEmpty() || english == kind || somali.isEmpty() || somali == kind)
                missing << kind;
        }
        // The staff payment categories are sent as Somali words: an English text each.
        for (const char *category : {"Biil", "Mushaar", "Guno", "Advance"})
            if (!englishTable().contains(QLatin1String(category)))
                missing << QLatin1String(category);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
    }

    // Each statement of the written page tries one form that tokensOf or literalTexts must handle.
    // The result must hold the shown texts in source order and nothing from the comments, the raw
    // literal, the parameter name "v0" or the call with a variable.
    void shownTextsAreFoundInTheCallsForms() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("page.cpp")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A page as its source stands, its literals written out with escapes.
        file.write("// appText(this, QStringLiteral(\"in a comment\"))\n"
                   "/* appText(this, QStringLiteral(\"in a block comment\")) */\n"
                   "const char *svg = R\"(<path d=\"M1 2\"/>)\";\n"
                   "label->setText(appText(this, QStringLiteral(\"Keydi\")));\n"
                   "title->setText(appText(self, QStringLiteral(\"Dalab \\\"{v0}\\\"\\n\"\n"
                   "                      \"socda \U0001F680\"), {{QStringLiteral(\"v0\"), id}}));\n"
                   "other->setText(appText(context(a, b), u\"Cilad \\u00B7 x\"));\n"
                   "appTextForLanguage(language, QStringLiteral(\"Haa\"));\n"
                   "kit::textFollowsTheme(label, QStringLiteral(\"Xir\"), &ColorScheme::primary, font);\n"
                   "appText(this, title_);\n"
                   "page_->setSourceTitles(editing ? QStringLiteral(\"Beddel\") : QStringLiteral(\"Cusub\"),\n"
                   "                       QStringLiteral(\"Xog\"));\n"
                   "char quote = '\"';\n");
        file.close();
        QStringList found;
        for (const ShownText &text : shownTexts(dir.path()))
            found << text.text;
        // The raw literal and the character literal with a lone quote are there for what surrounds
        // them: had either been misread, strings and code would change places and the texts after
        // it would be wrong or absent.
        QCOMPARE(found,
                 (QStringList{QStringLiteral("Keydi"), QStringLiteral("Dalab \"{v0}\"\nsocda \U0001F680"),
                              QString::fromUtf16(u"Cilad \u00B7 x"), QStringLiteral("Haa"),
                              QStringLiteral("Xir"), QStringLiteral("Beddel"), QStringLiteral("Cusub"),
                              QStringLiteral("Xog")}));
    }

    // A table is packed at compile time into one run of characters: every key and value reads back
    // whole, the empty ones and those with characters outside the basic plane included, and the
    // lookup tables hold every entry of every part.
    void packedTablesReadBackAsWritten() {
        using namespace localization_data;
        // constexpr because packedLength(entries) is a template argument below and has to be known
        // at compile time.
        static constexpr TextEntry entries[] = {
            {u"", u"empty key"},
            {u"Dalab \"{v0}\"\nsocda \U0001F680", u""},
            {u"\u26A0\uFE0F Akoon", u"\u26A0\uFE0F Account"},
            {u"x", u"y"},
        };
        static constexpr auto packed = packTexts<packedLength(entries)>(entries);
        const TextPart part = partOf(packed);
        QCOMPARE(part.count, std::size(entries));
        // Read back by index, so the order of the entries is checked along with their content.
        for (std::size_t i = 0; i < std::size(entries); ++i) {
            QCOMPARE(part.key(i), QString::fromUtf16(entries[i].key));
            QCOMPARE(part.value(i), QString::fromUtf16(entries[i].value));
        }

        // The list is kept by hand: a new part is checked here only once it is added. The loop
        // also finds a key that two parts give different English texts, since the joined table
        // returns one value for it and the comparison with the other part fails.
        for (const TextPart *table :
             {&accountTexts,  &homeTexts,      &customersTexts,   &ordersTexts,      &productionTexts,
              &receiptsTexts, &inventoryTexts, &catalogueTexts,   &financeTexts,     &expensesTexts,
              &shellTexts,    &kitTexts,       &coreTexts,        &sharedTexts,      &unplacedTexts,
              &reportsTexts,  &warehouseTexts, &stockIntakeTexts, &fabricSalesTexts, &statementTexts,
              &payrollTexts,  &smsTexts,       &staffTexts}) {
            for (std::size_t i = 0; i < table->count; ++i)
                QCOMPARE(englishTable().value(table->key(i)), table->value(i));
        }
        for (std::size_t i = 0; i < somaliTexts.count; ++i)
            QCOMPARE(somaliTable().value(somaliTexts.key(i)), somaliTexts.value(i));
    }

    void everyEntryKeepsItsPlaceholders() {
        for (const auto *table : {&englishTable(), &somaliTable()}) {
            for (auto it = table->cbegin(); it != table->cend(); ++it) {
                // A blank translation would show as an empty label, so the real tables may not
                // hold one; the empty value in packedTablesReadBackAsWritten is in a list of that
                // test's own.
                QVERIFY2(!it.value().trimmed().isEmpty(), qPrintable(it.key()));
                // A placeholder lost or misspelt in a translation would drop its value or show the
                // braces to the user. The key serves as the message, so the failing entry can be
                // found in the tables.
                QVERIFY2(placeholders(it.key()) == placeholders(it.value()), qPrintable(it.key()));
            }
        }
    }

    // Pairs of key and expected text that must stay as they are. No parameters are passed, so
    // placeholders are expected back unfilled, as in "Due: ${v0}".
    void givenTextsAreUsed_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("somali");
        QTest::addColumn<QString>("english");
        // Stands for "the key itself" in the English column; givenTextsAreUsed replaces it with
        // the row's key.
        const QString same = QStringLiteral("<key>");
        QTest::newRow("cutter") << "cutter"
                                << "Jarjare"
                                << "Cutter";
        QTest::newRow("branch_manager") << "branch_manager"
                                        << "Maamulaha laanta"
                                        << "Branch manager";
        QTest::newRow("active (Somali only)") << "active"
                                              << "Firfircoon" << same;
        QTest::newRow("Global Stock") << "Global Stock (Quorva Markets)"
                                      << "Dharka QuorvaMarkets"
                                      << "QuorvaMarkets stock";
        QTest::newRow("N/A") << "N/A"
                             << "Lama hayo"
                             << "Not available";
        QTest::newRow("Template") << "Template"
                                  << "Nashqad"
                                  << "Design template";
        QTest::newRow("Top Tailors") << "Top Tailors (VIP)"
                                     << "Xarqaannada ugu wanaagsan (VIP)"
                                     << "Top tailors (VIP)";
        QTest::newRow("Profile") << "Profile"
                                 << "Profile-ka"
                                 << "Profile";
        QTest::newRow("Home") << "Home"
                              << "Bogga hore"
                              << "Home";
        // The addition in brackets is part of the key and sets this text apart from a plain
        // "Cabbirrada"; neither language shows it.
        QTest::newRow("Cabbirrada (menu)") << "Cabbirrada (menu)"
                                           << "Cabbir"
                                           << "My sizes";
        // The two line breaks at the end belong to the key as well: lookups compare the whole
        // text, and the translation has to end in them too.
        QTest::newRow("order message") << "Fadlan waxaan rabaa inaan dalbado dharkan:\n\n"
                                       << "Fadlan waxaan rabaa inaan dalbado dharkan:\n\n"
                                       << "I would like to order these clothes:\n\n";
        QTest::newRow("Quick work") << "Quick work · Shaqooyinka"
                                    << "Hawl maalmeedka · Shaqooyinka"
                                    << "Quick work · Tasks";
        QTest::newRow("No Category") << "No Category"
                                     << "Qayb lama dooran"
                                     << "No group";
        QTest::newRow("Delete Account") << "Delete Account"
                                        << "Tirtir akoonka" << same;
        QTest::newRow("Due") << "Due: ${v0}"
                             << "Haraa: ${v0}"
                             << "Due: ${v0}";
        QTest::newRow("Khalad") << "Khalad"
                                << "Khalad"
                                << "Error";
        QTest::newRow("Cilad!") << "Cilad!"
                                << "Cilad!"
                                << "Error";
        QTest::newRow("Cilad") << "Cilad"
                               << "Cilad"
                               << "Error";
        QTest::newRow("max") << "Tirada (ugu badnaan {max})"
                             << "Tirada (ugu badnaan {max})"
                             << "Quantity (maximum {max})";
        QTest::newRow("order line") << "{v0} · Dalab #{v1} · Laan {v5}\n{v2} x · ${v3} {v4}"
                                    << "{v0} · Dalab #{v1} · Laan {v5}\n{v2} x · ${v3} {v4}"
                                    << "{v0} · Order #{v1} · Branch {v5}\n{v2} x · ${v3} {v4}";
        QTest::newRow("retry") << "Isku day mar kale"
                               << "Isku day mar kale"
                               << "Try again";
        // For this row and the next ones the key comes from a function instead of a literal here,
        // so the test asks with the same characters that misEncodedKeysAreStoredAsThePagesPassThem
        // checks one by one.
        QTest::newRow("hambalyo") << mis_encoded::hambalyo() << "Hambalyo!"
                                  << "Congratulations!";
        QTest::newRow("bilow") << mis_encoded::bilowIsticmaalka() << "Bilow isticmaalka"
                               << "Get started";
        QTest::newRow("magacu") << mis_encoded::magacuIsmaWaafaqsana() << "Magacu isma waafaqsana!"
                                << "Business names do not match";
        QTest::newRow("sax") << mis_encoded::saxDibAyaan() << "Sax, dib ayaan u qaadayaa"
                             << "Retake photo";
        QTest::newRow("haraga") << mis_encoded::haragaStock() << "Haraaga: {v0} {v1}"
                                << "Stock: {v0} {v1}";
        // Somali is expected to show this key unchanged; only English has a text of its own.
        QTest::newRow("yards") << mis_encoded::yardsLine() << mis_encoded::yardsLine() << "{v0} yards · {v1}";
        QTest::newRow("powered by") << poweredByKey() << "Powered by Belvantor"
                                    << "Powered by Belvantor";
    }

    void givenTextsAreUsed() {
        QFETCH(QString, key);
        QFETCH(QString, somali);
        QFETCH(QString, english);
        QCOMPARE(appTextForLanguage("so", key), somali);
        QCOMPARE(appTextForLanguage("en", key), english == "<key>" ? key : english);
    }

    // A lookup finds a key only when every character is equal, so one "corrected" character in
    // these would leave the page showing the raw key. They are spelled as escapes here, which an
    // editor or a change of file encoding cannot alter.
    void misEncodedKeysAreStoredAsThePagesPassThem() {
        QCOMPARE(mis_encoded::hambalyo(), QString::fromUtf16(u"Hambalyo! \u00F0\u0178\u017D\u2030"));
        QCOMPARE(mis_encoded::bilowIsticmaalka(),
                 QString::fromUtf16(u"Bilow Isticmaalka \u00E2\u017E\u0153"));
        QCOMPARE(mis_encoded::magacuIsmaWaafaqsana(),
                 QString::fromUtf16(u"Magacu Isma Waafaqsana! \u00F0\u0178") + QChar(0x8F) +
                     QString::fromUtf16(u"\u00B7\u00EF\u00B8") + QChar(0x8F));
        QCOMPARE(mis_encoded::saxDibAyaan(),
                 QString::fromUtf16(u"Sax, dib ayaan u qaadayaa \u00E2\u0153\u201C"));
        QCOMPARE(mis_encoded::haragaStock(), QString::fromUtf16(u"\u00E2\u20AC\u00A2 Haraga: {v0} {v1}"));
    }

    // The rows fix that only the exact code "en" gives English: other letter case, a region suffix
    // and an empty code all give Somali.
    void languageSelection_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en") << "en"
                            << "Branch: Waaberi";
        QTest::newRow("so") << "so"
                            << "Laanta: Waaberi";
        QTest::newRow("EN is not en") << "EN"
                                      << "Laanta: Waaberi";
        QTest::newRow("empty") << ""
                               << "Laanta: Waaberi";
        QTest::newRow("en-US") << "en-US"
                               << "Laanta: Waaberi";
    }

    void languageSelection() {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        // The key is the English text here, so English shows it as it stands and Somali takes its
        // entry, both with {v0} filled in.
        QCOMPARE(appTextForLanguage(language, "Branch: {v0}", {{"v0", "Waaberi"}}), expected);
    }

    // A language scope reads the language once and answers every lookup on its thread with it, the
    // scope inside it too, until it ends.
    void aLanguageScopeReadsTheLanguageOnce() {
        // Static so that the lambda can count without capturing anything, and therefore set to 0
        // by hand, as it keeps its value between runs of the slot.
        static int lookups = 0;
        lookups = 0;
        // The answer depends on the context: "en" for an object, "so" for null. A result that does
        // not fit the context passed in must then have come from the scope.
        setLanguageLookup([](const QObject *context) {
            ++lookups;
            return context ? QStringLiteral("en") : QStringLiteral("so");
        });
        QObject english;
        {
            // The lookup runs once, in the constructor, with this object as context.
            const LanguageScope scope(&english);
            QCOMPARE(lookups, 1);
            QCOMPARE(currentLanguage(nullptr), QStringLiteral("en"));
            QCOMPARE(appText(nullptr, "Branch: {v0}", {{"v0", "W"}}),
                     appTextForLanguage("en", "Branch: {v0}", {{"v0", "W"}}));
            {
                // Had the inner scope asked for itself, null would have given "so" and lookups
                // would be 2.
                const LanguageScope inner(nullptr);
                QCOMPARE(currentLanguage(&english), QStringLiteral("en"));
            }
            // Asked after the inner scope has ended: its end must not end the outer one.
            QCOMPARE(currentLanguage(nullptr), QStringLiteral("en"));
            QCOMPARE(lookups, 1);
        }
        // With the outer scope gone the lookup is asked again, so null gives "so" and the count
        // rises to 2.
        QCOMPARE(currentLanguage(nullptr), QStringLiteral("so"));
        QCOMPARE(lookups, 2);
        // Takes the counting lookup out again, so that it does not answer for tests that run after
        // this one.
        setLanguageLookup(nullptr);
    }

    void fillingPlaceholders_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextParams>("params");
        QTest::addColumn<QString>("expected");
        // A text without an entry is shown as it is, but its placeholders are still filled.
        QTest::newRow("unknown text keeps placeholders filled")
            << "en"
            << "Qoraal {n} aan la aqoon" << TextParams{{"n", "5"}} << "Qoraal 5 aan la aqoon";
        // A placeholder without a value stays visible, braces included, instead of turning into an
        // empty gap.
        QTest::newRow("missing value stays") << "so"
                                             << "A {v0} {v9}" << TextParams{{"v0", "x"}} << "A x {v9}";
        QTest::newRow("unused param ignored") << "so"
                                              << "Plain" << TextParams{{"v0", "x"}} << "Plain";
        QTest::newRow("dollar stays") << "en"
                                      << "Due: ${v0}" << TextParams{{"v0", "12.50"}} << "Due: $12.50";
        // Filling is a single pass over the text. Replacing one parameter after the other would
        // first make "{b}-{b}" and then "B-B"; the expected "{b}-B" shows that an inserted value
        // is left alone, so user data with braces in it cannot pull in another value.
        QTest::newRow("replacement not searched again")
            << "so"
            << "{a}-{b}" << TextParams{{"a", "{b}"}, {"b", "B"}} << "{b}-B";
        QTest::newRow("somali text shown unchanged in so")
            << "so"
            << "Isku day mar kale" << TextParams{} << "Isku day mar kale";
    }

    void fillingPlaceholders() {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(TextParams, params);
        QFETCH(QString, expected);
        QCOMPARE(appTextForLanguage(language, text, params), expected);
    }

    // Covers three outcomes: a time-out or connection failure gets its own text whatever else the
    // message says, a message that is a known text once its prefix is gone is translated, and
    // anything else becomes a general text.
    void errorTexts_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("expected");
        QTest::newRow("timeout so") << "so"
                                    << "Exception: TimeoutException after 0:00:20"
                                    << "Codsigu wuu daahay. Fadlan dib u tijaabi.";
        // Together with the row above this shows that the word is found in any letter case and
        // anywhere in the message.
        QTest::newRow("timeout en") << "en"
                                    << "Exception: request TIMEOUT"
                                    << "The request timed out. Please retry.";
        QTest::newRow("socket") << "en"
                                << "SocketException: refused"
                                << "Connection failed. Check your internet and retry.";
        QTest::newRow("client") << "so"
                                << "ClientException with x"
                                << "Isku xirka ayaa go'ay. Hubi internet-ka oo dib u tijaabi.";
        QTest::newRow("known so") << "so"
                                  << "Exception: Cilad"
                                  << "Cilad";
        QTest::newRow("known en") << "en"
                                  << "Exception: Cilad"
                                  << "Error";
        // What remains after the prefixes is no known text, so the general message is expected and
        // nothing of the raw error.
        QTest::newRow("prefix removed once") << "en"
                                             << "Exception: Bad state: x"
                                             << "Could not load the data. Please retry.";
        // "Bad state: " is taken off just as "Exception: " is; "Khalad" is left and has an English
        // entry.
        QTest::newRow("bad state") << "en"
                                   << "Bad state: Khalad"
                                   << "Error";
        // A text that no table knows is replaced even when it is Somali already, so wording from
        // the service does not reach the user unchecked.
        QTest::newRow("unknown somali") << "so"
                                        << "Wax khaldan ayaa dhacay server-ka"
                                        << "Xogta lama soo rari karin. Fadlan dib u tijaabi.";
        QTest::newRow("somali table key in so") << "so"
                                                << "pending"
                                                << "Sugaya";
    }

    void errorTexts() {
        QFETCH(QString, language);
        QFETCH(QString, error);
        QFETCH(QString, expected);
        // The provider holds the language and is also the context that appErrorText is given to
        // find it.
        ThemeProvider provider;
        provider.setLanguage(language);
        QCOMPARE(appErrorText(&provider, error), expected);
    }

    void errorTranslator_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // This message fits two rules, the one on the amount paid and the one on stock. The first
        // must win: with the rules in another order the user would read about missing stock
        // instead.
        QTest::newRow("order matters") << "Paid: stock low, greater than total"
                                       << "Lacagta la bixiyay kama badnaan karto wadarta guud.";
        QTest::newRow("free order") << "The paid must be 0."
                                    << "Dalabkan waa bilaash, fadlan lacagta ka dhig 0.";
        QTest::newRow("account") << "The financial_account_id field is required."
                                 << "Fadlan dooro Account-ka lacagta lagu shubay (EVC/Cash).";
        QTest::newRow("Stock any case") << "Not enough STOCK"
                                        << "Agabka dukaanka yaala (Stock) kuma filna dalabkan.";
        QTest::newRow("on hand") << "quantity_on_hand too low"
                                 << "Agabka dukaanka yaala (Stock) kuma filna dalabkan.";
        QTest::newRow("item") << "Inventory item not found"
                              << "Agabka la doortay kama jiro laantan.";
        QTest::newRow("branch") << "branch_id is required"
                                << "Fadlan dooro Laanta.";
        QTest::newRow("timeout") << "Timeout!"
                                 << "Server is busy try again. (Timeout).";
        // A message that fits no rule comes back untouched, unlike in appErrorText, which puts a
        // general text in its place.
        QTest::newRow("unchanged") << "Something Else"
                                   << "Something Else";
    }

    void errorTranslator() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ErrorTranslator::translate(text), expected);
    }

    void obfuscate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // With two characters before the @ only the first is shown; from three on, as in the next
        // row, the first two and the last are. The stars are three in each case, so they do not
        // tell how long the name is.
        QTest::newRow("short local") << "ab@x.so"
                                     << "a***@x.so";
        QTest::newRow("three characters") << "abc@x.so"
                                          << "ab***c@x.so";
        // The domain runs to the next @ only, and the rest is dropped.
        QTest::newRow("second @ ends domain") << "cali@x.so@y"
                                              << "ca***i@x.so";
        // Up to seven digits a number is shown whole; masking starts at eight, where the first
        // three and the last four stay and one star is left between them.
        QTest::newRow("7 digits") << "6123456"
                                  << "6123456";
        QTest::newRow("8 digits") << "61234567"
                                  << "612*4567";
        // Spaces and dashes go first, which leaves +252612345678, 13 characters with the plus. The
        // first four and the last four stay and 13 - 8 = 5 stars stand for the rest.
        QTest::newRow("13 with plus") << "+252 61-234-5678"
                                      << "+252*****5678";
        QTest::newRow("6 digits") << "123456"
                                  << "123456";
        // A text with neither an @ nor a digit gives an empty result and not the text itself.
        QTest::newRow("no digits") << "hello"
                                   << "";
    }

    void obfuscate() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Despite its name the function takes phone numbers too; an @ in the text decides which
        // way it is masked.
        QCOMPARE(StringUtils::obfuscateEmail(text), expected);
    }
};

// The .moc file included after this holds the code that Qt's moc writes for Q_OBJECT. A class
// declared in a .cpp file needs that include, below the class, or the test does not link.
QUORVANE_TEST(TestLocalization)
#include "test_localization.moc"
