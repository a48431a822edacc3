#pragma once

#include "data/account/account_scoped.h"

// The customers and measurements state holder. Its lists and operations come with the pages that use them; it empties with a change of
// account like every holder of business data.
class CustomerProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    using AccountScopedHolder::AccountScopedHolder;
};
