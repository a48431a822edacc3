#pragma once

#include "core/json_fwd.h"
#include "core/money.h"
#include "core/optional_json.h"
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
    // A load or an add runs.
    bool isLoading() const { return loading_; }
    // The last failure's text, every "Exception: " taken out (a refused add: the service's message).
    const std::optional<QString> &errorMessage() const { return errorMessage_; }
    // The field errors of the last refused add, as sent.
    const OptionalJson &errors() const { return errors_; }

    // Never throws.
    QCoro::Task<> fetchRates();
    // true when the service stored the rate (appended; the rates are read again when its reply holds no
    // rate). Never throws.
    QCoro::Task<bool> addRate(qint64 productId, QString taskType, Money amount);
    // The rate leaves the list at once and comes back in its place when the service refuses, which then
    // raises a plain error carrying errorMessage().
    QCoro::Task<> deleteRate(qint64 id);

protected:
    bool clearAccountData() override;

private:
    static WholeListFields<CommissionProvider, CommissionRate> listFields();

    QList<CommissionRate> rates_;
    bool loading_ = false;
    std::optional<QString> errorMessage_;
    OptionalJson errors_;
    quint64 request_ = 0;
};
