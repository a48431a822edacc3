// The cart's WhatsApp ordering: phone numbers normalised for the link, the cart split by seller, the
// order messages byte for byte in both languages, and the two ways the links encode the text.
#include "core/app_config.h"
#include "core/link_encoding.h"
#include "data/marketplace/market_cart.h"
#include "data/marketplace/market_links.h"
#include "fake_service.h"
#include "strict_json.h"
#include "test_main.h"

#include <QTest>

using fake::Json;
using testing::jsonOf;

namespace {

// Checks how a cart becomes order links, from the JSON record of each item to the final text.
// Lines are built through MarketItem::fromJson, so the reading of prices, phones and seller fields
// is tested along with the grouping, totals and messages that use them. A slot ending in _data
// fills a table, and QtTest runs the slot of the same name once for each row, fetching the columns
// by name. The slots share no state and each builds its own input, so they can run in any order or
// alone.
CartItem cartLine(Json map, int quantity = 1) { return CartItem{MarketItem::fromJson(map), quantity}; }

// Keeps the order of the groups, so one comparison of the result checks their number, their order
// and their keys together.
QStringList groupKeys(const QList<CartCheckoutGroup> &groups) {
    QStringList keys;
    for (const CartCheckoutGroup &group : groups)
        keys << group.key;
    return keys;
}

} // namespace

class TestMarketCart : public QObject {
    Q_OBJECT
private slots:
    void phonesAreNormalisedForTheLink_data() {
        // The cell is JSON source, quotes included, so a row can also give a bare number or null
        // instead of a string.
        QTest::addColumn<QString>("json");  // the value as the record holds it
        QTest::addColumn<QString>("phone"); // empty: none
        // The 0 goes, leaving 612345678: nine digits from 6, which then take the prefix 252.
        QTest::newRow("local with a leading 0") << "\"0612345678\""
                                                << "252612345678";
        QTest::newRow("nine digits from 6") << "\"612345678\""
                                            << "252612345678";
        QTest::newRow("nine digits from 7") << "\"771234567\""
                                            << "252771234567";
        // Only nine digits starting with 6 or 7 gain 252 in these rows; this number is still long
        // enough to be kept, so it passes unchanged.
        QTest::newRow("nine digits from 5 stay as they are") << "\"512345678\""
                                                             << "512345678";
        QTest::newRow("plus prefix") << "\"+252612345678\""
                                     << "252612345678";
        QTest::newRow("00 prefix") << "\"00252612345678\""
                                   << "252612345678";
        // A number that already has another country's code must not gain 252; only the plus and
        // the spaces go.
        QTest::newRow("other country") << "\"+44 20 7946 0958\""
                                       << "442079460958";
        // Both international prefixes are taken off, one after the other: first the plus, then the
        // 00.
        QTest::newRow("plus then 00") << "\"+00252612345678\""
                                      << "252612345678";
        QTest::newRow("spaces, brackets, hyphens") << "\" (061) 234-56 78 \""
                                                   << "252612345678";
        QTest::newRow("no-break and other spaces") << "\"061\u00A0234\u2009567\u30008\""
                                                   << "252612345678";
        // The doubled backslashes leave \n and \t as JSON escapes, because a raw control character
        // inside a JSON string would not parse.
        QTest::newRow("line break and tab") << "\"+252\\n61\\t2345678\""
                                            << "252612345678";
        // Together with the next row this fixes the lower limit: six digits give no phone, seven
        // are kept as they are.
        QTest::newRow("six digits") << "\"123456\""
                                    << "";
        QTest::newRow("seven digits") << "\"1234567\""
                                      << "1234567";
        QTest::newRow("sixteen digits") << "\"1234567890123456\""
                                        << "";
        QTest::newRow("letters") << "\"61234567a\""
                                 << "";
        // Without the 00 the rest is 061234567, which still starts with 0. Unlike 0612345678, it
        // does not have nine digits after that 0, so there is no phone.
        QTest::newRow("a leading 0 left") << "\"00061234567\""
                                          << "";
        // A dot is not one of the separators that are dropped; it makes the whole value no phone.
        QTest::newRow("dot") << "\"252.612345678\""
                             << "";
        // A JSON number is read by its digits and follows the same rules as text, so nine digits
        // from 6 gain 252 here too.
        QTest::newRow("a number value") << "612345678"
                                        << "252612345678";
        QTest::newRow("a number with a country code") << "252612345678"
                                                      << "252612345678";
        QTest::newRow("null") << "null"
                              << "";
        QTest::newRow("empty") << "\"\""
                               << "";
    }
    void phonesAreNormalisedForTheLink() {
        QFETCH(QString, json);
        QFETCH(QString, phone);
        const Json value = jsonOf(json.toUtf8());
        // A slip in a row's JSON stops here, instead of passing for a value without a phone in the
        // rows that expect none.
        QVERIFY(!value.is_discarded());
        // An empty cell stands for std::nullopt, so an answer that holds an empty string would
        // fail.
        QCOMPARE(marketPhone(value), phone.isEmpty() ? std::nullopt : std::optional<QString>(phone));
    }

