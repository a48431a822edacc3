#pragma once

#include "core/json_fwd.h"

#include <QList>
#include <QString>

#include <optional>

// The records of the measurement catalogue and of a customer's values, read from the service's maps
// where a page shows them (the state holder keeps the maps as they came). A reading throws
// ReplyShapeError when a required integer key is missing, null or of another kind, or when a text key
// holds something other than a text; the page then leaves that entry out.

// A named group of measurement types, as a rule one per kind of garment.
struct MeasurementSet {
    static const QString noNameText; // "Magac la'aan"

    qint64 id = 0;
    QString name;

    // "id" required; "name" falls back to noNameText when absent or null.
    static MeasurementSet fromJson(const Json &map);
    // {"id": id, "name": name}
    Json toJson() const;

    bool operator==(const MeasurementSet &other) const = default;
};

// One measurement of a set: its data key (lower-case letters, digits and "_") and the name users see.
struct MeasurementType {
    static const QString noDisplayNameText; // "Magac Muuqda la'aan"

    qint64 id = 0;
    QString name;        // the data key; MeasurementSet::noNameText when absent or null
    QString displayName; // "display_name", else the data key as sent, else noDisplayNameText

    // "id" and "measurement_set_id" required (the set id is not kept).
    static MeasurementType fromJson(const Json &map);

    bool operator==(const MeasurementType &other) const = default;
};

// One value a customer's measurements save sends: the type and the value as typed.
struct MeasurementValue {
    qint64 typeId = 0;
    QString value{};
};

// One stored value of a customer.
struct CustomerMeasurement {
    qint64 measurementTypeId = 0;
    QString value; // a number written out as text; empty when absent or null

    // "measurement_type_id", "id" and "customer_id" required (the last two are not kept).
    static CustomerMeasurement fromJson(const Json &map);

    bool operator==(const CustomerMeasurement &other) const = default;
};

// The signed-in customer's own measurements, as the marketplace shows them: one entry per shop, one
// set per kind of garment, the values as the workshop typed them. Reading never throws: what is
// missing or of another kind stays unset and the pages show their fallbacks.

// One value of a set: "name" and "value" as text (a number as written); unset when absent, null, a
// list or a map.
struct OwnMeasurement {
    std::optional<QString> name;
    std::optional<QString> value;

    static OwnMeasurement fromJson(const Json &map);
    bool operator==(const OwnMeasurement &other) const = default;
};

// One set of a shop: "set_name" when it is a text, "measurements" when it is a list.
struct OwnMeasurementSet {
    std::optional<QString> setName;
    std::optional<QList<OwnMeasurement>> measurements;
    QString shownName; // "set_name" as text (a number as written); "—" when it is none

    // The number of values (0 without a list).
    int count() const { return measurements ? static_cast<int>(measurements->size()) : 0; }
    // The detail page needs both the name and the list.
    bool opens() const { return setName.has_value() && measurements.has_value(); }

    static OwnMeasurementSet fromJson(const Json &map);
    bool operator==(const OwnMeasurementSet &other) const = default;
};

// One shop: "business_name" as text (unset when absent) and its sets (none when "sets" is no list;
// an entry that is no map is passed over).
struct OwnMeasurementShop {
    std::optional<QString> businessName;
    QList<OwnMeasurementSet> sets;

    static OwnMeasurementShop fromJson(const Json &map);
    bool operator==(const OwnMeasurementShop &other) const = default;
};
