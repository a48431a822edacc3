#pragma once

#include "core/json_fwd.h"

#include <QString>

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

// One stored value of a customer.
struct CustomerMeasurement {
    qint64 measurementTypeId = 0;
    QString value; // a number written out as text; empty when absent or null

    // "measurement_type_id", "id" and "customer_id" required (the last two are not kept).
    static CustomerMeasurement fromJson(const Json &map);

    bool operator==(const CustomerMeasurement &other) const = default;
};
