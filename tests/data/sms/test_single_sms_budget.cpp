// The cost of a message under the one-SMS rule: GSM-7 or Unicode, the units, the characters that may
// not be sent, and whether it fits.
#include "data/sms/single_sms_budget.h"
#include "test_main.h"

#include <QTest>

// Feeds texts to SingleSmsBudget::analyze and checks the encoding, the units, the validity, the
// fit and the number of parts it reports. The table covers the limits of both encodings and the
// characters that make a text invalid, while eachCharacterCosts goes through the GSM-7 characters
// one at a time. A text fits when it is valid and takes at most one part, so an invalid text fails
// however short it is.
class TestSingleSmsBudget : public QObject {
    Q_OBJECT

private slots:
    void measures_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("gsm");
        QTest::addColumn<int>("units");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<int>("parts");
        const auto times = [](const QString &piece, int count) { return piece.repeated(count); };
        const QString cyrillic = QStringLiteral("ж");
        // An empty text is valid and fits, but takes no part at all.
        QTest::newRow("empty") << QString() << true << 0 << true << true << 0;
        QTest::newRow("160 letters") << times("a", 160) << true << 160 << true << true << 1;
        QTest::newRow("161 letters") << times("a", 161) << true << 161 << true << false << 2;
        // A single GSM-7 message holds 160 units, but each part of a split one holds 153: 306 is
        // exactly two parts and 307 needs a third.
        QTest::newRow("306 letters") << times("a", 306) << true << 306 << true << false << 2;
        QTest::newRow("307 letters") << times("a", 307) << true << 307 << true << false << 3;
        // A brace costs two units, so 80 of them fill the 160 and one more gives 162.
        QTest::newRow("80 braces") << times("{", 80) << true << 160 << true << true << 1;
        QTest::newRow("81 braces") << times("{", 81) << true << 162 << true << false << 2;
        // The euro sign costs two units: 159 + 2 = 161, one over the limit although the text has
        // 160 characters.
        QTest::newRow("euro among 159 letters")
            << times("a", 159) + QChar(0x20AC) << true << 161 << true << false << 2;
        // Form feed is in the extension table, so the units are 1 + 2 + 1 = 4.
        QTest::newRow("form feed") << QStringLiteral("a\fb") << true << 4 << true << true << 1;
        QTest::newRow("line feed and carriage return")
            << QStringLiteral("a\r\nb") << true << 4 << true << true << 1;
        // A tab is outside GSM-7 and is also a forbidden control character, so three units still
        // do not fit.
        QTest::newRow("tab") << QStringLiteral("a\tb") << false << 3 << false << false << 1;
        // One character outside GSM-7 turns the whole text to Unicode, where the units are UTF-16
        // code units.
        QTest::newRow("backtick") << QStringLiteral("a`b") << false << 3 << true << true << 1;
        // The capital Ç is in the default alphabet and the small one is not.
        QTest::newRow("small c with cedilla") << QStringLiteral("ça") << false << 2 << true << true << 1;
        QTest::newRow("no-break space") << QStringLiteral("a\u00A0b") << false << 3 << true << true << 1;
        QTest::newRow("70 Cyrillic") << times(cyrillic, 70) << false << 70 << true << true << 1;
        QTest::newRow("71 Cyrillic") << times(cyrillic, 71) << false << 71 << true << false << 2;
        // A single Unicode message holds 70 units and each part of a split one 67: 134 is two full
        // parts and 135 needs a third.
        QTest::newRow("134 Cyrillic") << times(cyrillic, 134) << false << 134 << true << false << 2;
        QTest::newRow("135 Cyrillic") << times(cyrillic, 135) << false << 135 << true << false << 3;
        // The emoji is a surrogate pair and counts as two: 3 + 2 = 5.
        QTest::newRow("emoji") << QStringLiteral("ok \U0001F600") << false << 5 << true << true << 1;
        QTest::newRow("DEL") << QStringLiteral("a\x7F") << false << 2 << false << false << 1;
        for (char16_t c = 128; c <= 159; ++c)
            QTest::addRow("C1 control %d", int(c)) << QString(QChar(c)) << false << 1 << false << false << 1;
        // A surrogate without its partner is no character, so the text is invalid whether the half
        // stands last, alone or before a letter.
        QTest::newRow("high surrogate at the end")
            << QStringLiteral("ab") + QChar(0xD83D) << false << 3 << false << false << 1;
        QTest::newRow("low surrogate alone")
            << QStringLiteral("a") + QChar(0xDE00) + QStringLiteral("b") << false << 3 << false << false << 1;
        QTest::newRow("high surrogate before a letter")
            << QString(QChar(0xD83D)) + QStringLiteral("b") << false << 2 << false << false << 1;
    }
    void measures() {
        QFETCH(QString, text);
        const SingleSmsBudget budget = SingleSmsBudget::analyze(text);
        // QTEST compares the value with the named column of the current row.
        QTEST(budget.isGsm(), "gsm");
        QTEST(budget.units(), "units");
        QTEST(budget.valid(), "valid");
        QTEST(budget.fits(), "fits");
        QTEST(budget.parts(), "parts");
    }

    // The 39 letters of the default alphabet outside ASCII cost one unit each; of the nine characters
    // left out of printable ASCII, eight are in the extension table (two units) and the backtick is no
    // GSM character at all.
    void eachCharacterCosts() {
        const QString letters = QStringLiteral("£¥èéùìòÇØøÅåΔΦΓΛΩΠΨΣΘΞÆæßÉ¤¡ÄÖÑÜ§¿äöñüà");
        QCOMPARE(letters.size(), 39);
        for (const QChar letter : letters) {
            const SingleSmsBudget budget = SingleSmsBudget::analyze(QString(letter));
            QVERIFY2(budget.isGsm() && budget.units() == 1, qPrintable(QString(letter)));
        }
        for (const QChar sign : QStringLiteral("[\\]^{|}~")) {
            const SingleSmsBudget budget = SingleSmsBudget::analyze(QString(sign));
            QVERIFY2(budget.isGsm() && budget.units() == 2 && budget.valid(), qPrintable(QString(sign)));
        }
        QVERIFY(!SingleSmsBudget::analyze(QStringLiteral("`")).isGsm());
        // Of the 95 printable ASCII characters the nine listed are skipped; the other 86 must cost
        // one unit each.
        for (char16_t c = 32; c <= 126; ++c) {
            if (QStringLiteral("[\\]^`{|}~").contains(QChar(c)))
                continue;
            QVERIFY2(SingleSmsBudget::analyze(QString(QChar(c))).units() == 1, qPrintable(QString(QChar(c))));
        }
    }
};

QUORVANE_TEST(TestSingleSmsBudget)
#include "test_single_sms_budget.moc"
