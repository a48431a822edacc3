#pragma once

#include "core/json_fwd.h"
#include "core/money.h"

#include <QList>
#include <QString>

#include <optional>

// One row of an order item's production history ("/production/history/{id}", and the "history" of
// an assignment's or completion's reply). Reading never fails on odd values: texts are read from
// texts, numbers or booleans (empty otherwise), and a quantity or pay that cannot be read gives 0.
struct ProductionHistoryRow {
    QString taskType;
    QString workerName;
    QString status; // "pending" or "completed" as the service writes them
    // A JSON integer, or a text that is exactly one ("2", not "2.0"); 0 otherwise. An unsigned
    // number beyond the signed range wraps below zero, which counts as no quantity.
    qint64 quantity = 0;
    // A completed row's pay: "cost" when present and not null, else "amount", read as a number or a
    // numeric text and rounded to the cent; 0 when it is neither or beyond any real amount.
    Money pay;

    static ProductionHistoryRow fromJson(const Json &row);
    // Every element of a list as a row; no rows when `rows` is not a list.
    static QList<ProductionHistoryRow> listFromJson(const Json &rows);
    bool operator==(const ProductionHistoryRow &other) const = default;
};

// The member of staff a staff picker answer names, for a production task: none when its "id" is no
// whole number (a number, truncated, or a numeric text).
struct ProductionWorker {
    qint64 id = 0;
    QString fullName; // empty when missing

    static std::optional<ProductionWorker> fromJson(const Json &member);
};