    // A line's total is the exact decimal price as sent times the quantity, rounded once; the price
    // shown rounds half away from zero; only a price that is exactly 0 makes a free item; a price
    // Money cannot hold counts as no price.
    void pricesAndLineTotals_data() {
        QTest::addColumn<QString>("price"); // the JSON value
        QTest::addColumn<int>("quantity");
        QTest::addColumn<qint64>("lineCents");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("free");
        // 1.005 x 2 is exactly 2.01, so 201 cents. Rounding the unit price first would give 1.01 x
        // 2 = 202.
        QTest::newRow("half a cent twice") << R"("1.005")" << 2 << qint64(201) << "1.01" << false;
        // The double nearest to 1.005 lies just below it and would show as 1.00; the expected 1.01
        // needs the decimal digits as they were sent.
        QTest::newRow("half a cent as a number") << "1.005" << 2 << qint64(201) << "1.01" << false;
        QTest::newRow("half a cent once") << R"("1.005")" << 1 << qint64(101) << "1.01" << false;
        // Shown as 0.00 and worth 0 cents, yet not free, because the price itself is not 0.
        QTest::newRow("sub-cent price") << R"("0.004")" << 1 << qint64(0) << "0.00" << false;
        // 0.004 x 5 = 0.02, so the line costs 2 cents although the price shown is still 0.00.
        QTest::newRow("sub-cent price many") << R"("0.004")" << 5 << qint64(2) << "0.00" << false;
        QTest::newRow("zero as text") << R"("0.00")" << 3 << qint64(0) << "0.00" << true;
        // The text shown follows the form sent: a bare 0 stays "0", while "0.00" in the row above
        // keeps its decimals.
        QTest::newRow("zero") << "0" << 1 << qint64(0) << "0" << true;
        QTest::newRow("whole") << "25" << 3 << qint64(7500) << "25" << false;
        QTest::newRow("cents as sent") << R"("12.50")" << 2 << qint64(2500) << "12.50" << false;
        // Three times this price is a hair over 0.90 and rounds to 90 cents; more than two
        // decimals are shown rounded, as 0.30.
        QTest::newRow("sum of doubles") << "0.30000000000000004" << 3 << qint64(90) << "0.30" << false;
        // The 0 shown here means a missing price, so the item must not count as free.
        QTest::newRow("beyond money") << "1e20" << 1 << qint64(0) << "0" << false;
        QTest::newRow("beyond money as text") << R"("1e20")" << 2 << qint64(0) << "0" << false;
        // Text that is no price is shown as it came, but adds nothing to the total and does not
        // make the item free.
        QTest::newRow("unreadable") << R"("qiimo")" << 2 << qint64(0) << "qiimo" << false;
    }
    void pricesAndLineTotals() {
        QFETCH(QString, price);
        QFETCH(int, quantity);
        QFETCH(qint64, lineCents);
        QFETCH(QString, shown);
        QFETCH(bool, free);
        const CartItem line = cartLine(Json{{"id", 1}, {"price", jsonOf(price.toUtf8())}}, quantity);
        QCOMPARE(line.lineTotal().cents(), lineCents);
        QCOMPARE(line.item.shownPrice(), shown);
        QCOMPARE(line.item.isDesignOrFree(), free);
        CartCheckoutGroup group;
        group.items = {line, line};
        // The group adds line totals that are already rounded: two lines of 1.005 make 101 + 101 =
        // 202 cents, not the 201 of the exact sum.
        QCOMPARE(group.total().cents(), 2 * lineCents);
    }

