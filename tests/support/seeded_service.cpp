#include "seeded_service.h"

namespace fake {

SeededService::SeededService(FakeService &service) : service_(service) {
    for (const auto addRoutes : {addAccountRoutes, addHomeRoutes, addCustomerRoutes})
        addRoutes(routes_, state_);
    service_.setFallback([this](const Request &request) {
        return routes_.answer(request, state_.callerOf(request));
    });
}

const Json &SeededService::userByPhone(const QString &phone) const {
    static const Json none;
    const auto it = state_.users.constFind(phone);
    return it == state_.users.constEnd() ? none : *it;
}

} // namespace fake
