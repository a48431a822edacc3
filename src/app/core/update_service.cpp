/*
 * Lets the start go ahead once initialize() is done, unless the caller has cancelled.
 */
#include "core/update_service.h"

// The token is taken by value so that the coroutine holds its own share of it while it is
// suspended.
QCoro::Task<> UpdateService::waitUntilAllowed(std::shared_ptr<ApiCancellation> cancellation) {
    // Awaited before the check, so that a cancellation made during the wait is still noticed.
    co_await initialize();
    // A null token means the caller cannot cancel, and the wait then simply ends.
    if (cancellation)
        cancellation->throwIfCancelled();
}
