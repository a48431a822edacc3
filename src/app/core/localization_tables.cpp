/*
 * Builds the two hash tables that translate a source text, each made once on its first use and
 * only read afterwards. The bulk comes from the static text parts; entries whose keys have to be
 * computed are inserted after them, either because the key holds a mis-encoded symbol or because
 * it ends in a configured address. The functions that make those keys are public, so that a page
 * asking for a text and the table holding it arrive at the same string. Lookups match the whole
 * key, so a single differing space or symbol byte misses.
 */
#include "core/localization_tables.h"

#include "core/app_config.h"
#include "core/texts/text_parts.h"

#include <initializer_list>

namespace mis_encoded {

// Each UTF-8 byte becomes one character. The check mark U+2713 is the bytes E2 9C 93: E2 lies
// outside the remapped range and stays U+00E2, 9C becomes U+0153 and 93 becomes U+201C, so one
// symbol turns into three characters.
QString symbol(const QString &clean) {
    // Windows-1252 maps 0x80-0x9F to these characters; its undefined bytes stay C1 controls.
    static const char16_t cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    for (const char byte : clean.toUtf8()) {
        const auto b = static_cast<unsigned char>(byte);
        out += (b >= 0x80 && b <= 0x9F) ? QChar(cp1252High[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}

QString hambalyo() { return QStringLiteral("Hambalyo! ") + symbol(QString::fromUtf8("\xF0\x9F\x8E\x89")); }
QString bilowIsticmaalka() { return QStringLiteral("Bilow Isticmaalka ") + symbol(QString(QChar(0x279C))); }
QString magacuIsmaWaafaqsana() {
    return QStringLiteral("Magacu Isma Waafaqsana! ") +
           symbol(QString::fromUtf8("\xF0\x9F\x8F\xB7\xEF\xB8\x8F"));
}
QString saxDibAyaan() {
    return QStringLiteral("Sax, dib ayaan u qaadayaa ") + symbol(QString(QChar(0x2713)));
}
QString haragaStock() { return symbol(QString(QChar(0x2022))) + QStringLiteral(" Haraga: {v0} {v1}"); }
QString yardsLine() {
    return QStringLiteral("{v0} Yards  ") + symbol(QString(QChar(0x2022))) + QStringLiteral("  {v1}");
}

} // namespace mis_encoded

// The key follows the configured domain, so a caller should take it from here rather than write
// the text out.
QString poweredByKey() { return QStringLiteral("Powered by. ") + AppConfig::makerDomain() + u'.'; }

namespace {
// Shared by both invitation keys, which differ only in the address appended; the trailing space
// separates it from the sentence and is part of the key.
QString invitationSentence() {
    return QStringLiteral(
        "Ku soo biir Quorvane, app-ka ugu fiican ee isku xira xarqaanlayaasha iyo macaamiisha. "
        "Hada kala soo deg Play Store ama App Store: ");
}
} // namespace

QString invitationKey() { return invitationSentence() + AppConfig::downloadUrl(); }

QString customerInvitationKey() {
    return invitationSentence() + AppConfig::shortLinkSite() + QStringLiteral("/apps");
}

namespace {
// Merges the parts into one table, counting first so that the hash is sized once and does not
// rehash while it fills. When two parts hold the same key, the later part in the list wins,
// because insert replaces the value.
QHash<QString, QString> build(std::initializer_list<const localization_data::TextPart *> parts) {
    std::size_t count = 0;
    for (const auto *part : parts)
        count += part->count;
    QHash<QString, QString> table;
    table.reserve(static_cast<qsizetype>(count) + 8);
    for (const auto *part : parts) {
        for (std::size_t entry = 0; entry < part->count; ++entry)
            table.insert(part->key(entry), part->value(entry));
    }
    return table;
}
} // namespace

const QHash<QString, QString> &englishTable() {
    // Initialising a function's static is thread-safe, and the table is const from then on, so the
    // returned reference stays valid and can be read from several threads.
    static const QHash<QString, QString> table = [] {
        using namespace localization_data;
        auto t =
            build({&accountTexts,  &homeTexts,      &customersTexts,   &ordersTexts,      &productionTexts,
                   &receiptsTexts, &inventoryTexts, &catalogueTexts,   &financeTexts,     &expensesTexts,
                   &shellTexts,    &kitTexts,       &coreTexts,        &sharedTexts,      &unplacedTexts,
                   &reportsTexts,  &warehouseTexts, &stockIntakeTexts, &fabricSalesTexts, &statementTexts,
                   &payrollTexts,  &smsTexts,       &staffTexts});
        // Inserted after the parts, so these entries replace any with the same key there.
        t.insert(mis_encoded::hambalyo(), QStringLiteral("Congratulations!"));
        t.insert(mis_encoded::bilowIsticmaalka(), QStringLiteral("Get started"));
        t.insert(mis_encoded::magacuIsmaWaafaqsana(), QStringLiteral("Business names do not match"));
        t.insert(mis_encoded::saxDibAyaan(), QStringLiteral("Retake photo"));
        // The placeholders keep the names they have in the key, since the caller's values are
        // matched by name after translation.
        t.insert(mis_encoded::yardsLine(), QStringLiteral("{v0} yards · {v1}"));
        t.insert(mis_encoded::haragaStock(), QStringLiteral("Stock: {v0} {v1}"));
        t.insert(poweredByKey(), QStringLiteral("Powered by Belvantor"));
        // The address is repeated in the value because the lookup replaces the whole key, address
        // included.
        t.insert(invitationKey(), QStringLiteral("Join Quorvane and connect with tailors. Get the app: ") +
                                      AppConfig::downloadUrl());
        t.insert(customerInvitationKey(),
                 QStringLiteral("Join Quorvane, the best app connecting tailors and customers. Get it now on "
                                "Play Store or App Store: ") +
                     AppConfig::shortLinkSite() + QStringLiteral("/apps"));
        return t;
    }();
    return table;
}

const QHash<QString, QString> &somaliTable() {
    static const QHash<QString, QString> table = [] {
        // Keys here are both source texts and English or service texts; one without an entry is
        // shown unchanged by appTextForLanguage.
        auto t = build({&localization_data::somaliTexts});
        t.insert(mis_encoded::hambalyo(), QStringLiteral("Hambalyo!"));
        t.insert(mis_encoded::bilowIsticmaalka(), QStringLiteral("Bilow isticmaalka"));
        t.insert(mis_encoded::magacuIsmaWaafaqsana(), QStringLiteral("Magacu isma waafaqsana!"));
        t.insert(mis_encoded::saxDibAyaan(), QStringLiteral("Sax, dib ayaan u qaadayaa"));
        t.insert(mis_encoded::haragaStock(), QStringLiteral("Haraaga: {v0} {v1}"));
        t.insert(poweredByKey(), QStringLiteral("Powered by Belvantor"));
        return t;
    }();
    return table;
}
