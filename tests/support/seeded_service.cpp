#include "seeded_service.h"

namespace fake {

SeededService::SeededService(FakeService &service) : service_(service) {
    // One line per route file, in the order of the subsystems.
    const auto routeFiles = {
        addAccountRoutes,
        addHomeRoutes,
        addNotificationRoutes,
        addCustomerRoutes,
        addOrderEntryRoutes,
        addProductionRoutes,
        addMeasurementRoutes,
        addOrderRoutes,
        addReceiptRoutes,
        addFinanceRoutes,
        addWorkflowRoutes,
        addInventoryRoutes,
    };
    for (const auto addRoutes : routeFiles)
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
