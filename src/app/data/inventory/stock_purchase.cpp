#include "data/inventory/stock_purchase.h"

#include "core/json.h"

#include <QByteArray>
#include <QDate>
#include <QHash>

namespace {

std::optional<QString> nestedName(const Json &row, const char *key) {
    const Json &map = json::field(row, key);
    if (!map.is_object())
        return std::nullopt;
    return json::optText(json::field(map, "name"));
}

} // namespace

StockPurchase StockPurchase::fromJson(const Json &map) {
    StockPurchase purchase;
    const Json &id = json::field(map, "id");
    purchase.key = id.is_number_integer()
                       ? id.get<qint64>()
                       : -static_cast<qint64>(qHash(QByteArray::fromStdString(map.dump())) & 0x7fffffff) - 1;
    purchase.invoice = json::optText(json::field(map, "purchase_invoice_no")).value_or(json::text(id));
    purchase.purchaseDate = json::text(json::field(map, "purchase_date"));
    purchase.supplierName = nestedName(map, "supplier");
    purchase.branchName = nestedName(map, "branch");
    purchase.itemName = nestedName(map, "item");
    purchase.paymentStatus =
        json::optText(json::field(map, "payment_status")).value_or(QStringLiteral("pending"));
    purchase.totalCost = Money::fromJson(json::field(map, "total_cost"));
    purchase.amountPaid = Money::fromJson(json::field(map, "amount_paid"));
    return purchase;
}

QString StockPurchase::dayText() const {
    const QDate day = QDate::fromString(purchaseDate.left(10), QStringLiteral("yyyy-MM-dd"));
    return day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : purchaseDate;
}
