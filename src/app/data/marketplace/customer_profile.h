#pragma once

#include "data/write_outcome.h"

#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <chrono>

class AuthProvider;

// The marketplace customer's name change: the one request of the marketplace sent straight through
// the HTTP transport rather than the API client (none of its retries, status mapping or session
// hooks). PUT "/customer/profile" with the headers "Authorization", "Content-Type" and "Accept" in
// this order and {"full_name": the trimmed name}; on the transport's long-lived network manager,
// never following a redirect.
class CustomerProfile {
public:
    static constexpr std::chrono::milliseconds timeout{20000};
    static const QString failedText; // "Cilad ayaa dhacday! Isku day mar kale."

    // Sends the name, trimmed. Saved when the service answered 200 with a "user" map, which then
    // replaces the session's user record; failed with `failedText` for every failure (no token, a
    // transport failure, any other status, an answer without a "user" map) and when the session
    // changed hands meanwhile, the user record then left as it is. A blank name sends nothing and fails.
    static QCoro::Task<WriteOutcome> updateName(QPointer<AuthProvider> auth, QString name);
};
