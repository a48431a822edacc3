#pragma once

#include "core/json_fwd.h"

#include <QPointer>
#include <QString>

#include <QCoroTask>

class AuthProvider;

// Feedback from a workshop user or a marketplace customer, sent to the service's public endpoint
// without the access token.
class Feedback {
public:
    // The sender as the session's user record names them at the moment of sending.
    struct Sender {
        QString name;
        QString phone;
        bool operator==(const Sender &other) const = default;
    };
    // Each fallback applies when the key before it is missing or null. No user map: "Global
    // Customer" / "App User" for a customer, "Unknown" / "Unknown" for a workshop user. A customer:
    // "full_name", else "Global Customer"; "username", else "Unknown Phone". A workshop user:
    // "full_name", else the "owner_name" of the "business" map, else "Tailor User"; "username", else
    // the record's "owner_phone", else "Unknown Phone".
    static Sender senderOf(const Json &user, bool isCustomer);

    // POST "/feedback" with "sender_name", "sender_phone", "user_type" ("Customer" or "Tailor"),
    // "feedback_type" and "message" as given (not trimmed). Raises the API client's failures.
    static QCoro::Task<> send(QPointer<AuthProvider> auth, bool isCustomer, QString type, QString message);
};
