/*
 * Reads the staff picker's paged reply, keeping beside the fields of a member the map they came
 * from.
 */
#include "data/finance/staff_member.h"

#include "core/json.h"

StaffMember StaffMember::fromJson(const Json &member) {
    StaffMember read;
    read.id = json::integer(json::field(member, "id"));
    read.fullName = json::text(member, "full_name");
    read.role = json::text(member, "role");
    read.map = member;
    return read;
}

Page<StaffMember> staffPageOf(const Json &reply, int askedPage) {
    Page<StaffMember> page;
    for (const Json &member : json::list(json::field(reply, "data")))
        page.items.append(StaffMember::fromJson(member));
    page.currentPage = service::pagingNumber(json::field(reply, "current_page")).value_or(askedPage);
    const std::optional<int> last = service::pagingNumber(json::field(reply, "last_page"));
    // Asked for page 2 without a "last_page", a reply holding "next_page_url" gives 3, so the
    // picker can go on; without one it gives 2 and paging ends.
    page.lastPage = last ? *last : (json::has(reply, "next_page_url") ? askedPage + 1 : askedPage);
    return page;
}
