#pragma once

#include "core/json_fwd.h"
#include "core/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// A supplier of the workshop's stock and what is still owed to it. Without a branch it serves every
// branch of the business.
struct Supplier {
    qint64 id = 0;
    qint64 businessId = 0;
    std::optional<qint64> branchId;
    QString name;
    std::optional<QString> phone;
    std::optional<QString> address;
    Money openingBalance;
    Money currentBalance; // the debt still owed

    // Strict: "id" and "business_id" JSON integers, "branch_id" null or an integer, "name" a text,
    // "phone" and "address" texts or null, both balances numbers or numeric texts. Throws
    // ReplyShapeError when a rule is broken.
    static Supplier fromJson(const Json &map);
    // The eight keys in the order above; balances as numbers, missing values as null.
    Json toJson() const;

    // Two suppliers are the same when their id, name and current balance are.
    bool operator==(const Supplier &other) const {
        return id == other.id && name == other.name && currentBalance == other.currentBalance;
    }
};

// One movement on a supplier's account: a purchase raises the debt, a payment lowers it.
struct SupplierStatementRow {
    std::optional<QString> ref; // the text form of "ref"; none when it is absent or null
    QString date;               // the text form of "date", as sent
    bool isPayment = false;     // "type" is "Payment"
    // "credit" for a payment, "debit" otherwise: a number or a numeric text, none for anything else.
    std::optional<Money> amount;

    // Never throws: every key has its fallback above.
    static SupplierStatementRow fromJson(const Json &map);

    bool operator==(const SupplierStatementRow &other) const = default;
};

// A payment of a supplier's debt from a financial account, as POST "/supplier-payments" sends it.
struct SupplierPaymentRequest {
    qint64 supplierId = 0;
    Money amount{};
    QDate date{}; // the day it was paid
    qint64 accountId = 0;
    QString note{};

    // {"supplier_id", "amount" (a number), "payment_date" ("yyyy-MM-dd"), "financial_account_id",
    // "note"}.
    Json toJson() const;
};
