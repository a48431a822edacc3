#pragma once

#include "data/account/account_scoped.h"

// The customers and measurements state holder; like every holder of business data, it empties with a change
// of account.
class CustomerProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    using AccountScopedHolder::AccountScopedHolder;
};
