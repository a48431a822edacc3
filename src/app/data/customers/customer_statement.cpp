/*
 * Reads the statement reply from the top down: CustomerStatement takes the summary and the
 * payments, which in turn read their own keys. Missing parts are left unset or empty instead of
 * failing the read.
 */
#include "data/customers/customer_statement.h"

#include "core/json.h"

StatementFigure StatementFigure::fromJson(const Json &value) {
    // Text and amount are read apart from each other, so a text such as "abc" is still shown as it
    // is while counting as 0.
    return {json::optText(value), Money::fromJson(value).value_or(Money())};
}

CustomerStatementSummary CustomerStatementSummary::fromJson(const Json &map) {
    CustomerStatementSummary summary;
    summary.totalInvoiced = StatementFigure::fromJson(json::field(map, "total_invoiced"));
    summary.totalDebit = StatementFigure::fromJson(json::field(map, "total_debit"));
    summary.totalPaid = StatementFigure::fromJson(json::field(map, "total_paid"));
    summary.openingBalance = StatementFigure::fromJson(json::field(map, "opening_balance"));
    return summary;
}

StatementPayment StatementPayment::fromJson(const Json &map) {
    StatementPayment payment;
    payment.amount = json::optText(json::field(map, "amount"));
    payment.paymentMethod = json::optText(json::field(map, "payment_method"));
    payment.note = json::optText(json::field(map, "note"));
    payment.paymentDate = json::optText(json::field(map, "payment_date"));
    return payment;
}

CustomerStatement CustomerStatement::fromJson(const Json &map) {
    CustomerStatement statement;
    const Json &summary = json::field(map, "summary");
    // Left unset otherwise, which keeps "no summary" distinct from a summary whose figures are all
    // 0.
    if (summary.is_object())
        statement.summary = CustomerStatementSummary::fromJson(summary);
    const Json &payments = json::field(map, "recent_payments");
    if (payments.is_array()) {
        // No entry is skipped, so the list is as long as the one in the reply.
        for (const Json &payment : payments)
            statement.recentPayments.append(StatementPayment::fromJson(payment));
    }
    return statement;
}
