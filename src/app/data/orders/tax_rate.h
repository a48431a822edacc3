#pragma once

#include "core/json_fwd.h"

#include <QList>
#include <QString>

#include <optional>

// A tax rate a branch offers on its orders.
struct TaxRate {
    // "id" a whole number, a whole decimal (4.0) or the text of a whole number (" 4 "); none for
    // anything else: such a rate is neither offered nor found.
    std::optional<qint64> id;
    QString name;       // the text form of "name", empty when absent
    QString rateText;   // the text form of "rate" as sent, empty when absent
    double percent = 0; // "rate" read as a decimal (blanks around it allowed), 0 when it is none
    // "branch_id" read as a whole number (from its text form too); none for a rate of every branch.
    std::optional<qint64> branchId;

    // Never throws.
    static TaxRate fromJson(const Json &map);
    // The rates of a list reply in its order; no list gives none.
    static QList<TaxRate> readAll(const Json &list);

    bool operator==(const TaxRate &other) const = default;
};
