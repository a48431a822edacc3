#pragma once

// Puts the finance pages in the page catalogue: "FinancialAccountsScreen", "TransferMoneyScreen",
// "OwnerWithdrawalScreen" and "CreateAccountScreen" (none takes arguments).
void registerFinancePages();
