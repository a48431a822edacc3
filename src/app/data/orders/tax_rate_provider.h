#pragma once

#include "core/action_keys.h"
#include "data/account/account_scoped.h"
#include "data/orders/tax_rate.h"
#include "data/write_outcome.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <map>
#include <memory>
#include <optional>

// The tax rates of the branches, read for the tax page and the order wizard alike. The rates of a
// branch (with those of every branch) are held per branch read, each with its loading flag and the
// text of its last failed read; only the newest read of a branch lands. The writes return their outcome
// and leave the rates held alone: the page that saved reads its branch again.
class TaxRateProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    struct Held {
        QList<TaxRate> rates;
        bool loading = false;
        std::optional<QString> error; // the last read failed: its text
        quint64 generation = 0;
    };

    using AccountScopedHolder::AccountScopedHolder;

    // What is held for `branchId` (none: the rates of every branch alone); empty before a read.
    const Held &of(std::optional<qint64> branchId) const;

    // Reads the rates of `branchId` afresh; a failure empties them and keeps its text.
    QCoro::Task<> fetchTaxRates(std::optional<qint64> branchId);
    // Each write carries the key of its user action, the same on the user's repeat of a write whose
    // outcome is unknown.
    QCoro::Task<WriteOutcome> createTaxRate(std::optional<qint64> branchId, QString name, QString rate);
    QCoro::Task<WriteOutcome> updateTaxRate(qint64 id, QString name, QString rate);
    QCoro::Task<WriteOutcome> deleteTaxRate(qint64 id);

protected:
    bool clearAccountData() override;

private:
    static qint64 keyOf(std::optional<qint64> branchId) { return branchId.value_or(-1); }

    std::map<qint64, Held> held_; // by branch; nodes stay put while the holder lives
    std::shared_ptr<ActionKeys> keys_ = std::make_shared<ActionKeys>();
};
