#pragma once

#include "core/json_fwd.h"
#include "data/marketplace/market_cart.h"
#include "data/marketplace/market_item.h"

#include <platform/position_source.h>

#include <QList>
#include <QString>

#include <functional>
#include <limits>
#include <optional>

// What the choose-tailor sheet sends: a price enquiry for one design, or the cart's designs as an
// order, to the branch of a top tailor that the customer picks, as a prepared WhatsApp message.

// One row of the sheet: a branch of a top tailor, or the tailor's main workshop when it lists no
// branches; `distance` in metres from the customer, infinite when it cannot be told.
struct TailorBranchEntry {
    TopTailor tailor;
    std::optional<TailorBranch> branch;
    double distance = std::numeric_limits<double>::infinity();

    bool hasDistance() const { return distance < std::numeric_limits<double>::infinity(); }
};

using DistanceFunction = std::function<std::optional<double>(Position from, Position to)>;

// One entry per branch of each tailor (one without branch for a tailor that lists none), nearest
// first and those without a distance last. A branch has a distance only when `here` is known and both
// its coordinates read as numbers other than 0.
QList<TailorBranchEntry> tailorBranchEntries(const QList<TopTailor> &tailors, std::optional<Position> here,
                                             const DistanceFunction &distance = distanceMetres);

// The text under a row with a distance: the source text and its {distance} (whole metres below a
// kilometre, else kilometres to one decimal); none for an infinite distance.
struct DistanceLabel {
    QString text;
    QString distance;
};
std::optional<DistanceLabel> distanceLabel(double metres);

// One of the customer's own measurements as the message lists it.
struct SharedMeasurement {
    QString name; // "measurement_type"."display_name"
    QString value;
};
// The values of an own-measurements reply's top-level "measurements" list; none unless that list
// exists and is not empty.
std::optional<QList<SharedMeasurement>> sharedMeasurements(const Json &reply);

// What the message is about: a design (its picture's full address and title, each possibly none) or
// the cart's lines.
struct TailorEnquiry {
    bool isTemplate = false;
    std::optional<QList<CartItem>> cartItems;
    std::optional<QString> imageUrl;
    std::optional<QString> title;
};

// The WhatsApp number of an entry: its branch's phone, else the tailor owner's; none without a valid one.
std::optional<QString> tailorEnquiryPhone(const TailorBranchEntry &entry);
// A cart line's unit price as the message writes it: the price to the cent, half away from zero (0
// when it is no amount), in its shortest form with at least one decimal ("25.0", "12.5", "1.01").
QString enquiryUnitPrice(const MarketItem &item);
// The message in `language` ("en" English, anything else Somali), with the measurements when given.
QString tailorEnquiryMessage(const TailorEnquiry &enquiry, const TailorBranchEntry &entry,
                             const std::optional<QList<SharedMeasurement>> &measurements,
                             const QString &language);
