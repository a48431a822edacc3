// The choose-tailor sheet's data: the entries (one per branch, nearest first, the ones without a
// distance last), the distance labels, the measurements taken from a reply, the phone of an entry and
// the message byte for byte in both languages for a design and for the cart.
#include "data/marketplace/tailor_enquiry.h"
#include "fake_service.h"
#include "test_main.h"

#include <QTest>

#include <cmath>

using fake::Json;

namespace {

// Lets the tables write a tailor as JSON, so test data passes through the same reader as any other
// map.
TopTailor tailor(Json map) { return TopTailor::fromJson(map); }

// The coordinates are Json and not double, so a row can give a number, a text such as "1.5" or an
// unreadable "abc". A null leaves the key out entirely, which is how the "missing" branch gets a
// longitude without a latitude.
Json branch(const char *name, Json latitude, Json longitude, const char *phone = "") {
    Json map{{"name", name}, {"phone", phone}};
    if (!latitude.is_null())
        map["latitude"] = latitude;
    if (!longitude.is_null())
        map["longitude"] = longitude;
    return map;
}

// A flat earth for the table: metres are the sum of the coordinates' differences times 1000.
std::optional<double> flatDistance(Position from, Position to) {
    // From (1, 1) to (3, 1) this gives (2 + 0) * 1000 = 2000. It returns a distance for every
    // pair, so an entry without one in the table lacks a usable position.
    return (std::abs(from.latitude - to.latitude) + std::abs(from.longitude - to.longitude)) * 1000;
}

// Writes each entry as "tailor/branch@metres", with "-" for no branch and "inf" for no distance,
// as in "A/near@500" or "C/-@inf". Lists then compare as plain text, and a failure is easy to
// read.
QStringList describe(const QList<TailorBranchEntry> &entries) {
    QStringList out;
    for (const TailorBranchEntry &entry : entries)
        out << entry.tailor.businessName + u'/' + (entry.branch ? entry.branch->name : QStringLiteral("-")) +
                   u'@' + (entry.hasDistance() ? QString::number(entry.distance) : QStringLiteral("inf"));
    return out;
}

// The values are texts already, and the expected messages repeat them unchanged and in this order.
const QList<SharedMeasurement> threeValues{{QStringLiteral("Qoorta"), QStringLiteral("15")},
                                           {QStringLiteral("Laabta"), QStringLiteral("38")},
                                           {QStringLiteral("Dhererka"), QStringLiteral("28.5")}};

// The branch has no coordinates, so the 850 metres are simply given and not computed. Tests that
// need the main workshop reset the branch of the returned entry.
TailorBranchEntry hodanBranch() {
    return TailorBranchEntry{tailor(Json{{"business_name", "Hodan"}, {"owner_phone", "0612000001"}}),
                             TailorBranch::fromJson(branch("Laanta Hodan", Json(), Json(), "0615000001")),
                             850};
}

} // namespace

// The functions under test get everything as arguments, the distance function and the language
// included, so there is no fixture and no HTTP here.
class TestTailorEnquiry : public QObject {
    Q_OBJECT
private slots:
    void entriesAreOnePerBranchNearestFirst_data() {
        QTest::addColumn<bool>("located");
        QTest::addColumn<QStringList>("expected");
        // Seen from (1, 1), near at (1.5, 1) is 500, far at (3, 1) is 2000 and km4 at (8, 1) is
        // 7000. The zero branch has latitude 0 and counts as having no position, although its
        // longitude is readable.
        QTest::newRow("with a position")
            << true << QStringList{"A/near@500",       "A/far@2000",    "B/km4@7000", "A/zero@inf",
                                   "A/unreadable@inf", "A/missing@inf", "C/-@inf",    "D/-@inf"};
        // Without a position of one's own no distance can be worked out, so even branches with
        // good coordinates end as "inf". No entry is dropped.
        QTest::newRow("without a position")
            << false << QStringList{"A/far@inf",     "A/near@inf", "A/zero@inf", "A/unreadable@inf",
                                    "A/missing@inf", "B/km4@inf",  "C/-@inf",    "D/-@inf"};
    }
    void entriesAreOnePerBranchNearestFirst() {
        QFETCH(bool, located);
        QFETCH(QStringList, expected);
        // Tailor A lists far before near, so keeping the input order would fail. Near has its
        // coordinates as text, which must read like numbers. C has an empty list of branches and D
        // has no such key, and each still yields one entry without a branch.
        const QList<TopTailor> tailors{
            tailor(Json{{"business_name", "A"},
                        {"branches", Json::array({branch("far", Json(3.0), Json(1.0)),
                                                  branch("near", Json("1.5"), Json("1.0")),
                                                  branch("zero", Json(0), Json(45.3)),
                                                  branch("unreadable", Json("abc"), Json("45.3")),
                                                  branch("missing", Json(), Json(45.3))})}}),
            tailor(
                Json{{"business_name", "B"}, {"branches", Json::array({branch("km4", Json(8), Json(1))})}}),
            tailor(Json{{"business_name", "C"}, {"branches", Json::array()}}),
            tailor(Json{{"business_name", "D"}}),
        };
        const std::optional<Position> here = located ? std::optional<Position>(Position{1, 1}) : std::nullopt;
        QList<TailorBranchEntry> entries = tailorBranchEntries(tailors, here, flatDistance);
        // Five branches of A, one of B, and one entry each for C and D.
        QCOMPARE(entries.size(), 8);
        // Entries at an equal (infinite) distance have no order of their own: compare them as sets.
        QStringList got = describe(entries);
        // The number of entries with a distance, 3 with a position and 0 without, splits the list
        // in two. The first part is compared in order.
        const auto finite = std::count_if(entries.cbegin(), entries.cend(),
                                          [](const TailorBranchEntry &e) { return e.hasDistance(); });
        QCOMPARE(got.mid(0, finite), expected.mid(0, finite));
        // The rest is sorted on both sides before comparing. An entry without a distance that came
        // too early would already have failed the comparison above.
        QStringList restGot = got.mid(finite), restExpected = expected.mid(finite);
        restGot.sort();
        restExpected.sort();
        QCOMPARE(restGot, restExpected);
    }

