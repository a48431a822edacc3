/*
 * Reads one purchase leniently, so that a missing or odd key costs only its own field, and formats
 * its day for display.
 */
#include "data/inventory/stock_purchase.h"

#include "core/json.h"

#include <QByteArray>
#include <QDate>
#include <QHash>

StockPurchase StockPurchase::fromJson(const Json &map) {
    StockPurchase purchase;
    const Json &id = json::field(map, "id");
    // The mask keeps 31 bits, so the fallback runs from -1 (hash 0) down to -2147483648 and can't
    // equal zero or a positive id.
    purchase.key = id.is_number_integer()
                       ? id.get<qint64>()
                       : -static_cast<qint64>(qHash(QByteArray::fromStdString(map.dump())) & 0x7fffffff) - 1;
    purchase.invoice = json::optText(json::field(map, "purchase_invoice_no")).value_or(json::text(id));
    purchase.purchaseDate = json::text(json::field(map, "purchase_date"));
    // A name under a key that holds no map is none.
    purchase.supplierName = json::optText(json::field(json::field(map, "supplier"), "name"));
    purchase.branchName = json::optText(json::field(json::field(map, "branch"), "name"));
    purchase.itemName = json::optText(json::field(json::field(map, "item"), "name"));
    purchase.paymentStatus =
        json::optText(json::field(map, "payment_status")).value_or(QStringLiteral("pending"));
    purchase.totalCost = Money::fromJson(json::field(map, "total_cost"));
    purchase.amountPaid = Money::fromJson(json::field(map, "amount_paid"));
    return purchase;
}

QString StockPurchase::dayText() const {
    // Ten characters cut off any time: "2024-03-05T23:30:00Z" gives 05/03/2024, the day as
    // written, with no time zone shift. An empty text comes back empty.
    const QDate day = QDate::fromString(purchaseDate.left(10), QStringLiteral("yyyy-MM-dd"));
    return day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : purchaseDate;
}
