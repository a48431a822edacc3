#pragma once

#include "core/json_fwd.h"
#include "core/money.h"

#include <QList>
#include <QString>

#include <optional>

// One figure of a customer statement's summary: the value as the service wrote it, shown as it is,
// and the amount it is counted with (a number or a decimal text to the cent; 0 when it is neither).
struct StatementFigure {
    std::optional<QString> text; // none when missing, null, a list or a map
    Money amount;

    static StatementFigure fromJson(const Json &value);
    bool operator==(const StatementFigure &other) const = default;
};

// The "summary" map of a customer statement.
struct CustomerStatementSummary {
    StatementFigure totalInvoiced;  // "total_invoiced"
    StatementFigure totalDebit;     // "total_debit"
    StatementFigure totalPaid;      // "total_paid"
    StatementFigure openingBalance; // "opening_balance"

    static CustomerStatementSummary fromJson(const Json &map);
    bool operator==(const CustomerStatementSummary &other) const = default;
};

// A payment of the opening debt as the statement lists it, each text as the service wrote it and
// none when missing or null (an entry that is no map gives all none).
struct StatementPayment {
    std::optional<QString> amount;
    std::optional<QString> paymentMethod;
    std::optional<QString> note;
    std::optional<QString> paymentDate;

    static StatementPayment fromJson(const Json &map);
    bool operator==(const StatementPayment &other) const = default;
};

// GET "/customers/{id}/statement": the summary (none when "summary" is no map) and the recent
// payments of the opening debt (none when "recent_payments" is no list).
struct CustomerStatement {
    std::optional<CustomerStatementSummary> summary;
    QList<StatementPayment> recentPayments;

    static CustomerStatement fromJson(const Json &map);
    bool operator==(const CustomerStatement &other) const = default;
};
