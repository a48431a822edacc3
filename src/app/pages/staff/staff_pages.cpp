#include "pages/staff/staff_pages.h"

#include "pages/staff/add_edit_user_screen.h"
#include "pages/staff/staff_list_screen.h"
#include "pages/staff/staff_statement_screen.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

void registerStaffPages() {
    PageCatalogue::add<pages::StaffList>([](const pages::StaffList &) { return new StaffListScreen; });
    PageCatalogue::add<pages::AddEditUser>(
        [](const pages::AddEditUser &key) { return new AddEditUserScreen(key.user); });
    PageCatalogue::add<pages::StaffStatement>([](const pages::StaffStatement &key) {
        return new StaffStatementScreen(key.staffUserId, key.staffName);
    });
}
