#include "seeded_service.h"

namespace fake {

SeededService::SeededService(FakeService &service) : service_(service) {
    service_.setFallback([this](const Request &request) { return handle(request); });
}

Response SeededService::handle(const Request &request) {
    Q_UNUSED(request);
    return Response::json(404, Json{{"message", "Not found"}});
}

} // namespace fake
