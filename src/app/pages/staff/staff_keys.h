#pragma once

#include "data/settings/user.h"

#include <QString>

#include <optional>

// The page catalogue's keys of the staff pages (ui/navigation/page_catalogue.h), and the
// function that registers their pages (staff_pages.cpp).

namespace pages {

struct StaffList {
    static constexpr const char *route = "StaffListScreen";
};
// The staff form; none: a new member of staff.
struct AddEditUser {
    static constexpr const char *route = "AddEditUserScreen";
    std::optional<User> user;
};
struct StaffStatement {
    static constexpr const char *route = "StaffStatementScreen";
    qint64 staffUserId = 0;
    QString staffName;
};

} // namespace pages

void registerStaffPages();
