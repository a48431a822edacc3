/*
 * Registers the five finance holders through the same addAccountScoped helper, which is where
 * another account-scoped holder of this area would be added.
 */
#include "data/holder_tables.h"

#include "data/finance/commission_provider.h"
#include "data/finance/expense_provider.h"
#include "data/finance/finance_provider.h"
#include "data/finance/salary_provider.h"
#include "data/finance/wallet_provider.h"

void addFinanceHolders(Registry &registry) {
    addAccountScoped<ExpenseProvider>(registry);
    addAccountScoped<CommissionProvider>(registry);
    addAccountScoped<WalletProvider>(registry);
    addAccountScoped<FinanceProvider>(registry);
    addAccountScoped<SalaryProvider>(registry);
}
