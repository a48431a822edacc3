#pragma once

#include "core/api_errors.h"

#include <QString>

#include <memory>
#include <utility>

// What a service call needs of the session: the access token, and the cancellation that abandons the
// call (none: the call runs to its end). A holder's call makes one for each request; a service takes it
// in place of a bare token. A plain token converts to a session without a cancellation.
struct RequestSession {
    QString token;
    std::shared_ptr<ApiCancellation> cancellation{};

    RequestSession() = default;
    RequestSession(QString accessToken,
                   std::shared_ptr<ApiCancellation> cancel = {}) // NOLINT: a token is a session
        : token(std::move(accessToken)), cancellation(std::move(cancel)) {}
    RequestSession(const char *) = delete;

    bool isEmpty() const { return token.isEmpty(); }
};
