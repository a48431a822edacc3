#pragma once

// Puts the finance pages in the page catalogue: the labour rates ("CommissionListScreen",
// "AddCommissionScreen"; while the settings hub is a placeholder, it shows a button on to the rates),
// "FinancialAccountsScreen", "TransferMoneyScreen", "OwnerWithdrawalScreen", "CreateAccountScreen",
// the payroll, the supplier payment and the expense pages.
void registerFinancePages();
