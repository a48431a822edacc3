/*
 * Ties three page keys to the functions that build their widgets: an ExpenseDetail key brings the
 * expense to show, a CreateExpense key may bring one or none, and the list needs no data.
 */
#include "pages/finance/expense_pages.h"

#include "pages/finance/create_expense_screen.h"
#include "pages/finance/expense_detail_screen.h"
#include "pages/finance/expense_list_screen.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

void registerExpensePages() {
    PageCatalogue::add<pages::ExpenseList>([](const pages::ExpenseList &) { return new ExpenseListScreen; });
    PageCatalogue::add<pages::CreateExpense>(
        [](const pages::CreateExpense &key) { return new CreateExpenseScreen(key.expense); });
    PageCatalogue::add<pages::ExpenseDetail>(
        [](const pages::ExpenseDetail &key) { return new ExpenseDetailScreen(key.expense); });
}
