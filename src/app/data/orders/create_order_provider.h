#pragma once

#include "data/account/account_scoped.h"

// The order intake state holder; like every holder of business data, it empties with a change of
// account.
class CreateOrderProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    using AccountScopedHolder::AccountScopedHolder;
};
