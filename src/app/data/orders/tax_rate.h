#pragma once

#include "core/json_fwd.h"
#include "data/request_session.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// A tax rate a branch offers on its orders.
struct TaxRate {
    // "id" a whole number, a whole decimal (4.0) or the text of a whole number (" 4 "); none for
    // anything else: such a rate is neither offered nor found.
    std::optional<qint64> id;
    QString name;       // the text form of "name", empty when absent
    QString rateText;   // the text form of "rate" as sent, empty when absent
    double percent = 0; // "rate" read as a decimal (blanks around it allowed), 0 when it is none
    // "branch_id" read as a whole number (from its text form too); none for a rate of every branch.
    std::optional<qint64> branchId;

    // Never throws.
    static TaxRate fromJson(const Json &map);
    // The rates of a list reply in its order; no list gives none.
    static QList<TaxRate> readAll(const Json &list);

    bool operator==(const TaxRate &other) const = default;
};

// The calls of the tax rates under "/tax-rates". Stateless; the client's failures pass through.
class TaxRateService {
public:
    // GET "/tax-rates", with "branch_id" when a branch is given: the rates in the answer's order; an
    // answer that is not a list fails with ReplyShapeError.
    static QCoro::Task<QList<TaxRate>> getTaxRates(RequestSession session, std::optional<qint64> branchId);
    // Each write sends `idempotencyKey` (its user action's key; empty: a fresh one). Create and update
    // give the answer map; an answer that is no map fails as an unknown outcome (an AuthException
    // with `outcomeUnknown`): the write was taken and may have been applied.
    // POST "/tax-rates" with "name", "rate" and "branch_id" (only with a branch), in that order.
    static QCoro::Task<Json> createTaxRate(RequestSession session, QString name, QString rate,
                                           std::optional<qint64> branchId, QString idempotencyKey = {});
    // PUT "/tax-rates/{id}" with "name" and "rate".
    static QCoro::Task<Json> updateTaxRate(RequestSession session, qint64 id, QString name, QString rate,
                                           QString idempotencyKey = {});
    // DELETE "/tax-rates/{id}".
    static QCoro::Task<> deleteTaxRate(RequestSession session, qint64 id, QString idempotencyKey = {});
};
