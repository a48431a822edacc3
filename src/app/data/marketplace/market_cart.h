#pragma once

#include "core/json_fwd.h"
#include "core/money.h"
#include "data/marketplace/market_item.h"

#include <QList>
#include <QString>

#include <optional>

// One line of the cart: the item as it was added and how many of it.
struct CartItem {
    MarketItem item;
    int quantity = 1;

    // The unit price as sent times the quantity, the exact decimal product rounded once to the cent
    // ("1.005" × 2 is 2.01); 0 when the price is missing, unparsable or beyond what Money holds.
    Money lineTotal() const;
};

// The lines of one seller (or every design) that go into one WhatsApp order.
struct CartCheckoutGroup {
    // "TEMPLATE" for the designs; otherwise "shop:", the seller id, ":" and the phone ("null" without).
    QString key;
    QString sellerName;           // empty when the item names no seller
    std::optional<QString> phone; // as marketPhone gives it; none without a valid number
    bool isTemplate = false;
    QList<CartItem> items; // in cart order

    Money total() const;
};

// The international digits of a phone number for a WhatsApp link, from whatever a record carries: a
// text (spaces of any kind, brackets and hyphens ignored; a leading "+" or "00" dropped; a local
// number with a leading 0, or nine digits starting with 6 or 7, given the country code 252) or a
// number. None unless 7 to 15 digits remain, the first not 0.
std::optional<QString> marketPhone(const Json &value);
std::optional<QString> marketPhone(const QString &text);

// The cart split into one group per seller and phone, all designs in one group, in the order of
// each group's first line.
QList<CartCheckoutGroup> cartCheckoutGroups(const QList<CartItem> &cart);

// The order message of one group in `language` ("en" English, anything else Somali).
QString cartWhatsAppMessage(const CartCheckoutGroup &group, const QString &language);
