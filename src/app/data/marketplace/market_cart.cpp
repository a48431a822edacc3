/*
 * Turns a cart into WhatsApp orders: cartCheckoutGroups splits the lines by seller, and
 * cartWhatsAppMessage writes the text for one group. marketPhone supports the split, since its
 * normalized digits are part of a shop group's key, so two spellings of one number meet in the
 * same group. Amounts stay in Money, with each line rounded to the cent before a group's total
 * adds it.
 */
#include "data/marketplace/market_cart.h"

#include "core/json.h"
#include "core/localization.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The white space of a phone text: every Unicode space separator (the no-break space too), the
// line and paragraph separators, the control blanks and the byte-order mark.
bool isMarketPhoneBlank(QChar c) {
    const char16_t u = c.unicode();
    if ((u >= u'\t' && u <= u'\r') || u == u'\uFEFF')
        return true;
    switch (c.category()) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// U+0085 is dropped at the ends only; inside the number it stays and makes the final digit check
// fail.
bool isMarketPhoneEdge(QChar c) { return isMarketPhoneBlank(c) || c.unicode() == u'\u0085'; }

QString marketPhoneText(const Json &value) {
    if (value.is_null())
        return {};
    return json::shownText(value);
}

} // namespace

std::optional<QString> marketPhone(const Json &value) { return marketPhone(marketPhoneText(value)); }

std::optional<QString> marketPhone(const QString &text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isMarketPhoneEdge(text.at(begin)))
        ++begin;
    while (end > begin && isMarketPhoneEdge(text.at(end - 1)))
        --end;
    QString phone;
    phone.reserve(end - begin);
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = text.at(i);
        if (!isMarketPhoneBlank(c) && c != u'(' && c != u')' && c != u'-')
            phone.append(c);
    }
    // The prefixes go in this order, so "+00" loses both parts, and the local forms below see bare
    // digits.
    if (phone.startsWith(u'+'))
        phone.remove(0, 1);
    if (phone.startsWith(QStringLiteral("00")))
        phone.remove(0, 2);
    // "0612345678" has ten characters and becomes "252612345678". The result has twelve digits, so
    // the nine-digit rule below can't add the code a second time.
    if (phone.size() == 10 && phone.startsWith(u'0'))
        phone = QStringLiteral("252") + phone.mid(1);
    static const QRegularExpression local(QStringLiteral("^[67][0-9]{8}$"));
    static const QRegularExpression valid(QStringLiteral("^[1-9][0-9]{6,14}$"));
    if (local.match(phone).hasMatch())
        phone.prepend(QStringLiteral("252"));
    // Letters and other leftover signs were kept until here, so a text holding them gives none
    // rather than a number with parts missing.
    if (!valid.match(phone).hasMatch())
        return std::nullopt;
    return phone;
}

Money CartItem::lineTotal() const {
    if (!item.price)
        return Money();
    // Multiplies the price as sent, not the rounded `price`: "1.005" is held there as 1.01, which
    // would make two of them 2.02 instead of 2.01.
    const Json count(quantity);
    return Money::product(count, item.priceValue()).value_or(Money());
}

Money CartCheckoutGroup::total() const {
    Money sum;
    // Adds rounded lines, so two separate lines of one "1.005" item each give 2.02, while one line
    // with quantity 2 gives 2.01.
    for (const CartItem &line : items)
        sum += line.lineTotal();
    return sum;
}

QList<CartCheckoutGroup> cartCheckoutGroups(const QList<CartItem> &cart) {
    QList<CartCheckoutGroup> groups;
    for (const CartItem &line : cart) {
        const MarketItem &item = line.item;
        // The tailor's phone is tried when the WhatsApp number is invalid as well as when it is
        // missing.
        std::optional<QString> phone = marketPhone(item.whatsappNumber.value_or(QString()));
        if (!phone)
            phone = marketPhone(item.tailorPhone.value_or(QString()));
        QString key;
        if (item.isTemplate) {
            key = QStringLiteral("TEMPLATE");
        } else {
            QString seller;
            if (item.businessId)
                seller = *item.businessId;
            else if (item.sellerBusinessId)
                seller = *item.sellerBusinessId;
            else if (phone)
                seller = *phone;
            else
                seller = item.id.isNull() ? QStringLiteral("null") : item.id.text;
            // Seller "12" with that phone gives "shop:12:252612345678". The phone is part of the
            // key, so one seller with two numbers gets two groups, each with a single number to
            // send to.
            key = QStringLiteral("shop:") + seller + u':' + phone.value_or(QStringLiteral("null"));
        }
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&key](const CartCheckoutGroup &held) { return held.key == key; });
        if (group == groups.end()) {
            CartCheckoutGroup created;
            created.key = key;
            // Name and phone come from the group's first line; later lines don't change them,
            // which matters for designs, whose key holds neither.
            created.sellerName = item.sellerName().value_or(QString());
            created.phone = phone;
            created.isTemplate = item.isTemplate;
            groups.append(created);
            // append can move the list's storage and invalidate `group`, so the iterator is taken
            // anew.
            group = groups.end() - 1;
        }
        group->items.append(line);
    }
    return groups;
}

QString cartWhatsAppMessage(const CartCheckoutGroup &group, const QString &language) {
    QString message =
        appTextForLanguage(language, QStringLiteral("Fadlan waxaan rabaa inaan dalbado dharkan:\n\n"));
    for (const CartItem &line : group.items) {
        const QString title = line.item.title.value_or(QString());
        // Shows the unit price rounded to the cent, whereas the total below is built from line
        // totals: "1.005" with quantity 2 reads "(x2) - $1.01" and adds 2.01.
        message += QStringLiteral("- ") + title + QStringLiteral(" (x") + QString::number(line.quantity) +
                   QStringLiteral(") - $") + line.item.amount().text() + u'\n';
    }
    message += u'\n' + appTextForLanguage(language, QStringLiteral("Wadarta Guud")) + QStringLiteral(": $") +
               group.total().text() + QStringLiteral("\n\n");
    message += appTextForLanguage(language, QStringLiteral("Kani waa dalab ka yimid QuorvaMarkets."));
    return message;
}
