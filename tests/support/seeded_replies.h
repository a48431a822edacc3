#pragma once

#include "fake_service.h"

#include <QString>

// Replies and readers shared by the seeded demo's route files.
namespace fake {

// The text under `key` of a JSON body, empty when missing or not a text.
QString textOf(const Json &body, const char *key);

Response notFound();        // 404 {"message":"Not found"}
Response unauthenticated(); // 401 {"message":"Unauthenticated."}
Response forbidden();       // 403, the service's refusal of a role

// One page of `rows` (a JSON array) in the service's paged reply shape: "data" (the rows of the
// page), "current_page", "last_page" (at least 1), "per_page", "total" and "next_page_url" (null on
// the last page and past it). The page is the query's "page", 1 when missing or not a whole number
// above 0; a page past the last has no rows. The page size is the query's "per_page" when that is a
// whole number above 0, else `perPage`.
Json pagedReply(const Json &rows, const Request &request, int perPage);

} // namespace fake
