#pragma once

#include "core/json_fwd.h"
#include "core/money.h"

#include <QString>

#include <optional>

// A customer of the workshop as the service keeps it. A plain value: pages and holders copy it.
struct Customer {
    qint64 id = 0;
    qint64 businessId = 0;
    std::optional<qint64> branchId;
    QString name;
    QString phone;
    std::optional<QString> address;
    Money openingBalance; // the debt carried over from before the books were kept here

    // Reads a customer map. Missing or null keys give the fallbacks above ("address" falls back to
    // "location"); "opening_balance" is read from its text form (0 when that is no number). A value of
    // the wrong JSON kind ("id" as text, "name" as a number, a map that is no map) throws
    // ReplyShapeError, and with it fails the whole reply that carried the record.
    static Customer fromJson(const Json &map);

    // The map the service takes: "name", "phone", "address", "branch_id", "opening_balance" (the ids
    // are not written; null address and branch as null).
    Json toJson() const;

    bool operator==(const Customer &other) const = default;
};
