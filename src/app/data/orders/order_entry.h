#pragma once

#include "core/json_fwd.h"
#include "core/money.h"
#include "data/customers/customer.h"
#include "data/orders/new_order_item.h"

#include <QList>
#include <QString>

#include <optional>

// An unsaved order written out as plain JSON values: see OrderEntry::toDraft for its keys.
using OrderDraft = Json;

// The order being entered or edited, as the order entry holder keeps it, with the totals worked out
// from it on every read. Money is held in whole cents: the tax is rounded to the cent (half away from
// zero) once, and every other figure is an exact sum of cents.
struct OrderEntry {
    std::optional<qint64> editingOrderId; // none while a new order is entered
    std::optional<Customer> customer;
    std::optional<qint64> branchId;
    QList<NewOrderItem> items; // in entry order
    Money paid;                // paid now
    Money discount;
    std::optional<qint64> taxRateId;
    double taxRate = 0;                // percent of the subtotal
    std::optional<QString> neededDate; // yyyy-MM-dd
    std::optional<QString> orderNotes;
    std::optional<QString> status;    // of an order being edited, sent back unchanged
    std::optional<QString> createdAt; // the order date; none means today
    std::optional<qint64> financialAccountId;
    QString orderType = QStringLiteral("customer"); // "customer", "sadaqo" or "staff"
    bool isFreeBenefit = false;                     // a staff order given free

    // A charity order, or a staff order given free.
    bool isFreeOrder() const;
    // 0 for a free order, else unit price (to the cent) times quantity summed over the lines.
    Money subtotal() const;
    // `taxRate` percent of the subtotal before the discount, to the cent.
    Money taxAmount() const;
    // 0 for a free order, else subtotal plus tax minus discount (negative when the discount is larger).
    Money total() const;
    Money due() const;

    // The draft: "customer" (id, business_id, name, phone, branch_id; null without a customer),
    // "branch_id", "paid", "discount", "summary_total", "summary_due", "tax_rate_id", "tax_rate_value",
    // "needed_date", "order_notes", "created_at", "financial_account_id", "order_type",
    // "is_free_benefit" (a boolean) and "items" (NewOrderItem::toDraftJson of each line).
    OrderDraft toDraft() const;
    // Reads a draft into this entry key by key, in the order "customer", "branch_id", "paid",
    // "discount", "tax_rate_id", "tax_rate_value", "needed_date", "created_at", "order_notes",
    // "financial_account_id", "order_type", "is_free_benefit", "items". A value of the wrong kind
    // throws OrderDraftError at its key; what was read before it stays (the lines only when every
    // line was read). The summaries, and the lines' ids and "inventory_usage", are not read.
    void readDraft(const OrderDraft &draft);

    bool operator==(const OrderEntry &other) const = default;
};
