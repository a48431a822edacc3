#pragma once

#include "core/json_fwd.h"
#include "core/money.h"
#include "data/request_session.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <optional>

// The calls on "/commission-rates", the fixed pay per product and production task. Stateless.
class CommissionService {
public:
    static constexpr std::chrono::milliseconds readTimeout{15000};

    // GET "/commission-rates": the rates, which must be a JSON list.
    static QCoro::Task<Json> getRates(RequestSession session);
    // POST {"product_id", "task_type", "commission_amount", "branch_id": null}, in this order: the
    // stored rate (the reply's "data", else the reply), none when the service stored it but the reply
    // holds no map.
    static QCoro::Task<std::optional<Json>> createRate(RequestSession session, qint64 productId,
                                                       QString taskType, Money amount);
    // DELETE "/commission-rates/{id}".
    static QCoro::Task<> deleteRate(RequestSession session, qint64 id);
};
