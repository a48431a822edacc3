#pragma once

#include "data/account/account_scoped.h"

// The inventory state holder; like every holder of business data, it empties with a change of
// account.
class StockPurchaseProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    using AccountScopedHolder::AccountScopedHolder;
};
