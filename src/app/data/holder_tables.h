#pragma once

#include "core/registry.h"
#include "data/account/auth_provider.h"

// Each subsystem adds its state holders to the registry from its own folder
// (data/<subsystem>/<subsystem>_holders.cpp), one function each; the composition root
// (shell/state_holders.cpp) calls them after the session holder, in the order of the subsystems.

// A holder of business data: made bound to the session holder, so that it empties with a change of
// account.
template <typename Holder>
void addAccountScoped(Registry &registry) {
    registry.add<Holder>([](Registry &r) {
        auto *holder = new Holder;
        holder->bindSession(r.read<AuthProvider>());
        return holder;
    });
}

void addCustomerHolders(Registry &registry);    // the customers and their measurements
void addHomeHolders(Registry &registry);        // the dashboard
void addAccountHolders(Registry &registry);     // the branches
void addSettingsHolders(Registry &registry);    // the staff and the look
void addInventoryHolders(Registry &registry);   // the stock, its catalogues and the suppliers
void addOrderHolders(Registry &registry);       // the orders and order intake
void addFinanceHolders(Registry &registry);     // the money
void addProductionHolders(Registry &registry);  // production
void addReportHolders(Registry &registry);      // the reports
void addSmsHolders(Registry &registry);         // the SMS centre
void addMarketplaceHolders(Registry &registry); // the marketplace
