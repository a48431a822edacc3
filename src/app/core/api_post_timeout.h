#pragma once

#include "core/json_fwd.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <optional>

// ApiClient::authPost with a time-out of the caller's (for a POST whose answer waits on someone, such
// as a payment the payer confirms on their phone); otherwise the same call, headers, retry and
// failures. Defined with the client (core/api_client.cpp).
QCoro::Task<Json> authPostWithin(QString path, QString token, std::optional<Json> body,
                                 std::chrono::milliseconds timeout, QString idempotencyKey = {});