    void distanceLabels_data() {
        QTest::addColumn<double>("metres");
        // The text keeps its {distance} placeholder and the figure comes separately, so the label
        // can be translated before the figure is put in.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("distance");
        QTest::newRow("850 m") << 850.0 << "{distance} m u jirta"
                               << "850";
        // A half rounds up: 12.5 becomes 13.
        QTest::newRow("rounded metres") << 12.5 << "{distance} m u jirta"
                                        << "13";
        QTest::newRow("1234 m") << 1234.0 << "{distance} km u jirta"
                                << "1.2";
        // Exactly 1000 metres already switches to kilometres, and the one decimal stays even when
        // it is zero.
        QTest::newRow("a kilometre") << 1000.0 << "{distance} km u jirta"
                                     << "1.0";
        QTest::newRow("far") << 842123.0 << "{distance} km u jirta"
                             << "842.1";
    }
    void distanceLabels() {
        QFETCH(double, metres);
        QFETCH(QString, text);
        QFETCH(QString, distance);
        const std::optional<DistanceLabel> label = distanceLabel(metres);
        QVERIFY(label);
        QCOMPARE(label->text, text);
        QCOMPARE(label->distance, distance);
        // An entry without a distance has an infinite one, and it must get no label at all.
        QVERIFY(!distanceLabel(std::numeric_limits<double>::infinity()));
    }

    void measurementsComeFromATopLevelNonEmptyList() {
        // The empty "data" list beside the measurements must not matter. One value is a text and
        // the other a number, and both are expected as text, so 38 becomes "38".
        const Json both{
            {"status", "success"},
            {"data", Json::array()},
            {"measurements",
             Json::array({Json{{"measurement_type", {{"display_name", "Qoorta"}}}, {"value", "15"}},
                          Json{{"measurement_type", {{"display_name", "Laabta"}}}, {"value", 38}}})}};
        const std::optional<QList<SharedMeasurement>> values = sharedMeasurements(both);
        QVERIFY(values);
        QCOMPARE(values->size(), 2);
        QCOMPARE(values->at(1).name, QStringLiteral("Laabta"));
        QCOMPARE(values->at(1).value, QStringLiteral("38"));
        // A filled "data" list does not stand in for the missing "measurements" key.
        QVERIFY(!sharedMeasurements(Json{{"status", "success"}, {"data", Json::array({Json::object()})}}));
        // An empty list gives no value, just like a missing one, so callers have a single case for
        // nothing to share.
        QVERIFY(!sharedMeasurements(Json{{"measurements", Json::array()}}));
        QVERIFY(!sharedMeasurements(Json{{"measurements", "15"}}));
        // A reply that is a list and not a map also gives no value and does not throw.
        QVERIFY(!sharedMeasurements(Json::array()));
    }

