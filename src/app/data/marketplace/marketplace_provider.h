#pragma once

#include "data/account/account_scoped.h"

// The marketplace state holder; like every holder of business data, it empties with a change of
// account.
class MarketplaceProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    using AccountScopedHolder::AccountScopedHolder;
};
