/*
 * Enters MarketplaceProvider in the registry as a holder tied to the account.
 */
#include "data/holder_tables.h"

#include "data/marketplace/marketplace_provider.h"

void addMarketplaceHolders(Registry &registry) { addAccountScoped<MarketplaceProvider>(registry); }