    void thePhoneIsTheBranchsElseTheOwners_data() {
        QTest::addColumn<QString>("branchPhone"); // "-": no branch
        QTest::addColumn<QString>("ownerPhone");
        QTest::addColumn<QString>("phone"); // empty: none
        // The leading 0 gives way to the country code: 0615000001 becomes 252615000001. The
        // branch's phone wins although the owner's is usable too.
        QTest::newRow("the branch's") << "0615000001"
                                      << "0612000001"
                                      << "252615000001";
        // A phone that cannot be read counts as none, so the owner's is taken. Its plus sign and
        // spaces are dropped, and the 252 it already has is not added twice.
        QTest::newRow("unusable branch, the owner's") << "xx"
                                                      << "+252 61 200 0002"
                                                      << "252612000002";
        QTest::newRow("no branch, the owner's") << "-"
                                                << "0612000001"
                                                << "252612000001";
        // The empty text and the too short "12" are both unusable, so there is no phone at all.
        QTest::newRow("neither") << ""
                                 << "12"
                                 << "";
    }
    void thePhoneIsTheBranchsElseTheOwners() {
        QFETCH(QString, branchPhone);
        QFETCH(QString, ownerPhone);
        QFETCH(QString, phone);
        // Starts without a branch, and the "-" rows stay that way. The other rows get one even
        // when its phone is empty, which tests a branch without a phone and not a missing branch.
        TailorBranchEntry entry{
            tailor(Json{{"business_name", "T"}, {"owner_phone", ownerPhone.toStdString()}}), std::nullopt};
        if (branchPhone != QStringLiteral("-"))
            entry.branch = TailorBranch::fromJson(Json{{"name", "L"}, {"phone", branchPhone.toStdString()}});
        // An absent phone turns into the empty text here, which is how the table writes it.
        QCOMPARE(tailorEnquiryPhone(entry).value_or(QString()), phone);
    }

    void unitPricesAreWrittenShortest_data() {
        QTest::addColumn<QString>("price"); // the JSON value
        QTest::addColumn<QString>("text");
        // At least one decimal is kept, so 25 becomes "25.0". A second one appears only when it is
        // not zero, as in "7.75".
        QTest::newRow("whole number") << "25"
                                      << "25.0";
        QTest::newRow("text with decimals") << "\"25.00\""
                                            << "25.0";
        QTest::newRow("one decimal") << "12.5"
                                     << "12.5";
        QTest::newRow("text 7.75") << "\"7.75\""
                                   << "7.75";
        QTest::newRow("unreadable") << "\"abc\""
                                    << "0.0";
        QTest::newRow("missing") << "null"
                                 << "0.0";
        // Rounds half up on the decimal text. As a binary double 1.005 lies slightly below the
        // half and would give 1.0.
        QTest::newRow("half a cent") << "\"1.005\""
                                     << "1.01";
        QTest::newRow("past the cent") << "12.345"
                                       << "12.35";
        // Less than half a cent rounds to nothing, so the result looks the same as for a missing
        // price.
        QTest::newRow("sub-cent") << "\"0.004\""
                                  << "0.0";
        // An amount too large for the money type reads like an unreadable one and gives zero.
        QTest::newRow("beyond money") << "1e20"
                                      << "0.0";
    }
    void unitPricesAreWrittenShortest() {
        QFETCH(QString, price);
        QFETCH(QString, text);
        // The column holds JSON source, so a quoted row arrives as a text and an unquoted one as a
        // number. The "missing" row is a key with the value null.
        const MarketItem item =
            MarketItem::fromJson(Json{{"id", 1}, {"price", Json::parse(price.toStdString())}});
        QCOMPARE(enquiryUnitPrice(item), text);
    }

