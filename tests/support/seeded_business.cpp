/*
 * Declines the route by returning nullopt, whatever the request or user.
 */
#include "seeded_service.h"

namespace fake {

std::optional<Response> SeededService::businessRoute(const Request &request, const Json &user) {
    Q_UNUSED(request);
    Q_UNUSED(user);
    return std::nullopt;
}

} // namespace fake
