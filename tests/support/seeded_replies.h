#pragma once

#include "fake_service.h"

#include <QString>

#include <optional>

// Replies and readers shared by the seeded demo's route files.
namespace fake {

// The demo workshop's business id.
inline constexpr qint64 demoBusinessId = 3;

// The text under `key` of a JSON body, empty when missing or not a text.
QString textOf(const Json &body, const char *key);
// The text of the form part `name` as sent, empty when missing or a file.
QString partText(const Request &request, const char *name);
// An amount of cents as the service writes it: "12.30", "-0.05".
std::string centsText(qint64 cents);

Response notFound();        // 404 {"message":"Not found"}
Response unauthenticated(); // 401 {"message":"Unauthenticated."}
Response forbidden();       // 403, the service's refusal of a role

// One page of `rows` (a JSON array) in the service's paged reply shape: "data" (the rows of the
// page), "current_page", "last_page" (at least 1), "per_page", "total" and "next_page_url" (null on
// the last page and past it). The page is the query's "page", 1 when missing or not a whole number
// above 0; a page past the last has no rows. The page size is the query's "per_page" when that is a
// whole number above 0, else `perPage`.
Json pagedReply(const Json &rows, const Request &request, int perPage);

// A quantity times a price as the service books it: the exact decimal product of the two values as
// sent (a JSON number in its shortest decimal form, or a numeric text), rounded once to the cent,
// half away from zero: 2.5 × 3.33 is 8.325, booked as 833 cents. None for a value that is no number
// or a product beyond 10^15 dollars.
std::optional<qint64> lineCents(const Json &quantity, const Json &price);

// A member of staff's name, "" when it was never entered (null); the text of the member's branch id,
// "" when the member has no branch.
std::string staffName(const Json &member);
QString staffBranchText(const Json &member);

} // namespace fake
