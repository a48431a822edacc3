/*
 * Ties three page keys to the widgets that show them; the form's and the statement's factories
 * pass on the values their key carries.
 */
#include "pages/staff/staff_keys.h"

#include "pages/staff/add_edit_user_screen.h"
#include "pages/staff/staff_list_screen.h"
#include "pages/staff/staff_statement_screen.h"
#include "ui/navigation/page_catalogue.h"

void registerStaffPages() {
    PageCatalogue::add<pages::StaffList, StaffListScreen>();
    PageCatalogue::add<pages::AddEditUser>([](const auto &key) { return new AddEditUserScreen(key.user); });
    PageCatalogue::add<pages::StaffStatement>(
        [](const auto &key) { return new StaffStatementScreen(key.staffUserId, key.staffName); });
}
