#pragma once

#include "core/json_fwd.h"
#include "core/optional_json.h"
#include "core/service_reads.h"

#include <QString>

// One member of staff as the staff picker lists them (GET "/wallet/balances" with "picker"): the
// id, the name and the role shown, and the map as the service sent it, which the picker gives to
// whoever asked for a choice.
struct StaffMember {
    qint64 id = 0; // 0 when "id" is no number
    QString fullName;
    QString role;
    OptionalJson map; // set by fromJson

    static StaffMember fromJson(const Json &member);
};

// A page of the picker's reply: the rows of "data" (none when it is no list), "current_page" when a
// number (else the page asked for) and the last page: "last_page" when a number, else the page after
// this one while the reply holds a "next_page_url", else this one. Numbers are truncated.
Page<StaffMember> staffPageOf(const Json &reply, int askedPage);