    // Two lines of one business and phone, one of another, two designs of different tailors: three
    // groups in the order of their first lines.
    void theCartIsSplitBySellerWithTheDesignsApart() {
        const QList<CartItem> cart{
            cartLine(Json{{"id", 1},
                          {"title", "A"},
                          {"price", 10},
                          {"whatsapp_number", "0612345678"},
                          {"business", {{"id", 21}, {"business_name", "Sahra"}}}}),
            cartLine(Json{{"id", 2},
                          {"title", "D1"},
                          {"price", 0},
                          {"is_template", true},
                          {"tailor_name", "X"},
                          {"whatsapp_number", "0617000000"}}),
            cartLine(Json{{"id", 3},
                          {"title", "B"},
                          {"price", "5"},
                          {"whatsapp_number", "0619999999"},
                          {"business", {{"id", 22}, {"business_name", "Hiddo"}}}}),
            cartLine(Json{{"id", 4},
                          {"title", "A2"},
                          {"price", "2.5"},
                          {"whatsapp_number", "+252 61 234 5678"},
                          {"business", {{"id", 21}, {"business_name", "Sahra again"}}}},
                     2),
            cartLine(Json{{"id", 5}, {"title", "D2"}, {"price", 0}, {"is_template", 1}, {"business_id", 40}}),
        };
        const QList<CartCheckoutGroup> groups = cartCheckoutGroups(cart);
        QCOMPARE(groupKeys(groups),
                 (QStringList{"shop:21:252612345678", "TEMPLATE", "shop:22:252619999999"}));
        QCOMPARE(groups[0].items.size(), 2);
        // The name comes from the group's first line; "Sahra again" on the later line does not
        // replace it.
        QCOMPARE(groups[0].sellerName, QStringLiteral("Sahra"));
        // 10 x 1 + 2.5 x 2 = 15.00, so 1500 cents.
        QCOMPARE(groups[0].total(), Money::fromCents(1500));
        QVERIFY(groups[1].isTemplate);
        QCOMPARE(groups[1].items.size(), 2);
        // The design group takes its name and phone from D1, its first line; D2 has neither.
        QCOMPARE(groups[1].sellerName, QStringLiteral("X"));
        QCOMPARE(groups[1].phone, std::optional<QString>("252617000000"));
        QCOMPARE(groups[2].sellerName, QStringLiteral("Hiddo"));
    }

