#pragma once

#include "data/account/account_scoped.h"

// The suppliers state holder. Its lists and operations come with the pages that use them; it empties with a change of
// account like every holder of business data.
class SupplierProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    using AccountScopedHolder::AccountScopedHolder;
};
