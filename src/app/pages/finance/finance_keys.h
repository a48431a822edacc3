#pragma once

#include "data/finance/operational_expense.h"
#include "data/inventory/supplier.h"

#include <optional>

// The page catalogue's keys of the finance pages (ui/navigation/page_catalogue.h), and the
// function that registers their pages (finance_pages.cpp).

namespace pages {

// The debt payment of a supplier (MakePaymentDialog): the one money dialog in the supplier mode of the
// money movement form, shown by the caller with DialogFrame::show (not closed by a click outside). It
// closes itself with true after a payment and with nothing when cancelled.
struct SupplierPayment {
    static constexpr const char *route = "MakePaymentDialog";
    Supplier supplier;
};
struct CommissionList {
    static constexpr const char *route = "CommissionListScreen";
};
struct AddCommission {
    static constexpr const char *route = "AddCommissionScreen";
};
struct FinancialAccounts {
    static constexpr const char *route = "FinancialAccountsScreen";
};
struct TransferMoney {
    static constexpr const char *route = "TransferMoneyScreen";
};
struct OwnerWithdrawal {
    static constexpr const char *route = "OwnerWithdrawalScreen";
};
struct CreateAccount {
    static constexpr const char *route = "CreateAccountScreen";
};
struct ExpenseList {
    static constexpr const char *route = "ExpenseListScreen";
};
// The route completes when the form closes, saved or not.
struct CreateExpense {
    static constexpr const char *route = "CreateExpenseScreen";
    std::optional<OperationalExpense> expense; // none: a new expense
};
struct Payroll {
    static constexpr const char *route = "PayrollScreen";
};
struct ExpenseDetail {
    static constexpr const char *route = "ExpenseDetailScreen";
    OperationalExpense expense;
};

} // namespace pages

void registerFinancePages();