    // The seller id falls back from "business" to "business_id" to the phone to the item's id; the
    // phone from "whatsapp_number" to "tailor_phone"; a price of 0 alone is no design.
    void theSellerIdFallsBack_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("seller");
        QTest::newRow("business")
            << R"({"id":9,"business":{"id":21},"business_id":22,"whatsapp_number":"0612345678"})"
            << "shop:21:252612345678"
            << "";
        // Without a phone the key ends in the word null. The price of 0 is there to show that the
        // line still goes to a shop group.
        QTest::newRow("business_id") << R"({"id":9,"business_id":22,"tailor_name":"Cabdi","price":0})"
                                     << "shop:22:null"
                                     << "Cabdi";
        // A business without an id passes the choice on to business_id, but its name is still
        // used.
        QTest::newRow("business without an id")
            << R"({"id":9,"business":{"business_name":"S"},"business_id":"23"})"
            << "shop:23:null"
            << "S";
        // "12" is too short to be a phone, so tailor_phone is tried. The number it gives stands in
        // the key twice, as seller id and as phone.
        QTest::newRow("phone") << R"({"id":9,"whatsapp_number":"12","tailor_phone":"0615551122"})"
                               << "shop:252615551122:252615551122"
                               << "";
        QTest::newRow("item id") << R"({"id":"9","whatsapp_number":"abc"})"
                                 << "shop:9:null"
                                 << "";
    }
    void theSellerIdFallsBack() {
        QFETCH(QString, item);
        QFETCH(QString, key);
        QFETCH(QString, seller);
        const QList<CartCheckoutGroup> groups = cartCheckoutGroups({cartLine(jsonOf(item.toUtf8()))});
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups[0].key, key);
        QCOMPARE(groups[0].sellerName, seller);
        QVERIFY(!groups[0].isTemplate);
    }

    void theOrderMessageIsWrittenByteForByte_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        // Each line shows the unit price, not the line total: 15.00 beside x2, while the grand
        // total is 15 x 2 + 0 = 30.00. The message ends without a line break.
        QTest::newRow("Somali") << "so"
                                << "Fadlan waxaan rabaa inaan dalbado dharkan:\n\n"
                                   "- Khamiis cad (x2) - $15.00\n"
                                   "- Dirac (x1) - $0.00\n"
                                   "\nWadarta Guud: $30.00\n\n"
                                   "Kani waa dalab ka yimid QuorvaMarkets.";
        QTest::newRow("English") << "en"
                                 << "I would like to order these clothes:\n\n"
                                    "- Khamiis cad (x2) - $15.00\n"
                                    "- Dirac (x1) - $0.00\n"
                                    "\nGrand total: $30.00\n\n"
                                    "This order came from QuorvaMarkets.";
    }
    void theOrderMessageIsWrittenByteForByte() {
        QFETCH(QString, language);
        QFETCH(QString, message);
        CartCheckoutGroup group;
        // The price "wac" cannot be read, so Dirac stays in the order at $0.00 instead of being
        // left out.
        group.items = {cartLine(Json{{"id", 1}, {"title", "Khamiis cad"}, {"price", 15}}, 2),
                       cartLine(Json{{"id", 2}, {"title", "Dirac"}, {"price", "wac"}})};
        QCOMPARE(cartWhatsAppMessage(group, language).toUtf8(), message.toUtf8());
    }

    // The cart's link writes the text as a form value, the choose-tailor sheet's and the measurement
    // share's as a URI component.
    void theTwoLinkEncodings_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("component");
        QTest::newRow("space") << "a b"
                               << "a+b"
                               << "a%20b";
        // The plus is escaped in both forms, since a bare one in a form value would be read back
        // as a space.
        QTest::newRow("plus") << "1+1"
                              << "1%2B1"
                              << "1%2B1";
        // Left bare, these marks would end the text early and start a second parameter.
        QTest::newRow("ampersand and equals") << "a&text=b"
                                              << "a%26text%3Db"
                                              << "a%26text%3Db";
        QTest::newRow("line break") << "a\nb"
                                    << "a%0Ab"
                                    << "a%0Ab";
        // The two encodings differ here beyond the space: the form value escapes ! * ' ( ) and the
        // URI component keeps them, while both keep the tilde.
        QTest::newRow("kept marks") << "x-y_z.~!*'()"
                                    << "x-y_z.~%21%2A%27%28%29"
                                    << "x-y_z.~!*'()";
        QTest::newRow("dollar, colon, slash, hash, question") << "$1: /a#b?"
                                                              << "%241%3A+%2Fa%23b%3F"
                                                              << "%241%3A%20%2Fa%23b%3F";
        QTest::newRow("letters beyond ASCII") << "Cabbir ñ"
                                              << "Cabbir+%C3%B1"
                                              << "Cabbir%20%C3%B1";
        // A QString holds this character as two surrogates; they must be joined into one four-byte
        // UTF-8 sequence before escaping, not escaped one by one.
        QTest::newRow("emoji") << "\U0001F457"
                               << "%F0%9F%91%97"
                               << "%F0%9F%91%97";
    }
    void theTwoLinkEncodings() {
        QFETCH(QString, text);
        QFETCH(QString, form);
        QFETCH(QString, component);
        QCOMPARE(link_encoding::formValue(text), form);
        QCOMPARE(link_encoding::uriComponent(text), component);
    }

    // The links themselves, on the hosts the build sets.
    void theLinksUseTheBuildsHosts() {
        // The hosts are read from AppConfig, so the expected links hold for whichever hosts are
        // configured.
        const QString chat = QStringLiteral("https://") + AppConfig::whatsAppChatHost();
        QCOMPARE(market_links::whatsAppOrder("252612345678", "Dalab 1+1\nHaa"),
                 chat + "/252612345678?text=Dalab+1%2B1%0AHaa");
        QCOMPARE(market_links::whatsAppText(QStringLiteral("252612345678"), "Dalab 1"),
                 chat + "/252612345678?text=Dalab%201");
        // Without a phone the path is just the slash, and the text is still sent.
        QCOMPARE(market_links::whatsAppText(std::nullopt, "Cabbir"), chat + "/?text=Cabbir");
        QCOMPARE(market_links::mapSearch("2.0469", "45.3182"),
                 "https://" + AppConfig::mapSearchHost() + "/maps/search/?api=1&query=2.0469%2C45.3182");
        // A full image address is cut to its path before encoding, so the scheme and host do not
        // reach the link. A missing title is replaced by the default one.
        QCOMPARE(market_links::designShare("http://h/storage/market/a b.png", std::nullopt),
                 AppConfig::sharePage() + "?img=%2Fstorage%2Fmarket%2Fa%20b.png&title=" +
                     link_encoding::uriComponent(AppConfig::defaultDesignTitle()));
        // A relative path is encoded as given, without a slash put before it.
        QCOMPARE(market_links::designShare("market/a.png", QStringLiteral("Nashqad 1")),
                 AppConfig::sharePage() + "?img=market%2Fa.png&title=Nashqad%201");
        // Without an image there is no link at all, even when a title is given.
        QVERIFY(market_links::designShare("", QStringLiteral("x")).isEmpty());
    }
};

QUORVANE_TEST(TestMarketCart)
#include "test_market_cart.moc"
