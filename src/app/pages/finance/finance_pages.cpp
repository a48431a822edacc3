#include "pages/finance/finance_keys.h"

#include "pages/finance/commission_screens.h"
#include "pages/finance/create_expense_screen.h"
#include "pages/finance/expense_detail_screen.h"
#include "pages/finance/expense_list_screen.h"
#include "pages/finance/financial_accounts_screen.h"
#include "pages/finance/money_movement_form.h"
#include "pages/finance/payroll_screen.h"
#include "ui/navigation/page_catalogue.h"

void registerFinancePages() {
    PageCatalogue::add<pages::CommissionList, CommissionListScreen>();
    PageCatalogue::add<pages::AddCommission, AddCommissionScreen>();
    PageCatalogue::add<pages::FinancialAccounts, FinancialAccountsScreen>();
    PageCatalogue::add<pages::TransferMoney>(
        [](const pages::TransferMoney &) { return new MoneyMovementScreen(MoneyMovement::transfer); });
    PageCatalogue::add<pages::OwnerWithdrawal>(
        [](const pages::OwnerWithdrawal &) { return new MoneyMovementScreen(MoneyMovement::withdrawal); });
    // The debt payment of a supplier, shown by the supplier page with DialogFrame::show: it closes
    // itself with true after a payment, with nothing when cancelled, and refuses back while it sends.
    PageCatalogue::add<pages::SupplierPayment>(
        [](const auto &key) { return new MakePaymentDialog(key.supplier); });
    PageCatalogue::add<pages::CreateAccount, CreateAccountScreen>();
    PageCatalogue::add<pages::Payroll, PayrollScreen>();
    PageCatalogue::add<pages::ExpenseList, ExpenseListScreen>();
    PageCatalogue::add<pages::CreateExpense>(
        [](const auto &key) { return new CreateExpenseScreen(key.expense); });
    PageCatalogue::add<pages::ExpenseDetail>(
        [](const auto &key) { return new ExpenseDetailScreen(key.expense); });
}
