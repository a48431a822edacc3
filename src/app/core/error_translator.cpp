/*
 * Rewords service failures for the order form and masks contact details for display. Translation
 * looks for key words in the text and returns a fixed message, or the text itself when no rule
 * fits. Masking takes anything with an "@" as an e-mail address and everything else as a phone
 * number.
 */
#include "core/error_translator.h"

#include <QRegularExpression>
#include <QStringList>

#include <initializer_list>

QString ErrorTranslator::translate(const QString &text) {
    struct Rule {
        std::initializer_list<const char *> words;
        const char *result;
    };
    // Tried from top to bottom, and the first rule whose words all occur wins, in whatever order
    // they stand. A text with both "stock" and "customer required" gets the stock message, so a
    // new rule's place matters. Words must be lower case, since they are compared with the lowered
    // text.
    static const Rule rules[] = {
        {{"paid", "greater than total"}, "Lacagta la bixiyay kama badnaan karto wadarta guud."},
        {{"paid", "must be 0"}, "Dalabkan waa bilaash, fadlan lacagta ka dhig 0."},
        {{"financial_account_id", "required"}, "Fadlan dooro Account-ka lacagta lagu shubay (EVC/Cash)."},
        {{"stock"}, "Agabka dukaanka yaala (Stock) kuma filna dalabkan."},
        {{"quantity_on_hand"}, "Agabka dukaanka yaala (Stock) kuma filna dalabkan."},
        {{"inventory item", "not found"}, "Agabka la doortay kama jiro laantan."},
        {{"order_type", "required"}, "Fadlan dooro nooca dalabka (Macaamiil, Sadaqo, Shaqaale)."},
        {{"branch", "required"}, "Fadlan dooro Laanta."},
        {{"customer", "required"}, "Fadlan dooro Macmiilka."},
        {{"unauthorized"}, "Ma haysatid ogolaansho aad tan ku sameyso."},
        {{"connection"}, "Unable to connect. Hubi internet-kaaga."},
        {{"socket"}, "Unable to connect. Hubi internet-kaaga."},
        {{"timeout"}, "Server is busy try again. (Timeout)."},
    };
    const QString lower = text.toLower();
    for (const Rule &rule : rules) {
        bool all = true;
        for (const char *word : rule.words)
            all = all && lower.contains(QLatin1String(word));
        if (all)
            return QString::fromUtf8(rule.result);
    }
    return text;
}

QString StringUtils::obfuscateEmail(const QString &text) {
    if (text.contains(u'@')) {
        const QStringList pieces = text.split(u'@');
        const QString local = pieces.value(0);
        const QString domain = pieces.value(1);
        if (local.size() <= 2)
            return local.left(1) + QStringLiteral("***@") + domain;
        return local.left(2) + QStringLiteral("***") + local.right(1) + u'@' + domain;
    }
    // Spaces, dashes and brackets go first, so the lengths below count only digits and plus signs.
    static const QRegularExpression notPhone(QStringLiteral("[^0-9+]"));
    const QString cleaned = QString(text).remove(notPhone);
    const auto n = cleaned.size();
    if (n <= 6)
        return cleaned;
    if (n <= 8)
        return cleaned.left(3) + QString(n - 7, u'*') + cleaned.right(4);
    // At least nine characters get here, so one or more are starred: "+12345678901" has twelve and
    // becomes "+123****8901".
    return cleaned.left(4) + QString(n - 8, u'*') + cleaned.right(4);
}
