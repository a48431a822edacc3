#pragma once

#include "core/json_fwd.h"
#include "core/money.h"
#include "data/customers/customer.h"
#include "data/inventory/product.h"

#include <QList>
#include <QString>

#include <optional>

// The records of a customer order as the service sends it: the order (OrderGroup), its garments
// (OrderItem), each garment's photos (OrderPhoto) and the stock materials it used
// (OrderItemInventory). Plain read-only values built by `fromJson` from the service's maps.
//
// Reading is lenient: numbers come as JSON numbers or as numeric text, and a missing or unparsable
// number gives the field's fallback. Only a value of a plainly wrong JSON kind fails the read with
// ReplyShapeError (and with it the reply that carried it): a text field holding a number, a map or a
// boolean; "customer", "product", "branch" or "inventory_item" holding something other than a map;
// "payments" that is not a list or whose first entry is not a map; a garment, photo or material entry
// that is not a map; an "inventory_item_id" that is neither text, integer nor null. Null counts as
// absent everywhere.
//
// The number readers used throughout:
// - whole numbers: a JSON integer as it is; a text holding an integer (blanks around it allowed);
//   anything else, a JSON number with a decimal point included, gives the fallback;
// - decimals: any JSON number; a text holding a decimal number; anything else gives 0.

// The status values of an order, as sent and stored (shown through appText).
namespace order_status {
inline constexpr QLatin1StringView readyForCutting{"Diyaar u ah Jarjarid"};
inline constexpr QLatin1StringView inProgress{"Gacanta lagu hayaa"};
inline constexpr QLatin1StringView readyForCollection{"Diyaar u ah Qaadasho"};
inline constexpr QLatin1StringView completed{"Dhamaaday"};
inline constexpr QLatin1StringView cancelled{"La Joojiyay"};
// Only the fallback of an order map without a status.
inline constexpr QLatin1StringView awaitingDetails{"Macluumaad Sugaha"};
// The five real statuses, in the order the filters and the status change offer them.
const QList<QString> &all();
} // namespace order_status

// One photo of a garment.
struct OrderPhoto {
    QString photoType; // "photo_type": "fabric" or "design"; empty when absent
    QString photoPath; // "photo_path": under the storage base; empty when absent

    static OrderPhoto fromJson(const Json &map);
    bool operator==(const OrderPhoto &other) const = default;
};

// One stock material a garment used.
struct OrderItemInventory {
    std::optional<qint64> inventoryItemId; // a numeric text is read; other text gives none
    QString itemName;                      // "name" of "inventory_item"; "Unknown Item" without one
    double quantityUsed = 0;               // in the material's unit

    static OrderItemInventory fromJson(const Json &map);
    bool operator==(const OrderItemInventory &other) const = default;
};

// One ordered garment. `id` is the order-item id the production calls send as "dalab_id".
struct OrderItem {
    qint64 id = 0;
    qint64 productId = 0;
    std::optional<QString> wearerName;
    Money price; // unit price
    qint64 quantity = 0;
    std::optional<QString> details; // free notes on the garment
    QList<OrderPhoto> photos;       // empty also when "photos" is not a list
    std::optional<Product> product;
    bool isCustomerFabric = false; // the value's text form is "1" or "true"
    std::optional<QString> fabricNotes;
    QList<OrderItemInventory> inventoryUsages; // empty also when "inventory_usages" is not a list

    static OrderItem fromJson(const Json &map);
    bool operator==(const OrderItem &other) const = default;
};

// One customer order.
struct OrderGroup {
    qint64 id = 0;
    qint64 customerId = 0;
    qint64 branchId = 0;
    Money subtotal; // price times quantity of the garments, before tax and discount
    Money discount;
    Money totalPrice; // what the customer owes in all
    Money paid;
    Money due;                         // "due"; when absent or null, total price minus paid
    QString status;                    // an order_status value; "Macluumaad Sugaha" when absent
    std::optional<QString> neededDate; // the promised date, as sent (ISO date or date-time)
    QString createdAt;                 // as sent; empty when absent
    QList<OrderItem> items;            // "dalab_items"; empty also when that is not a list
    std::optional<Customer> customer;
    std::optional<qint64> taxRateId;
    Money vatAmount;
    std::optional<QString> orderNotes;
    std::optional<QString> branchName;     // "name" of "branch"
    std::optional<qint64> orderNumber;     // the business's own running number
    std::optional<QString> paymentDueDate; // the promised payment date of a delivery on credit
    qint64 daysOverdue = 0;
    // How and into which account the order was paid: the order's own value, else the first
    // payment's.
    std::optional<QString> paymentMethod;
    std::optional<qint64> financialAccountId;
    QString orderType = QStringLiteral("customer"); // "customer", "sadaqo" or "staff"
    bool isFreeBenefit = false; // true only for the JSON number 1 or true (not the text "1")

    // "#" and the order number, or the id without one: how every page names an order.
    QString displayId() const;

    static OrderGroup fromJson(const Json &map);
    // The order of `map`; none when the map cannot be read as an order.
    static std::optional<OrderGroup> readFrom(const Json &map);
    // The order of `map`; when the map cannot be read as an order, an empty order that keeps its id.
    static OrderGroup fromJsonOrId(const Json &map);
    // Something is still owed: `due` is at least a cent.
    bool hasDue() const { return Money::of(due) > Money(); }
    bool operator==(const OrderGroup &other) const = default;
};