    void messagesByteForByte_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("mode"); // 0 design, 1 design without picture or title, 2 cart
        QTest::addColumn<bool>("withBranch");
        QTest::addColumn<bool>("withMeasurements");
        QTest::addColumn<QString>("message");
        // The picture's link drops everything before "/storage" and escapes the rest, so
        // "/storage/market/a b.jpg" becomes "%2Fstorage%2Fmarket%2Fa%20b.jpg". The space in the
        // title is written as %20 and not as a plus sign.
        QTest::newRow("so design, branch, measurements")
            << "so" << 0 << true << true
            << "Qiimaha tolidda nashqaddan ii sheeg.\nMagaca: Khamiis Cad\n"
               "Link: https://quorvane.app/share?img=%2Fstorage%2Fmarket%2Fa%20b.jpg&title=Khamiis%20Cad\n\n"
               "Waxaan imaanayaa laanta: Laanta Hodan\n\n"
               "Halkan waa cabbirkayga:\n- Qoorta: 15\n- Laabta: 38\n- Dhererka: 28.5\n\n"
               "Kani waa dalab ka yimid QuorvaMarkets.";
        // Without a branch the main workshop is named. Without measurements their heading and the
        // blank line after them disappear too.
        QTest::newRow("en design, main workshop, no measurements")
            << "en" << 0 << false << false
            << "Please quote the tailoring price for this design.\nName: Khamiis Cad\n"
               "Link: https://quorvane.app/share?img=%2Fstorage%2Fmarket%2Fa%20b.jpg&title=Khamiis%20Cad\n\n"
               "I will visit the main workshop.\n\n"
               "This order came from QuorvaMarkets.";
        // A design without a title gets a general name in the message's language. The link line
        // stays even without a picture and ends in a space after the colon.
        QTest::newRow("so design without picture and title")
            << "so" << 1 << true << false
            << "Qiimaha tolidda nashqaddan ii sheeg.\nMagaca: Nashqad\nLink: \n\n"
               "Waxaan imaanayaa laanta: Laanta Hodan\n\n"
               "Kani waa dalab ka yimid QuorvaMarkets.";
        QTest::newRow("en design without picture and title")
            << "en" << 1 << false << false
            << "Please quote the tailoring price for this design.\nName: Design template\nLink: \n\n"
               "I will visit the main workshop.\n\n"
               "This order came from QuorvaMarkets.";
        // Unit prices use the short form and the total has two decimals: 2 x 25.0 + 1 x 12.5 =
        // 62.50. In a cart message the branch comes right after the opening line, before the
        // items, while a design names it after the link.
        QTest::newRow("so cart, measurements")
            << "so" << 2 << true << true
            << "Fadlan waxaan rabaa in la ii tolo dharkan:\n"
               "Waxaan imaanayaa laanta: Laanta Hodan\n\n"
               "- Nashqad Hodan (x2) - $25.0\n- Jalaabiyo (x1) - $12.5\n\nWadarta Guud: $62.50\n\n"
               "Halkan waa cabbirkayga:\n- Qoorta: 15\n- Laabta: 38\n- Dhererka: 28.5\n\n"
               "Kani waa dalab ka yimid QuorvaMarkets.";
        QTest::newRow("en cart, no measurements")
            << "en" << 2 << false << false
            << "I would like these clothes tailored:\n"
               "I will visit the main workshop.\n\n"
               "- Nashqad Hodan (x2) - $25.0\n- Jalaabiyo (x1) - $12.5\n\nGrand total: $62.50\n\n"
               "This order came from QuorvaMarkets.";
    }
    void messagesByteForByte() {
        QFETCH(QString, language);
        QFETCH(int, mode);
        QFETCH(bool, withBranch);
        QFETCH(bool, withMeasurements);
        QFETCH(QString, message);
        TailorEnquiry enquiry;
        if (mode == 0) {
            enquiry.isTemplate = true;
            enquiry.imageUrl = QStringLiteral("https://api.quorvane.app/storage/market/a b.jpg");
            enquiry.title = QStringLiteral("Khamiis Cad");
        } else if (mode == 1) {
            // The picture and the title keep their defaults, which leads to the general name and
            // the empty link.
            enquiry.isTemplate = true;
        } else {
            // One price is a number and the other a text, and both must count in the total.
            enquiry.cartItems = QList<CartItem>{
                CartItem{MarketItem::fromJson(Json{{"id", 1}, {"title", "Nashqad Hodan"}, {"price", 25}}), 2},
                CartItem{MarketItem::fromJson(Json{{"id", 2}, {"title", "Jalaabiyo"}, {"price", "12.5"}}),
                         1}};
        }
        TailorBranchEntry entry = hodanBranch();
        if (!withBranch)
            entry.branch.reset();
        // No measurements is an empty optional and not an empty list.
        const std::optional<QList<SharedMeasurement>> measurements =
            withMeasurements ? std::optional<QList<SharedMeasurement>>(threeValues) : std::nullopt;
        QCOMPARE(tailorEnquiryMessage(enquiry, entry, measurements, language), message);
    }

    // An address without "/storage" in it has no part to cut off, so all of it is escaped, scheme
    // and host included: ":" becomes %3A and "/" becomes %2F.
    void aPictureWithoutStorageIsSharedWhole() {
        TailorEnquiry enquiry;
        enquiry.isTemplate = true;
        enquiry.imageUrl = QStringLiteral("http://cdn.example/x.png");
        const QString message =
            tailorEnquiryMessage(enquiry, hodanBranch(), std::nullopt, QStringLiteral("so"));
        // The newline at the end of the expected text proves that nothing follows the title in the
        // link. On a failure the whole message is printed.
        QVERIFY2(
            message.contains(QStringLiteral(
                "Link: https://quorvane.app/share?img=http%3A%2F%2Fcdn.example%2Fx.png&title=Nashqad\n")),
            qPrintable(message));
    }
};

// As this class too is declared in a .cpp file, its moc output is included after it.
QUORVANE_TEST(TestTailorEnquiry)
#include "test_tailor_enquiry.moc"
