/*
 * Prepares the enquiry a customer sends to a tailor: the rows to choose from, the phone to write
 * to and the message text. Tailors are first spread into one entry per branch and sorted by
 * distance; the chosen entry then goes to tailorEnquiryPhone and tailorEnquiryMessage.
 * Measurements are read from a reply on their own and handed to the message as an optional list.
 * The functions share no state and work only on their arguments.
 */
#include "data/marketplace/tailor_enquiry.h"

#include "core/json.h"
#include "core/localization.h"
#include "core/money.h"
#include "data/marketplace/market_links.h"


#include <algorithm>
#include <cmath>

namespace {

// A coordinate as its text reads (0 when it does not).
double coordinate(const std::optional<double> &value) { return value.value_or(0); }

} // namespace

// A tailor without branches still gets one entry, so it can be chosen; having no coordinates, that
// entry keeps the infinite distance.
QList<TailorBranchEntry> tailorBranchEntries(const QList<TopTailor> &tailors, std::optional<Position> here,
                                             const DistanceFunction &distance) {
    QList<TailorBranchEntry> entries;
    for (const TopTailor &tailor : tailors) {
        if (tailor.branches.isEmpty()) {
            entries.append(TailorBranchEntry{tailor, std::nullopt});
            continue;
        }
        for (const TailorBranch &branch : tailor.branches) {
            TailorBranchEntry entry{tailor, branch};
            const double latitude = coordinate(branch.latitude);
            const double longitude = coordinate(branch.longitude);
            // A coordinate of 0 counts as unknown, because coordinate() gives 0 for a missing one:
            // with no latitude and a longitude of 45.3 the entry stays at infinity. An empty
            // `distance` function is tested too, as calling it would throw.
            if (here && latitude != 0 && longitude != 0 && distance) {
                if (const std::optional<double> metres = distance(*here, Position{latitude, longitude}))
                    entry.distance = *metres;
            }
            entries.append(entry);
        }
    }
    // Infinity is not less than infinity, so entries without a distance end up last, and the
    // stable sort keeps them in the order of the tailors list. Distances of infinity, 300,
    // infinity become 300, then the two others in their old order.
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const TailorBranchEntry &a, const TailorBranchEntry &b) { return a.distance < b.distance; });
    return entries;
}

// The {distance} placeholder stays in the text for the caller to fill. 850.4 gives "850" with the
// metre text, 2340 gives "2.3" with the kilometre text.
std::optional<DistanceLabel> distanceLabel(double metres) {
    if (!std::isfinite(metres))
        return std::nullopt;
    if (metres < 1000)
        return DistanceLabel{QStringLiteral("{distance} m u jirta"), QString::number(std::llround(metres))};
    return DistanceLabel{QStringLiteral("{distance} km u jirta"), QString::number(metres / 1000, 'f', 1)};
}

std::optional<QList<SharedMeasurement>> sharedMeasurements(const Json &reply) {
    const Json &list = json::field(reply, "measurements");
    // An empty list is turned into none because the message writes its measurements heading for
    // any list it is given.
    if (!list.is_array() || list.empty())
        return std::nullopt;
    QList<SharedMeasurement> values;
    for (const Json &element : list)
        values.append({json::text(json::field(element, "measurement_type"), "display_name"),
                       json::text(element, "value")});
    return values;
}

// A branch phone that marketPhone turns down counts like a missing one, and the owner's phone is
// tried.
std::optional<QString> tailorEnquiryPhone(const TailorBranchEntry &entry) {
    if (entry.branch)
        if (std::optional<QString> phone = marketPhone(entry.branch->phone))
            return phone;
    return marketPhone(entry.tailor.ownerPhone);
}

QString enquiryUnitPrice(const MarketItem &item) {
    // The price to the cent, half away from zero (a price that is no amount is 0), in its shortest
    // form with at least one decimal: 12.0, 12.5, 1.01 for "1.005".
    const Money price = item.amount();
    // Drops trailing zeros but stops at ".0": "12.50" becomes "12.5", and "12.00" loses one zero
    // and stays "12.0". The loop relies on a text with decimals; a bare "100" would lose its
    // zeros.
    QString text = price.text();
    while (text.endsWith(u'0') && !text.endsWith(QStringLiteral(".0")))
        text.chop(1);
    return text;
}

// Builds the message in a fixed order: what is asked for, where the customer will come, the cart
// with its total, the measurements, the closing line. Each fixed sentence is looked up by its
// Somali source text, so changing a source here also changes what the translation is looked up by.
QString tailorEnquiryMessage(const TailorEnquiry &enquiry, const TailorBranchEntry &entry,
                             const std::optional<QList<SharedMeasurement>> &measurements,
                             const QString &language) {
    const auto text = [&language](const QString &source, const TextParams &params = {}) {
        return appTextForLanguage(language, source, params);
    };
    QString message;
    if (enquiry.isTemplate) {
        // The link gets the title as it is, possibly none, while the text below falls back to the
        // translated "Template".
        const QString link = market_links::designShare(enquiry.imageUrl.value_or(QString()), enquiry.title);
        message =
            text(QStringLiteral("Qiimaha tolidda nashqaddan ii sheeg.\nMagaca: {title}\nLink: {link}\n\n"),
                 {{QStringLiteral("title"), enquiry.title.value_or(text(QStringLiteral("Template")))},
                  {QStringLiteral("link"), link}});
    } else {
        message = text(QStringLiteral("Fadlan waxaan rabaa in la ii tolo dharkan:\n"));
    }
    // An unnamed branch is worded like the main workshop, since the other sentence would have no
    // name to show.
    if (!entry.branch || entry.branch->name.isEmpty())
        message += text(QStringLiteral("Waxaan imaanayaa xarunta dhexe.\n\n"));
    else
        message += text(QStringLiteral("Waxaan imaanayaa laanta: {name}\n\n"),
                        {{QStringLiteral("name"), entry.branch->name}});
    // A template enquiry leaves the cart out even when cartItems is set.
    if (!enquiry.isTemplate && enquiry.cartItems) {
        Money total;
        for (const CartItem &line : *enquiry.cartItems) {
            // The line shows the price of one piece, not of the line: two shirts at 12.5 read "-
            // Shirt (x2) - $12.5". The total is summed from lineTotal(), not from these printed
            // prices, and is written without the trimming.
            message += QStringLiteral("- ") + line.item.title.value_or(QString()) + QStringLiteral(" (x") +
                       QString::number(line.quantity) + QStringLiteral(") - $") +
                       enquiryUnitPrice(line.item) + u'\n';
            total += line.lineTotal();
        }
        message += u'\n' + text(QStringLiteral("Wadarta Guud")) + QStringLiteral(": $") + total.text() +
                   QStringLiteral("\n\n");
    }
    if (measurements) {
        message += text(QStringLiteral("Halkan waa cabbirkayga:\n"));
        for (const SharedMeasurement &value : *measurements)
            message += QStringLiteral("- ") + value.name + QStringLiteral(": ") + value.value + u'\n';
        message += u'\n';
    }
    message += text(QStringLiteral("Kani waa dalab ka yimid QuorvaMarkets."));
    return message;
}
