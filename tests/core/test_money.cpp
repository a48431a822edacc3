// Money in whole cents: reading typed texts, service values and doubles to the cent (half away from
// zero), tax and shares rounded once, sums that never wrap, and the shared ways of writing money and
// plain numbers (two decimals, never "-0.00", never an exponent).
#include "core/format.h"
#include "core/json.h"
#include "core/money.h"
#include "strict_json.h"
#include "test_main.h"

#include <QLocale>
#include <QString>
#include <QTest>

#include <cmath>
#include <limits>

using testing::jsonOf;

// Runs under Qt Test, which calls each private slot; a slot with the suffix _data runs first, and
// the slot of the same name then runs once per row that it added. Rows are fetched by column name,
// and no state lives in the class, so slots and rows do not depend on each other. Results are
// compared as whole cents or as exact text, never with a tolerance. Two slots carry no table and
// state their cases inline. To cover a new case, add a row; a new column also needs its value in
// each row and a matching QFETCH.
class TestMoney : public QObject {
    Q_OBJECT
private slots:
    // What a person types into an amount field; -1 as cents stands for "refused" in the column
    // `accepted`.
    void typedTexts_data() {
        // Column types are checked at run time against what a row streams in. A string literal
        // arrives as QString, but a bare 1200 would arrive as int and fail to match a qint64
        // column, hence the casts in the rows.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("whole") << "12" << true << qint64(1200);
        QTest::newRow("blanks around") << " 12.5 " << true << qint64(1250);
        QTest::newRow("no leading digit") << ".25" << true << qint64(25);
        QTest::newRow("trailing point") << "12." << true << qint64(1200);
        QTest::newRow("cents") << "7.70" << true << qint64(770);
        // 1.005 is 100.5 cents, which goes up to 101. The nearest double lies slightly below
        // 1.005, and times 100 it gives 100.49999999999999, so a parser going through binary
        // arithmetic could return 100 here.
        QTest::newRow("half a cent up") << "1.005" << true << qint64(101);
        QTest::newRow("half a cent away from zero") << "-1.005" << true << qint64(-101);
        QTest::newRow("below half a cent") << "0.0049" << true << qint64(0);
        // Cents are an integer, so the minus sign of a zero does not survive the reading.
        QTest::newRow("minus zero") << "-0" << true << qint64(0);
        QTest::newRow("exponent") << "1e3" << true << qint64(100000);
        QTest::newRow("large") << "250000" << true << qint64(25000000);
        // Refused rows carry 0 in the cents column as a filler; it is not compared, since the slot
        // looks at cents just for accepted rows.
        QTest::newRow("thousands comma") << "1,500" << false << qint64(0);
        QTest::newRow("dollar sign") << "$200" << false << qint64(0);
        QTest::newRow("decimal comma") << "12,5" << false << qint64(0);
        QTest::newRow("two points") << "1.2.3" << false << qint64(0);
        QTest::newRow("letters") << "12abc" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("infinity") << "inf" << false << qint64(0);
        QTest::newRow("not a number") << "nan" << false << qint64(0);
        // 1e16 dollars would be 1e18 cents, which still fits in a qint64. The refusal therefore
        // comes from the limit on amounts, not from integer overflow.
        QTest::newRow("beyond any amount") << "1e16" << false << qint64(0);
        // The exponent itself is too large for a 32-bit integer. Its sign decides the outcome:
        // this one is past the limit and is refused, while the negative one in the next row is a
        // valid number that rounds to 0 cents.
        QTest::newRow("huge exponent") << "1e99999999999" << false << qint64(0);
        QTest::newRow("tiny exponent") << "1e-99999999999" << true << qint64(0);
        // Leading zeros must not count toward the size of an exponent: 5e-0000001 is 0.5, so 50
        // cents, and a long row of zeros after e+ leaves 7.25 as it is.
        QTest::newRow("exponent with leading zeros") << "5e-0000001" << true << qint64(50);
        QTest::newRow("positive exponent with leading zeros") << "1e0000002" << true << qint64(10000);
        QTest::newRow("long zero exponent") << "7.25e+000000000000" << true << qint64(725);
    }
    void typedTexts() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(qint64, cents);
        const std::optional<Money> money = Money::parse(text);
        // A failed QCOMPARE leaves the slot at once, so past this line an accepted row is known to
        // hold a value and can be dereferenced.
        QCOMPARE(money.has_value(), accepted);
        if (accepted)
            QCOMPARE(money->cents(), cents);
    }

    // Doubles and service values are read in their shortest decimal form: what was meant, not the
    // binary fraction a hair beside it.
    void numbersAndServiceValues_data() {
        // The column holds raw JSON, so text values include their own quotes. Rows need an
        // explicit QByteArray, because a bare literal would be stored as a QString and not match
        // the column.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("integer") << QByteArray("12") << true << qint64(1200);
        QTest::newRow("decimal") << QByteArray("7.7") << true << qint64(770);
        // 7.699999999999999 dollars is 769.9999999999999 cents. Rounding gives 770, where cutting
        // off the fraction would give 769.
        QTest::newRow("a sum of doubles") << QByteArray("7.699999999999999") << true << qint64(770);
        QTest::newRow("0.1 + 0.2") << QByteArray("0.30000000000000004") << true << qint64(30);
        // The double nearest to 2.675 is a little below it, so rounding its binary value would
        // give 267. Read as the decimal 2.675 it is 267.5 cents, which rounds away from zero to
        // 268.
        QTest::newRow("stored 2.675") << QByteArray("2.675") << true << qint64(268);
        QTest::newRow("a minus hair") << QByteArray("-0.001") << true << qint64(0);
        QTest::newRow("text") << QByteArray("\" 150.50 \"") << true << qint64(15050);
        QTest::newRow("text not a number") << QByteArray("\"abc\"") << false << qint64(0);
        QTest::newRow("null") << QByteArray("null") << false << qint64(0);
        QTest::newRow("boolean") << QByteArray("true") << false << qint64(0);
        // This is the largest unsigned 64-bit integer. Converted to a signed one it would turn
        // into -1 and pass for a small negative amount, so it has to be refused while still
        // unsigned or as a decimal.
        QTest::newRow("huge integer") << QByteArray("18446744073709551615") << false << qint64(0);
        QTest::newRow("huge decimal") << QByteArray("1e300") << false << qint64(0);
    }
    void numbersAndServiceValues() {
        QFETCH(QByteArray, json);
        QFETCH(bool, accepted);
        QFETCH(qint64, cents);
        const std::optional<Money> money = Money::fromJson(jsonOf(json));
        QCOMPARE(money.has_value(), accepted);
        if (accepted)
            QCOMPARE(money->cents(), cents);
        // These checks do not use the row and simply repeat for each one. A double that is not
        // finite yields no amount at all, rather than zero.
        QVERIFY(!Money::fromNumber(std::numeric_limits<double>::quiet_NaN()));
        QVERIFY(!Money::fromNumber(std::numeric_limits<double>::infinity()));
        QCOMPARE(Money::fromNumber(1.1 + 6.6)->cents(), qint64(770));
    }

    // An amount read from a double is its shortest decimal text rounded to the cent: whole cents at
    // any size, doubles a hair beside a cent, fractions of a cent and amounts past ten trillion.
    void amountsFromDoubles() {
        // At the size of the last sample neighbouring doubles are 0.015625 apart, more than a
        // cent, so 0.67 is not stored exactly and must be recovered from the shortest decimal
        // text. 0.004999 and -0.0 must both come out as 0 cents.
        const double samples[] = {0.01,
                                  0.1,
                                  19.99,
                                  -7.7,
                                  0.105,
                                  2.675,
                                  1.005,
                                  -0.0,
                                  0.1 + 0.2,
                                  0.004999,
                                  -1234.565,
                                  1e12 + 0.01,
                                  9999999999999.99,
                                  1e13 + 0.5,
                                  5e14 + 0.25,
                                  123456789012345.67};
        for (const double amount : samples) {
            // The shortest form holds the fewest digits that read back to the same double, and 'f'
            // keeps it free of an exponent. Parsing that text is the reference: 0.105 gives
            // "0.105", 10.5 cents, so 11. A new sample must stay within the accepted range, since
            // both results are dereferenced unchecked.
            const QString shortest = QString::number(amount, 'f', QLocale::FloatingPointShortest);
            QCOMPARE(Money::fromNumber(amount)->cents(), Money::parse(shortest)->cents());
        }
        // The step 997 shares no factor with 100, so the walk passes through each possible pair of
        // cent digits, on both sides of zero, without trying all four million amounts.
        for (qint64 cents = -2'000'000; cents <= 2'000'000; cents += 997)
            QCOMPARE(Money::fromNumber(static_cast<double>(cents) / 100)->cents(), cents);
    }

    // Tax and shares are rounded once, half away from zero.
    void percentagesAndShares_data() {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<double>("percent");
        QTest::addColumn<qint64>("tax");
        // 4500 cents at 7.5 % is 337.5, which rounds up to 338. In the next row 5 % of 1999 is
        // 99.95, so 100.
        QTest::newRow("7.5 % of 45.00") << qint64(4500) << 7.5 << qint64(338);
        QTest::newRow("5 % of 19.99") << qint64(1999) << 5.0 << qint64(100);
        QTest::newRow("10 % of 25.00") << qint64(2500) << 10.0 << qint64(250);
        QTest::newRow("0.1 % of 1000.00") << qint64(100000) << 0.1 << qint64(100);
        QTest::newRow("half a cent up") << qint64(1) << 50.0 << qint64(1);
        QTest::newRow("half a cent away from zero") << qint64(-1) << 50.0 << qint64(-1);
        QTest::newRow("no rate") << qint64(4500) << 0.0 << qint64(0);
        // A rate that is not a number must give zero tax; converting NaN to an integer is
        // undefined in C++, so it has to be caught before the conversion.
        QTest::newRow("rate not a number") << qint64(4500) << std::nan("") << qint64(0);
    }
    void percentagesAndShares() {
        QFETCH(qint64, cents);
        QFETCH(double, percent);
        QFETCH(qint64, tax);
        QCOMPARE(Money::fromCents(cents).percent(percent).cents(), tax);
        // One third of 1000 cents is 333.33, so 333; one third of 2000 is 666.67, so 667, and the
        // negative amount mirrors it. Shares rounded this way need not add up to the whole: three
        // times 333 is 999.
        QCOMPARE(Money::fromCents(1000).scaled(1, 3).cents(), qint64(333));
        QCOMPARE(Money::fromCents(2000).scaled(1, 3).cents(), qint64(667));
        QCOMPARE(Money::fromCents(-2000).scaled(1, 3).cents(), qint64(-667));
        // A zero divisor gives a zero share instead of an integer division by zero.
        QCOMPARE(Money::fromCents(2000).scaled(1, 0).cents(), qint64(0));
    }

    // A line amount is the exact decimal product rounded once to the cent, half away from zero,
    // whether the two figures come typed, as doubles or as the service's values.
    void quantityTimesPrice_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("cents");
        // The product is 8.325 dollars, or 832.5 cents, and rounds to 833. Many rows sit on such a
        // half cent, where a double product a hair too low would lose a cent.
        QTest::newRow("2.5 × 3.33") << "2.5"
                                    << "3.33" << true << qint64(833);
        QTest::newRow("1.5 × 0.15") << "1.5"
                                    << "0.15" << true << qint64(23);
        QTest::newRow("0.5 × 0.01") << "0.5"
                                    << "0.01" << true << qint64(1);
        QTest::newRow("3 × 19.99") << "3"
                                   << "19.99" << true << qint64(5997);
        QTest::newRow("1.1 × 1.1") << "1.1"
                                   << "1.1" << true << qint64(121);
        QTest::newRow("below half a cent") << "0.4"
                                           << "0.01" << true << qint64(0);
        QTest::newRow("tiny price, many units") << "99999999"
                                                << "0.000000009" << true << qint64(90);
        QTest::newRow("half a cent away from zero") << "-0.5"
                                                    << "0.01" << true << qint64(-1);
        QTest::newRow("two negatives") << "-2"
                                       << "-3" << true << qint64(600);
        QTest::newRow("zero") << "0"
                              << "12.5" << true << qint64(0);
        QTest::newRow("exponents") << "2.5e0"
                                   << "333e-2" << true << qint64(833);
        // Exactly 1e15 dollars: the limit itself is still a valid amount. One more cent in the
        // price, in the next row, adds ten million dollars to the product, which is refused.
        QTest::newRow("largest amount") << "1000000000"
                                        << "1000000" << true << Money::maxDollars * 100;
        QTest::newRow("beyond any amount") << "1000000000"
                                           << "1000000.01" << false << qint64(0);
        QTest::newRow("no number") << "2.5"
                                   << "abc" << false << qint64(0);
        QTest::newRow("empty") << ""
                               << "1" << false << qint64(0);
        // A zero factor makes the product zero however long the other figure is, so length alone
        // is no ground for refusal. Times 1, in the next row, the same digits are far past the
        // limit.
        QTest::newRow("very long digits") << QString(500, u'1') << "0" << true << qint64(0);
        QTest::newRow("very long digits, not zero") << QString(500, u'1') << "1" << false << qint64(0);
    }
    void quantityTimesPrice() {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(bool, accepted);
        QFETCH(qint64, cents);
        const std::optional<Money> typed = Money::product(quantity, price);
        QCOMPARE(typed.has_value(), accepted);
        // A refused row ends here: there are no cents to compare, and its texts may not be numbers
        // that the forms below could take.
        if (!accepted)
            return;
        QCOMPARE(typed->cents(), cents);
        bool numbers = false;
        const double q = quantity.toDouble(&numbers);
        const double p = price.toDouble();
        // The flag covers the quantity, which for 500 digits overflows a double and reports
        // failure. The bound keeps the row for the largest amount out of the double forms; that
        // row is checked as typed text alone.
        if (numbers && std::fabs(q * p) < 1e12) {
            // As doubles (what a form holds and a body carries) and as service values.
            QCOMPARE(Money::product(q, p)->cents(), cents);
            QCOMPARE(Money::product(Json(q), Json(p))->cents(), cents);
            // Here both figures are JSON strings, so values such as "2.5e0" are read from their
            // text and not from a double.
            QCOMPARE(Money::product(Json(quantity.toStdString()), Json(price.toStdString()))->cents(), cents);
        }
    }

    void sumsSaturateInsteadOfWrapping() {
        const Money most = Money::fromCents(std::numeric_limits<qint64>::max());
        // Signed overflow is undefined in C++, so the sum has to be bounded before or while it is
        // formed; it stays at the top of the range.
        QCOMPARE((most + Money::fromCents(1)).cents(), std::numeric_limits<qint64>::max());
        QCOMPARE((Money::fromCents(100) * std::numeric_limits<qint64>::max()).cents(),
                 std::numeric_limits<qint64>::max());
        QCOMPARE((Money::fromCents(-100) * std::numeric_limits<qint64>::max()).cents(),
                 std::numeric_limits<qint64>::min());
        // The lowest qint64 has no positive counterpart, so a text made by negating the cents
        // first would go wrong here.
        QCOMPARE(Money::fromCents(std::numeric_limits<qint64>::min()).text().left(1), QStringLiteral("-"));
    }

    // Differences saturate at both ends like sums; the difference of an amount and itself is zero
    // at the ends of the range too.
    void differencesSaturate_data() {
        constexpr qint64 most = std::numeric_limits<qint64>::max();
        constexpr qint64 least = std::numeric_limits<qint64>::min();
        QTest::addColumn<qint64>("left");
        QTest::addColumn<qint64>("right");
        QTest::addColumn<qint64>("difference");
        // Subtracting by adding the negated right side would fail here: negating least saturates
        // to most, and least plus most is -1 instead of 0.
        QTest::newRow("least minus least") << least << least << qint64(0);
        QTest::newRow("most minus most") << most << most << qint64(0);
        QTest::newRow("least minus a cent") << least << qint64(1) << least;
        QTest::newRow("most minus least") << most << least << most;
        QTest::newRow("least minus most") << least << most << least;
        // The true result is one more than most, so it saturates. With -1 on the left, in the next
        // row, the result is exactly most and fits without saturating.
        QTest::newRow("zero minus least") << qint64(0) << least << most;
        QTest::newRow("minus one minus least") << qint64(-1) << least << most;
        QTest::newRow("plain") << qint64(770) << qint64(110) << qint64(660);
    }
    void differencesSaturate() {
        QFETCH(qint64, left);
        QFETCH(qint64, right);
        QFETCH(qint64, difference);
        Money held = Money::fromCents(left);
        // The binary operator must leave held unchanged, because the compound one below starts
        // again from the same left value and has to reach the same difference.
        QCOMPARE((held - Money::fromCents(right)).cents(), difference);
        held -= Money::fromCents(right);
        QCOMPARE(held.cents(), difference);
    }

    // Amounts read for a record and written back into a request body keep exactly their cents; a
    // value that is no whole number of cents as sent is no exact amount.
    void exactReadAndWrite_data() {
        QTest::addColumn<QByteArray>("sent");    // the service's JSON value
        // Since -1 means no amount here, a row for a real amount of minus one cent could not be
        // told from a refusal.
        QTest::addColumn<qint64>("cents");       // as a record reads it (rounded once); -1: none
        QTest::addColumn<qint64>("exactCents");  // fromJsonExact; -1: none
        QTest::addColumn<QByteArray>("written"); // toJson of the amount read
        // 30.000000000000004 cents is no whole number, so the exact reading refuses what the
        // rounding one takes as 30. The amount is written as 0.3, without a padding zero.
        QTest::newRow("sum of doubles") << QByteArray("0.30000000000000004") << qint64(30) << qint64(-1)
                                        << QByteArray("0.3");
        QTest::newRow("half a cent") << QByteArray("2.675") << qint64(268) << qint64(-1)
                                     << QByteArray("2.68");
        QTest::newRow("half a cent as text") << QByteArray(R"("2.675")") << qint64(268) << qint64(-1)
                                             << QByteArray("2.68");
        QTest::newRow("cents as text") << QByteArray(R"(" 1250.50 ")") << qint64(125050) << qint64(125050)
                                       << QByteArray("1250.5");
        // 1e15 dollars is 1e17 cents and is written back in plain digits, without exponent or
        // point, whether it was sent as a decimal or as an integer.
        QTest::newRow("large") << QByteArray("1e15") << qint64(100000000000000000)
                               << qint64(100000000000000000) << QByteArray("1000000000000000");
        QTest::newRow("large integer") << QByteArray("1000000000000000") << qint64(100000000000000000)
                                       << qint64(100000000000000000) << QByteArray("1000000000000000");
        QTest::newRow("large below zero") << QByteArray("-1e15") << qint64(-100000000000000000)
                                          << qint64(-100000000000000000) << QByteArray("-1000000000000000");
        QTest::newRow("large with cents") << QByteArray("12345678901.23") << qint64(1234567890123)
                                          << qint64(1234567890123) << QByteArray("12345678901.23");
        QTest::newRow("beyond") << QByteArray("1e20") << qint64(-1) << qint64(-1) << QByteArray();
        // 0.004 dollars is 0.4 cents: a valid amount of 0 when rounded, but not an exact one. Zero
        // is written with a decimal, as 0.0.
        QTest::newRow("sub-cent price") << QByteArray(R"("0.004")") << qint64(0) << qint64(-1)
                                        << QByteArray("0.0");
        QTest::newRow("negative") << QByteArray("-0.1") << qint64(-10) << qint64(-10) << QByteArray("-0.1");
        QTest::newRow("no number") << QByteArray(R"("1,500")") << qint64(-1) << qint64(-1) << QByteArray();
        QTest::newRow("null") << QByteArray("null") << qint64(-1) << qint64(-1) << QByteArray();
    }
    void exactReadAndWrite() {
        QFETCH(QByteArray, sent);
        QFETCH(qint64, cents);
        QFETCH(qint64, exactCents);
        QFETCH(QByteArray, written);
        const Json value = Json::parse(sent.toStdString());
        const std::optional<Money> read = Money::fromJson(value);
        QCOMPARE(read ? read->cents() : -1, cents);
        // The exact reading may refuse the value as sent and still accept what is written from it:
        // 2.675 is refused, but it reads as 268 cents, is written as 2.68, and that is exact.
        const std::optional<Money> exact = Money::fromJsonExact(value);
        QCOMPARE(exact ? exact->cents() : -1, exactCents);
        // The comparison is on the dumped text, so the number format counts as well as the value:
        // 1250.50 has to come out as 1250.5.
        if (read)
            QCOMPARE(QByteArray::fromStdString(read->toJson().dump()), written);
        // What is written reads back to the same cents.
        if (read)
            QCOMPARE(Money::fromJsonExact(read->toJson()), read);
    }

    void moneyIsWrittenWithTwoDecimals_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("shown");
        QTest::newRow("sum of doubles") << 1.1 + 6.6 << "$7.70";
        // The sum is slightly less than 7.7, so the difference is a tiny negative number. It must
        // show as $0.00, without a minus sign.
        QTest::newRow("due a hair below zero") << (1.1 + 6.6) - 7.7 << "$0.00";
        QTest::newRow("minus a tenth of a cent") << -0.001 << "$0.00";
        // The sign stands after the dollar sign, because the $ is put in front of the finished
        // amount text.
        QTest::newRow("minus a cent") << -0.01 << "$-0.01";
        QTest::newRow("half a cent") << 1.005 << "$1.01";
        QTest::newRow("large") << 250000.0 << "$250000.00";
        // Display falls back to zero for values that are no amount, whereas Money::fromNumber
        // returns nothing for NaN.
        QTest::newRow("not a number") << std::nan("") << "$0.00";
        QTest::newRow("beyond any amount") << 1e300 << "$0.00";
    }
    void moneyIsWrittenWithTwoDecimals() {
        QFETCH(double, amount);
        QFETCH(QString, shown);
        QCOMPARE(format::money(amount), shown);
        // The double, the JSON value and the Money built from it must show the same text, so a
        // change to one way of writing has to hold for the others.
        QCOMPARE(format::money(Json(amount)), shown);
        QCOMPARE(format::money(Money::of(amount)), shown);
    }

    // Cents as written, at the ends of the cent range too: every digit, the point, the sign.
    void centsAreWrittenDigitForDigit_data() {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0.00";
        QTest::newRow("a cent") << qint64(1) << "0.01";
        // -5 / 100 is 0 in integer division and carries no sign, so the minus has to be written
        // separately; the 5 also needs its padding zero.
        QTest::newRow("minus five cents") << qint64(-5) << "-0.05";
        QTest::newRow("ten cents") << qint64(10) << "0.10";
        QTest::newRow("a dollar") << qint64(100) << "1.00";
        QTest::newRow("minus a dollar and a cent") << qint64(-101) << "-1.01";
        QTest::newRow("round thousands") << qint64(100000000) << "1000000.00";
        // The ends of the range have 19 digits, more than a double can hold, so the text has to be
        // built from the integer.
        QTest::newRow("most") << std::numeric_limits<qint64>::max() << "92233720368547758.07";
        QTest::newRow("least") << std::numeric_limits<qint64>::min() << "-92233720368547758.08";
    }
    void centsAreWrittenDigitForDigit() {
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        QCOMPARE(Money::fromCents(cents).text(), text);
        QCOMPARE(format::money(Money::fromCents(cents)), QStringLiteral("$") + text);
    }

    // A figure is shown as the service sent it, unless it is a number past the largest amount (or none
    // at all), which shows 0.
    void figuresShowAsSent_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole number") << QByteArray("4") << "4";
        QTest::newRow("decimal number") << QByteArray("4.5") << "4.5";
        QTest::newRow("negative number") << QByteArray("-12") << "-12";
        // The limit is 1000000000000000 and belongs to the valid range, as the row "text, the
        // largest" shows; one above it shows 0.
        QTest::newRow("number past the largest") << QByteArray("1000000000000001") << "0";
        QTest::newRow("text") << QByteArray("\"4.5\"") << "4.5";
        QTest::newRow("text, leading zeros") << QByteArray("\"004.50\"") << "004.50";
        QTest::newRow("text, point last") << QByteArray("\"3.\"") << "3.";
        QTest::newRow("text, point first") << QByteArray("\".5\"") << ".5";
        QTest::newRow("text, spaces kept") << QByteArray("\" 7 \"") << " 7 ";
        QTest::newRow("text, the largest") << QByteArray("\"1000000000000000\"") << "1000000000000000";
        QTest::newRow("text past the largest") << QByteArray("\"1000000000000000.5\"") << "0";
        // The limit is judged by value, not by length: this long text is just 12, so it is shown
        // with its zeros in place.
        QTest::newRow("text, many digits") << QByteArray("\"0000000000000000000000000000000000012\"")
                                           << "0000000000000000000000000000000000012";
        QTest::newRow("text, exponent past the largest") << QByteArray("\"2e15\"") << "0";
        QTest::newRow("text, signed") << QByteArray("\"-7.50\"") << "-7.50";
        // The limit applies to the size without the sign, so a large negative figure shows 0 as
        // well.
        QTest::newRow("text, signed past the largest") << QByteArray("\"-1000000000000000.5\"") << "0";
        // Text that is no number is passed through unchanged, while "Infinity" below counts as a
        // number past the largest and shows 0.
        QTest::newRow("text not a number") << QByteArray("\"1.2.3\"") << "1.2.3";
        QTest::newRow("text, a point alone") << QByteArray("\".\"") << ".";
        QTest::newRow("text, infinity") << QByteArray("\"Infinity\"") << "0";
        QTest::newRow("empty text") << QByteArray("\"\"") << "";
        QTest::newRow("missing") << QByteArray("null") << "0";
        QTest::newRow("true") << QByteArray("true") << "true";
    }
    void figuresShowAsSent() {
        QFETCH(QByteArray, sent);
        QFETCH(QString, shown);
        // The parse result is dereferenced without a check, so each row must hold valid JSON,
        // including the quotes around text.
        QCOMPARE(format::figure(*json::parse(sent)), shown);
    }

    // Plain numbers (balances, quantities, typed amounts shown back) are never written with an
    // exponent.
    void plainNumbersHaveNoExponent_data() {
        // The two forms differ for whole values: 25 is "25" as plain and "25.0" as decimal. Values
        // with a fraction read the same in both.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("decimal");
        QTest::newRow("hundred thousand") << 100000.0 << "100000"
                                          << "100000.0";
        QTest::newRow("a million and a half") << 1500000.5 << "1500000.5"
                                              << "1500000.5";
        QTest::newRow("half") << 2.5 << "2.5"
                              << "2.5";
        QTest::newRow("tenth") << 0.1 << "0.1"
                               << "0.1";
        QTest::newRow("whole") << 25.0 << "25"
                               << "25.0";
        QTest::newRow("negative") << -3.0 << "-3"
                                  << "-3.0";
        QTest::newRow("tiny") << 1e-7 << "0.0000001"
                              << "0.0000001";
        // The limit on amounts does not apply to these functions, so 1e20 is written out in full.
        QTest::newRow("huge") << 1e20 << "100000000000000000000"
                              << "100000000000000000000.0";
        // A negative zero compares equal to zero but keeps its sign bit, which number formatting
        // can show as "-0"; both forms must drop it.
        QTest::newRow("minus zero") << -0.0 << "0"
                                    << "0.0";
        QTest::newRow("not a number") << std::nan("") << "0"
                                      << "0.0";
    }
    void plainNumbersHaveNoExponent() {
        QFETCH(double, value);
        QFETCH(QString, plain);
        QFETCH(QString, decimal);
        QCOMPARE(format::plainNumber(value), plain);
        QCOMPARE(format::decimalNumber(value), decimal);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc file has to be included below,
// after the complete class definition, or its meta-object code would be missing at link time.
QUORVANE_TEST(TestMoney)
#include "test_money.moc"
