#pragma once

#include "fake_service.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

// The stateful demo workshop that the run script and end-to-end page tests talk to. It grows with
// each part of the program; paths it does not know answer with a JSON 404.
namespace fake {

class SeededService {
public:
    // Every demo account signs in with this password; every one-time code is this one.
    static constexpr const char *demoPassword = "demo1234";
    static constexpr const char *demoCode = "123456";
    // Wrong passwords allowed before sign-in is refused for a while.
    static constexpr int allowedAttempts = 5;
    static constexpr int lockoutMinutes = 2;

    explicit SeededService(FakeService &service);

    // The demo accounts' user names (country code and number, no plus sign).
    static QString ownerPhone() { return QStringLiteral("252610000001"); }
    static QString workerPhone() { return QStringLiteral("252610000002"); }
    static QString customerPhone() { return QStringLiteral("252610000003"); }
    // Accounts in the states that keep their user on an access page.
    static QString pendingPhone() { return QStringLiteral("252610000004"); }
    static QString rejectedPhone() { return QStringLiteral("252610000005"); }
    static QString suspendedPhone() { return QStringLiteral("252610000006"); }
    static QString incompletePhone() { return QStringLiteral("252610000007"); }
    static QString noSignboardPhone() { return QStringLiteral("252610000008"); }
    static QString unverifiedManagerPhone() { return QStringLiteral("252610000009"); }

    const Json &userByPhone(const QString &phone) const;

private:
    Response handle(const Request &request);
    Response login(const Request &request);
    Response signUp(const Request &request, bool customer);
    Response verifyCode(const Request &request);
    Response resetPassword(const Request &request);
    Response openSession(const QString &phone);
    // The workshop's own data (dashboard figures, orders, ...) for a signed-in caller: answered in
    // seeded_business.cpp; nullopt for a path that is not one of them.
    std::optional<Response> businessRoute(const Request &request, const Json &user);
    // The account behind the request's bearer token, or null.
    const Json *caller(const Request &request) const;

    FakeService &service_;
    QHash<QString, Json> users_;  // by phone
    QHash<QString, QString> sessions_; // token -> phone
    QHash<QString, QString> passwords_; // phone -> password
    QHash<QString, int> wrongAttempts_;
    QHash<QString, QDateTime> lockedUntil_;
    Json branches_;
    int issued_ = 0;
};

} // namespace fake
