#pragma once

#include "core/money.h"
#include "data/account/account_scoped.h"
#include "data/account/whole_list_fields.h"
#include "data/finance/commission_rate.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// The labour rates (fixed pay per product and production task), read whole from GET
// "/commission-rates", with their add and delete. Like every holder of business data, it empties with
// a change of account, and answers to the earlier account's requests are dropped.
class CommissionProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    using AccountScopedHolder::AccountScopedHolder;

    // The rates in the service's order (a rate map that cannot be read is left out).
    const QList<CommissionRate> &rates() const { return rates_; }
    // A load runs.
    bool isLoading() const { return loading_; }
    // The last load's failure, every "Exception: " taken out.
    const std::optional<QString> &errorMessage() const { return errorMessage_; }

    // Never throws.
    QCoro::Task<> fetchRates();
    // Saved: the rate is appended (the rates are read again when its reply holds no rate). A refusal
    // carries the service's field errors. Never throws.
    QCoro::Task<WriteOutcome> addRate(qint64 productId, QString taskType, Money amount);
    // The rate leaves the list at once and comes back in its place when the service refuses; after an
    // unknown outcome the rates are read again. Never throws.
    QCoro::Task<WriteOutcome> deleteRate(qint64 id);

protected:
    bool clearAccountData() override;

private:
    static WholeListFields<CommissionProvider, CommissionRate> listFields();

    QList<CommissionRate> rates_;
    bool loading_ = false;
    std::optional<QString> errorMessage_;
    quint64 request_ = 0;
};
