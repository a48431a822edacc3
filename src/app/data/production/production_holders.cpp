/*
 * Registers ProductionProvider with the given registry as an account-scoped holder.
 */
#include "data/holder_tables.h"

#include "data/production/production_provider.h"

void addProductionHolders(Registry &registry) { addAccountScoped<ProductionProvider>(registry); }
