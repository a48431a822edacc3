/*
 * Registers BranchProvider with the registry as an account-scoped holder.
 */
#include "data/holder_tables.h"

#include "data/account/branch_provider.h"

void addAccountHolders(Registry &registry) { addAccountScoped<BranchProvider>(registry); }
