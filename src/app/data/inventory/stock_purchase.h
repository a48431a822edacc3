#pragma once

#include "core/json_fwd.h"
#include "core/money.h"

#include <QString>

#include <optional>

// One stock purchase of the history, as its card shows it.
struct StockPurchase {
    // The list's key: "id" when it is an integer, otherwise a negative number drawn from the whole map,
    // so that a row without an id is never merged with another.
    qint64 key = 0;
    // "purchase_invoice_no", else the text form of "id".
    QString invoice;
    // "purchase_date" as sent (an ISO 8601 day, with or without a time).
    QString purchaseDate;
    std::optional<QString> supplierName; // "supplier" → "name"
    std::optional<QString> branchName;   // "branch" → "name"
    std::optional<QString> itemName;     // "item" → "name"
    QString paymentStatus;               // "payment_status", "pending" when absent
    std::optional<Money> totalCost;      // a number or a numeric text; none otherwise
    std::optional<Money> amountPaid;

    // Never throws: every key has its fallback above.
    static StockPurchase fromJson(const Json &map);
    // purchaseDate as dd/MM/yyyy, or the text itself when it holds no day.
    QString dayText() const;

    bool operator==(const StockPurchase &other) const = default;
};
