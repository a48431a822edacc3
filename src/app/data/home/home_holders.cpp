/*
 * Registers the home's dashboard holder, bound to the session holder.
 */
#include "data/holder_tables.h"

#include "data/home/dashboard_provider.h"

void addHomeHolders(Registry &registry) { addAccountScoped<DashboardProvider>(registry); }
