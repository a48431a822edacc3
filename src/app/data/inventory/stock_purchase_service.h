#pragma once

#include "core/json_fwd.h"
#include "core/service_reads.h"

#include "data/request_session.h"
#include <QDate>

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

// The call on "/stock-purchases", the business's stock purchases. Stateless.
class StockPurchaseService {
public:
    static constexpr int timeoutMs = 20000;

    // GET "/stock-purchases" with "page" (always), "branch_id" (when given), "q" (when the search is not
    // empty, as typed), "start_date" and "end_date" (each when given, yyyy-MM-dd): the reply, which
    // must be a JSON map. Every failure of the client is passed on.
    static QCoro::Task<Json> getPurchases(RequestSession session, std::optional<qint64> branchId,
                                          std::optional<QDate> endDate, int page, QString search,
                                          std::optional<QDate> startDate);
};
