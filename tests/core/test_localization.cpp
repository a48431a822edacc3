// Texts in Somali and English, error texts, and the small text helpers.
#include "test_main.h"
#include "core/localization.h"
#include "core/localization_tables.h"
#include <platform/preferences.h>
#include <platform/platform_registry.h>
#include "data/settings/theme_provider.h"
#include "core/error_translator.h"

#include <QRegularExpression>
#include <QTest>

namespace {
QStringList placeholders(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral("\\{[A-Za-z0-9_]+\\}"));
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found << it.next().captured(0);
    found.sort();
    return found;
}
} // namespace

class TestLocalization : public QObject {
    Q_OBJECT
private slots:
    void everyEnglishValueHasExactlyTheKeysPlaceholders() {
        const auto &table = englishTable();
        // The listed source texts (one is listed twice), the eight built from symbols and settings, the
        // 21 texts of the home and the kit that had none, the four titles of the customer form, the
        // three messages of a shared receipt, the client's 422 text and the order save's time-out, the
        // unreadable pending request of quick work, the order wizard's title and tax row, the three texts
        // of a request whose answer was lost, the wizard's notice that a change of branch dropped the
        // lines' materials, and the batch's refusal of an edit to an entry sent meanwhile.
        QCOMPARE(table.size(), 1454 + 21 + 4 + 3 + 2 + 1 + 2 + 3 + 1 + 1);
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            QVERIFY2(!it.value().trimmed().isEmpty(), qPrintable(it.key()));
            QVERIFY2(placeholders(it.key()) == placeholders(it.value()), qPrintable(it.key()));
        }
        QCOMPARE(somaliTable().size(), 57);
        for (auto it = somaliTable().cbegin(); it != somaliTable().cend(); ++it)
            QVERIFY2(placeholders(it.key()) == placeholders(it.value()), qPrintable(it.key()));
    }

    void givenTextsAreUsed_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("somali");
        QTest::addColumn<QString>("english");
        const QString same = QStringLiteral("<key>");
        QTest::newRow("cutter") << "cutter" << "Jarjare" << "Cutter";
        QTest::newRow("branch_manager") << "branch_manager" << "Maamulaha laanta" << "Branch manager";
        QTest::newRow("active (Somali only)") << "active" << "Firfircoon" << same;
        QTest::newRow("Global Stock") << "Global Stock (Quorva Markets)" << "Dharka QuorvaMarkets"
                                      << "QuorvaMarkets stock";
        QTest::newRow("N/A") << "N/A" << "Lama hayo" << "Not available";
        QTest::newRow("Template") << "Template" << "Nashqad" << "Design template";
        QTest::newRow("Quick work") << "Quick work · Shaqooyinka" << "Hawl maalmeedka · Shaqooyinka"
                                    << "Quick work · Tasks";
        QTest::newRow("No Category") << "No Category" << "Qayb lama dooran" << "No group";
        QTest::newRow("Delete Account") << "Delete Account" << "Tirtir akoonka" << same;
        QTest::newRow("Due") << "Due: ${v0}" << "Haraa: ${v0}" << "Due: ${v0}";
        QTest::newRow("Khalad") << "Khalad" << "Khalad" << "Error";
        QTest::newRow("Cilad!") << "Cilad!" << "Cilad!" << "Error";
        QTest::newRow("Cilad") << "Cilad" << "Cilad" << "Error";
        QTest::newRow("max") << "Tirada (ugu badnaan {max})" << "Tirada (ugu badnaan {max})"
                             << "Quantity (maximum {max})";
        QTest::newRow("order line") << "{v0} · Dalab #{v1} · Laan {v5}\n{v2} x · ${v3} {v4}"
                                    << "{v0} · Dalab #{v1} · Laan {v5}\n{v2} x · ${v3} {v4}"
                                    << "{v0} · Order #{v1} · Branch {v5}\n{v2} x · ${v3} {v4}";
        QTest::newRow("retry") << "Isku day mar kale" << "Isku day mar kale" << "Try again";
        QTest::newRow("hambalyo") << mis_encoded::hambalyo() << "Hambalyo!" << "Congratulations!";
        QTest::newRow("bilow") << mis_encoded::bilowIsticmaalka() << "Bilow isticmaalka" << "Get started";
        QTest::newRow("magacu") << mis_encoded::magacuIsmaWaafaqsana() << "Magacu isma waafaqsana!"
                                << "Business names do not match";
        QTest::newRow("sax") << mis_encoded::saxDibAyaan() << "Sax, dib ayaan u qaadayaa" << "Retake photo";
        QTest::newRow("haraga") << mis_encoded::haragaStock() << "Haraaga: {v0} {v1}" << "Stock: {v0} {v1}";
        QTest::newRow("yards") << mis_encoded::yardsLine() << mis_encoded::yardsLine() << "{v0} yards · {v1}";
        QTest::newRow("powered by") << poweredByKey() << "Powered by Belvantor" << "Powered by Belvantor";
    }

    void givenTextsAreUsed() {
        QFETCH(QString, key);
        QFETCH(QString, somali);
        QFETCH(QString, english);
        QCOMPARE(appTextForLanguage("so", key), somali);
        QCOMPARE(appTextForLanguage("en", key), english == "<key>" ? key : english);
    }

    void misEncodedKeysAreStoredAsThePagesPassThem() {
        QCOMPARE(mis_encoded::hambalyo(), QString::fromUtf16(u"Hambalyo! \u00F0\u0178\u017D\u2030"));
        QCOMPARE(mis_encoded::bilowIsticmaalka(), QString::fromUtf16(u"Bilow Isticmaalka \u00E2\u017E\u0153"));
        QCOMPARE(mis_encoded::magacuIsmaWaafaqsana(),
                 QString::fromUtf16(u"Magacu Isma Waafaqsana! \u00F0\u0178") + QChar(0x8F) +
                     QString::fromUtf16(u"\u00B7\u00EF\u00B8") + QChar(0x8F));
        QCOMPARE(mis_encoded::saxDibAyaan(), QString::fromUtf16(u"Sax, dib ayaan u qaadayaa \u00E2\u0153\u201C"));
        QCOMPARE(mis_encoded::haragaStock(), QString::fromUtf16(u"\u00E2\u20AC\u00A2 Haraga: {v0} {v1}"));
    }

    void languageSelection_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en") << "en" << "Branch: Waaberi";
        QTest::newRow("so") << "so" << "Laanta: Waaberi";
        QTest::newRow("EN is not en") << "EN" << "Laanta: Waaberi";
        QTest::newRow("empty") << "" << "Laanta: Waaberi";
        QTest::newRow("en-US") << "en-US" << "Laanta: Waaberi";
    }

    void languageSelection() {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QCOMPARE(appTextForLanguage(language, "Branch: {v0}", {{"v0", "Waaberi"}}), expected);
    }

    void fillingPlaceholders_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextParams>("params");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown text keeps placeholders filled")
            << "en" << "Qoraal {n} aan la aqoon" << TextParams{{"n", "5"}} << "Qoraal 5 aan la aqoon";
        QTest::newRow("missing value stays") << "so" << "A {v0} {v9}" << TextParams{{"v0", "x"}} << "A x {v9}";
        QTest::newRow("unused param ignored") << "so" << "Plain" << TextParams{{"v0", "x"}} << "Plain";
        QTest::newRow("dollar stays") << "en" << "Due: ${v0}" << TextParams{{"v0", "12.50"}} << "Due: $12.50";
        QTest::newRow("replacement not searched again")
            << "so" << "{a}-{b}" << TextParams{{"a", "{b}"}, {"b", "B"}} << "{b}-B";
        QTest::newRow("somali text shown unchanged in so")
            << "so" << "Isku day mar kale" << TextParams{} << "Isku day mar kale";
    }

    void fillingPlaceholders() {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(TextParams, params);
        QFETCH(QString, expected);
        QCOMPARE(appTextForLanguage(language, text, params), expected);
    }

    void errorTexts_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("expected");
        QTest::newRow("timeout so") << "so" << "Exception: TimeoutException after 0:00:20"
                                    << "Codsigu wuu daahay. Fadlan dib u tijaabi.";
        QTest::newRow("timeout en") << "en" << "Exception: request TIMEOUT" << "The request timed out. Please retry.";
        QTest::newRow("socket") << "en" << "SocketException: refused"
                                << "Connection failed. Check your internet and retry.";
        QTest::newRow("client") << "so" << "ClientException with x"
                                << "Isku xirka ayaa go'ay. Hubi internet-ka oo dib u tijaabi.";
        QTest::newRow("known so") << "so" << "Exception: Cilad" << "Cilad";
        QTest::newRow("known en") << "en" << "Exception: Cilad" << "Error";
        QTest::newRow("prefix removed once") << "en" << "Exception: Bad state: x"
                                             << "Could not load the data. Please retry.";
        QTest::newRow("bad state") << "en" << "Bad state: Khalad" << "Error";
        QTest::newRow("unknown somali") << "so" << "Wax khaldan ayaa dhacay server-ka"
                                        << "Xogta lama soo rari karin. Fadlan dib u tijaabi.";
        QTest::newRow("somali table key in so") << "so" << "pending" << "Sugaya";
    }

    void errorTexts() {
        QFETCH(QString, language);
        QFETCH(QString, error);
        QFETCH(QString, expected);
        ThemeProvider provider;
        provider.setLanguage(language);
        QCOMPARE(appErrorText(&provider, error), expected);
    }

    void errorTranslator_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("order matters") << "Paid: stock low, greater than total"
                                       << "Lacagta la bixiyay kama badnaan karto wadarta guud.";
        QTest::newRow("free order") << "The paid must be 0." << "Dalabkan waa bilaash, fadlan lacagta ka dhig 0.";
        QTest::newRow("account") << "The financial_account_id field is required."
                                 << "Fadlan dooro Account-ka lacagta lagu shubay (EVC/Cash).";
        QTest::newRow("Stock any case") << "Not enough STOCK"
                                        << "Agabka dukaanka yaala (Stock) kuma filna dalabkan.";
        QTest::newRow("on hand") << "quantity_on_hand too low"
                                 << "Agabka dukaanka yaala (Stock) kuma filna dalabkan.";
        QTest::newRow("item") << "Inventory item not found" << "Agabka la doortay kama jiro laantan.";
        QTest::newRow("branch") << "branch_id is required" << "Fadlan dooro Laanta.";
        QTest::newRow("timeout") << "Timeout!" << "Server is busy try again. (Timeout).";
        QTest::newRow("unchanged") << "Something Else" << "Something Else";
    }

    void errorTranslator() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ErrorTranslator::translate(text), expected);
    }

    void obfuscate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short local") << "ab@x.so" << "a***@x.so";
        QTest::newRow("three characters") << "abc@x.so" << "ab***c@x.so";
        QTest::newRow("second @ ends domain") << "cali@x.so@y" << "ca***i@x.so";
        QTest::newRow("7 digits") << "6123456" << "6123456";
        QTest::newRow("8 digits") << "61234567" << "612*4567";
        QTest::newRow("13 with plus") << "+252 61-234-5678" << "+252*****5678";
        QTest::newRow("6 digits") << "123456" << "123456";
        QTest::newRow("no digits") << "hello" << "";
    }

    void obfuscate() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(StringUtils::obfuscateEmail(text), expected);
    }
};

QUORVANE_TEST(TestLocalization)
#include "test_localization.moc"
