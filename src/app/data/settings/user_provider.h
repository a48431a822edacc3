#pragma once

#include "data/account/account_scoped.h"

// The business settings and staff state holder; like every holder of business data, it empties with a change
// of account.
class UserProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    using AccountScopedHolder::AccountScopedHolder;
};
