/*
 * Completes at once for any token and branch, emitting nothing.
 */
#include "providers/dashboard_provider.h"

QCoro::Task<> DashboardProvider::fetchDashboardData(std::optional<QString>, std::optional<qint64>) { co_return; }
