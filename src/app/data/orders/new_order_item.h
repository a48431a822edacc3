#pragma once

#include "core/json_fwd.h"
#include "data/inventory/inventory_item.h"
#include "data/inventory/product.h"
#include "data/orders/order.h"

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>
#include <string>

// An order draft that cannot be read: a value of the wrong kind, or a required map missing, at `key`.
class OrderDraftError : public std::runtime_error {
public:
    explicit OrderDraftError(const std::string &key)
        : std::runtime_error("order draft: \"" + key + "\" cannot be read"),
          key(QString::fromStdString(key)) {}
    const QString key;
};

// One material taken from stock for a garment line.
struct NewOrderInventoryUsage {
    InventoryItem item;
    double quantityUsed = 0; // in the item's unit

    // {"inventory_item_id": the item's id, "quantity_used": the quantity as a number}.
    Json toJson() const;
    bool operator==(const NewOrderInventoryUsage &other) const = default;
};

// One garment of the order being entered or edited. A plain value: a changed line replaces the old.
struct NewOrderItem {
    std::optional<qint64> id; // the service's order-item id of a line of an order being edited
    Product product;
    std::optional<QString> wearerName;
    Money price; // unit price
    qint64 quantity = 0;
    std::optional<QString> details;
    bool isCustomerFabric = false;
    std::optional<QString> fabricNotes;
    std::optional<QString> fabricImage; // local path of the picked fabric photo
    std::optional<QString> designImage; // local path of the picked design photo
    QList<OrderPhoto> existingPhotos;   // stored with the item of an order being edited
    QList<NewOrderInventoryUsage> inventoryUsage;
    // The order entry holder's key of the line, given when the line is added and kept when it is
    // replaced; never written out. 0 for a line not held.
    quint64 lineId = 0;

    // The wire map: "product_id", "price", "quantity", "wearer_name", "details",
    // "is_customer_fabric" (1 or 0), "fabric_notes", "inventory_usage", then "id" when the line has one.
    Json toJson() const;

    // The draft item map: the wire map followed by "product", "fabric_image_path",
    // "design_image_path" and "draft_usage".
    Json toDraftJson() const;
    // The draft item map as JSON text: it changes whenever anything the draft keeps of the line does.
    QString draftJsonText() const;
    // Reads a draft item map back; the line gets no id, no stored photos and its materials only from
    // "draft_usage". Throws OrderDraftError at the first value of the wrong kind.
    static NewOrderItem fromDraftJson(const Json &map);

    bool operator==(const NewOrderItem &other) const = default;
};
