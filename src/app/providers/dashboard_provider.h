#pragma once

#include "core/json.h"

#include <QObject>
#include <QCoroTask>

#include <optional>

// The home's figures and urgent orders of the current branch (GET "/dashboard").
class DashboardProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void notifyListeners() { emit changed(); }

    // Loads the figures for this token and branch (none: every branch the caller may see); completes
    // when the load has ended, however it ended; never fails.
    QCoro::Task<> fetchDashboardData(std::optional<QString> token, std::optional<qint64> branchId);

signals:
    void changed();
};
